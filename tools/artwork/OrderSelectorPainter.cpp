/*
 * Draws one frame of the order selector: a bezel, then one button per entry of
 * ArtworkLayout::orderTexts at the height orderPositionY gives it, with only the selected button
 * lit. Each button lists its order's stages from top to bottom. The stages are split from the
 * order text at '>' and each is coloured by its stage.
 */
#include "OrderSelectorPainter.h"
#include "ArtworkLayout.h"
#include "ArtworkStyle.h"
#include "PanelText.h"

namespace
{
// Every button is 48 px tall and inset 3.5 px from each side of the column.
constexpr float buttonHeight = 48.0f;
constexpr float sideMargin = 3.5f;
} // namespace

OrderSelectorPainter::OrderSelectorPainter(const ArtworkFonts& fontsToUse)
    : fonts(fontsToUse)
{
}

juce::StringArray OrderSelectorPainter::stageNames(const juce::String& orderText)
{
    juce::StringArray stages;
    // The text is split at every '>', with no quote characters. Each part is trimmed and
    // uppercased, so " eq > comp " gives "EQ" and "COMP". Only "DE-ESSER" is shortened; other
    // names pass through unchanged.
    for (const auto& stage : juce::StringArray::fromTokens(orderText, ">", ""))
    {
        const auto name = stage.trim().toUpperCase();
        stages.add(name == "DE-ESSER" ? juce::String("DE-ESS") : name);
    }
    return stages;
}

void OrderSelectorPainter::paint(juce::Graphics& g, int width, int height, int selectedChoice) const
{
    const auto area = juce::Rectangle<float>((float)width, (float)height);
    g.setColour(ArtworkStyle::bezel);
    // The bezel is inset 1 px at the left and right only.
    g.fillRoundedRectangle(area.reduced(1.0f, 0.0f), 7.0f);

    for (int choice = 0; choice < ArtworkLayout::orderTexts.size(); ++choice)
    {
        const auto centreY = ArtworkLayout::orderPositionY(choice);
        // Each button is centred on its orderPositionY height. A selectedChoice outside the range
        // lights no button.
        const auto button = juce::Rectangle<float>(sideMargin, centreY - buttonHeight * 0.5f,
                                                   (float)width - 2.0f * sideMargin, buttonHeight);
        paintButton(g, button, choice, choice == selectedChoice);
    }
}

void OrderSelectorPainter::paintButton(juce::Graphics& g, juce::Rectangle<float> area, int choice,
                                       bool lit) const
{
    const auto ring = ArtworkStyle::orderAccent;

    // The lit glow reaches 3 px beyond the button on every side.
    if (lit)
    {
        g.setColour(ring.withAlpha(0.35f));
        g.fillRoundedRectangle(area.expanded(3.0f), 7.0f);
    }

    const auto top = lit ? juce::Colour(0xff3d424c) : juce::Colour(0xff272a31);
    const auto bottom = lit ? juce::Colour(0xff24272e) : juce::Colour(0xff17191d);
    g.setGradientFill(juce::ColourGradient(top, area.getTopLeft(), bottom, area.getBottomLeft(), false));
    g.fillRoundedRectangle(area, 4.0f);

    if (lit)
    {
        g.setColour(ring);
        g.drawRoundedRectangle(area.reduced(1.0f), 4.0f, 2.0f);
    }
    else
    {
        g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.14f), area.getTopLeft(),
                                               juce::Colours::black.withAlpha(0.5f), area.getBottomLeft(),
                                               false));
        g.drawRoundedRectangle(area.reduced(0.5f), 4.0f, 1.0f);
    }

    // The stages in processing order, top to bottom, each in its section's colour.
    const auto stages = stageNames(ArtworkLayout::orderTexts[choice]);
    const auto font = fonts.bold(15.0f).withHorizontalScale(0.78f);
    const auto lineHeight = 14.5f;
    // The block of stage lines is centred vertically in the button, and line starts as its first
    // row. For example, three stages make 43.5 px, centred in a 48 px button.
    auto line =
        area.withSizeKeepingCentre(area.getWidth(), lineHeight * (float)stages.size()).withHeight(lineHeight);

    for (const auto& stage : stages)
    {
        const auto colour = stageColour(stage);
        const auto ink =
            lit ? colour.interpolatedWith(juce::Colours::white, 0.3f) : colour.withMultipliedBrightness(0.5f);
        PanelText::inArea(g, stage, line, juce::Justification::centred, font, ink);
        line.translate(0.0f, lineHeight);
    }
}

juce::Colour OrderSelectorPainter::stageColour(const juce::String& stage)
{
    // Any name other than "EQ" or "COMP" gets the de-esser colour.
    if (stage == "EQ")
        return ArtworkStyle::eqAccent;
    if (stage == "COMP")
        return ArtworkStyle::compressorAccent;
    return ArtworkStyle::deEsserAccent;
}
