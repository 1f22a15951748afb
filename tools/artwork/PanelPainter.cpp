/*
 * Paints the static front panel onto a graphics context in design-canvas coordinates, as a fixed
 * stack of layers that runs from the brushed metal base up to the printed legends. The geometry
 * comes from ArtworkLayout and from literal coordinates, the colours from ArtworkStyle, and all
 * text goes through PanelText so every legend gets the same drop shadow. The only state is the
 * borrowed font reference, which must outlive the painter.
 */
#include "PanelPainter.h"
#include "ArtworkLayout.h"
#include "ArtworkStyle.h"
#include "PanelText.h"

namespace
{
// Section boundaries along the panel, left to right.
const float verticalDividers[] = {142.0f, 728.0f, 1072.0f, 1946.0f, 2096.0f, 2318.0f};
const juce::Line<float> dynamicsDivider{1082.0f, 199.0f, 1936.0f, 199.0f};
} // namespace

// Only the reference is kept, so the ArtworkFonts passed in must stay alive as long as this
// painter is used.
PanelPainter::PanelPainter(const ArtworkFonts& fontsToUse)
    : fonts(fontsToUse)
{
}

void PanelPainter::paint(juce::Graphics& g) const
{
    // The metal fills the whole canvas opaquely, so it must come first; each later layer draws
    // over the ones before it.
    paintMetal(g);
    paintDividers(g);
    paintKnobLinks(g);
    paintScrews(g);
    paintBezels(g);
    paintTitles(g);
    paintBrand(g);
    paintDisplayLegend(g);
}

void PanelPainter::paintMetal(juce::Graphics& g) const
{
    const auto canvas = ArtworkLayout::canvas.toFloat();
    // A linear, non-radial gradient from the top edge to the bottom edge gives the base metal
    // colour.
    g.setGradientFill(juce::ColourGradient(ArtworkStyle::panelTop, canvas.getTopLeft(),
                                           ArtworkStyle::panelBottom, canvas.getBottomLeft(), false));
    g.fillRect(canvas);

    // A broad, soft light from above-left, as on a rack under studio lamps.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.05f), {600.0f, -200.0f},
                                           juce::Colours::transparentWhite, {600.0f, 500.0f}, true));
    g.fillRect(canvas);

    // Faint horizontal brushing: each line runs the full width, so it costs little to store.
    juce::Random random(0x51a7);
    for (int y = 0; y < ArtworkLayout::canvas.getHeight(); ++y)
    {
        // Strength above 0.5 gives a light line and below it a dark one; alpha runs from 0.012 at
        // 0.5 up to 0.018 at 0 or 1, e.g. 0.9 gives white at 0.0168.
        const auto strength = random.nextFloat();
        g.setColour((strength > 0.5f ? juce::Colours::white : juce::Colours::black)
                        .withAlpha(0.012f + 0.012f * std::abs(strength - 0.5f)));
        g.fillRect(0.0f, (float)y, canvas.getWidth(), 1.0f);
    }

    // A thin light edge along the top and a darker 2-pixel edge along the bottom bevel the panel.
    g.setColour(juce::Colours::white.withAlpha(0.12f));
    g.fillRect(0.0f, 0.0f, canvas.getWidth(), 1.5f);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.fillRect(0.0f, canvas.getHeight() - 2.0f, canvas.getWidth(), 2.0f);
}

void PanelPainter::paintDividers(juce::Graphics& g) const
{
    // Each groove is a 2-pixel dark line with a 1-pixel light line beside it; the offset chooses
    // the lit side, to the right for vertical grooves and below for the horizontal one.
    const auto groove = [&g](juce::Line<float> line, juce::Point<float> lightOffset)
    {
        g.setColour(ArtworkStyle::grooveDark);
        g.drawLine(line, 2.0f);
        g.setColour(ArtworkStyle::grooveLight);
        g.drawLine(juce::Line<float>(line.getStart() + lightOffset, line.getEnd() + lightOffset), 1.0f);
    };

    for (const auto x : verticalDividers)
        groove({x, 10.0f, x, 390.0f}, {1.5f, 0.0f});

    groove(dynamicsDivider, {0.0f, 1.5f});
}

void PanelPainter::paintKnobLinks(juce::Graphics& g) const
{
    // Engraved lines tie together the knobs of one filter band; the knobs cover their ends.
    for (const auto& [from, to] : ArtworkLayout::knobLinks())
    {
        // Each link runs between the centres of its two knobs' bounds.
        const juce::Line<float> link(PanelLayout::rectangle(from.bounds).toFloat().getCentre(),
                                     PanelLayout::rectangle(to.bounds).toFloat().getCentre());
        g.setColour(ArtworkStyle::grooveDark);
        g.drawLine(link, 3.0f);
        g.setColour(ArtworkStyle::eqAccent.withAlpha(0.35f));
        // The accent line sits 1 pixel below the dark groove as its lit lower edge.
        g.drawLine(link.getStart().x, link.getStart().y + 1.0f, link.getEnd().x, link.getEnd().y + 1.0f,
                   1.0f);
    }
}

void PanelPainter::paintScrews(juce::Graphics& g) const
{
    // Four screws, one near each corner of the panel.
    for (const auto x : {18.0f, 2482.0f})
        for (const auto y : {18.0f, 382.0f})
            paintScrew(g, {x, y});
}

void PanelPainter::paintScrew(juce::Graphics& g, juce::Point<float> centre)
{
    // A 16-pixel head over a shadow that is 1.5 pixels larger and shifted 1 pixel down.
    const auto head = juce::Rectangle<float>(16.0f, 16.0f).withCentre(centre);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.fillEllipse(head.expanded(1.5f).translated(0.0f, 1.0f));
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff8a8f99), head.getTopLeft(),
                                           juce::Colour(0xff2b2e35), head.getBottomRight(), false));
    g.fillEllipse(head);

    juce::Path slot;
    // The slot is built around the origin so that the rotation turns it about its own middle
    // before the translation moves it to the screw centre.
    slot.addRectangle(-5.5f, -1.1f, 11.0f, 2.2f);
    g.setColour(juce::Colour(0xff15171b));
    g.fillPath(slot, juce::AffineTransform::rotation(juce::degreesToRadians(35.0f)).translated(centre));
}

void PanelPainter::paintBezel(juce::Graphics& g, juce::Rectangle<float> window, float border)
{
    // The bezel's corner radius equals its border width, so thicker bezels are also rounder.
    const auto outer = window.expanded(border);
    g.setColour(juce::Colours::white.withAlpha(0.09f));
    // A faint light outline 1 pixel outside the bezel and shifted down reads as a lip catching the
    // light.
    g.drawRoundedRectangle(outer.expanded(1.0f).translated(0.0f, 1.0f), border + 1.0f, 1.2f);
    g.setColour(ArtworkStyle::bezel);
    g.fillRoundedRectangle(outer, border);

    // Inner shadow where the glass meets the bezel.
    g.setGradientFill(juce::ColourGradient(juce::Colours::black, window.getTopLeft(), ArtworkStyle::recess,
                                           window.getTopLeft().translated(0.0f, 6.0f), false));
    g.fillRect(window.expanded(1.0f));
}

void PanelPainter::paintBezels(juce::Graphics& g) const
{
    paintBezel(g, ArtworkLayout::inputMeterWindow.toFloat(), 5.0f);
    paintBezel(g, ArtworkLayout::outputMeterWindow.toFloat(), 5.0f);
    paintBezel(g, ArtworkLayout::compressorMeterWindow.toFloat(), 5.0f);
    paintBezel(g, ArtworkLayout::bandWindow.toFloat(), 4.0f);
    paintBezel(g, ArtworkLayout::spectrumWindow.toFloat(), 6.0f);
    // The LED bezel is drawn 10 pixels wider on each side and 6 taller than the meter itself,
    // while the order selector's bezel is 1 pixel narrower on each side.
    paintBezel(g, ArtworkLayout::ledMeter.toFloat().expanded(10.0f, 6.0f), 4.0f);
    paintBezel(g, ArtworkLayout::orderSelector.toFloat().reduced(1.0f, 0.0f), 3.0f);
}

void PanelPainter::paintTitles(juce::Graphics& g) const
{
    using namespace ArtworkStyle;
    const auto title = fonts.bold(24.0f).withExtraKerningFactor(0.08f);
    const auto small = fonts.bold(18.0f).withExtraKerningFactor(0.05f);

    PanelText::centred(g, "IN", {95.0f, 30.0f}, small, legend);
    PanelText::centred(g, "OUT", {2405.0f, 30.0f}, small, legend);

    PanelText::centred(g, "LOW CUT", {790.0f, 26.0f}, small, eqAccent);
    PanelText::centred(g, "BELL", {950.0f, 122.0f}, small, eqAccent);
    PanelText::centred(g, "HIGH SHELF", {790.0f, 246.0f}, small, eqAccent);

    PanelText::inArea(g, "COMPRESSOR", {1094.0f, 22.0f, 300.0f, 30.0f}, juce::Justification::centredLeft,
                      title, compressorAccent);
    // GAIN and REDUCTION share one right-aligned column that ends at x = 1192, so the two words
    // stack flush right.
    PanelText::inArea(g, "GAIN", {1094.0f, 113.0f, 98.0f, 22.0f}, juce::Justification::centredRight, small,
                      legendDim);
    PanelText::inArea(g, "REDUCTION", {1094.0f, 133.0f, 98.0f, 22.0f}, juce::Justification::centredRight,
                      small, legendDim);
    PanelText::inArea(g, "DE-ESSER", {1094.0f, 216.0f, 300.0f, 30.0f}, juce::Justification::centredLeft,
                      title, deEsserAccent);
    PanelText::inArea(g, "ACTIVITY", {1094.0f, 282.0f, 114.0f, 22.0f}, juce::Justification::centredRight,
                      small, legendDim);

    PanelText::centred(g, "ORDER", {2021.0f, 17.0f}, small, orderAccent);
    PanelText::centred(g, "OUTPUT", {2227.0f, 30.0f}, title, outputAccent);
}

void PanelPainter::paintBrand(juce::Graphics& g) const
{
    const auto name = fonts.bold(34.0f).withExtraKerningFactor(0.16f);
    // The name is left-justified from x = 162 and the subtitle right-justified to end at x = 713,
    // so together they fill the top of the first section.
    PanelText::inArea(g, "QUORLANE", {162.0f, 8.0f, 300.0f, 42.0f}, juce::Justification::centredLeft, name,
                      ArtworkStyle::legend);
    PanelText::inArea(g, "VOICE CHANNEL STRIP", {413.0f, 14.0f, 300.0f, 36.0f},
                      juce::Justification::centredRight, fonts.bold(17.0f).withExtraKerningFactor(0.1f),
                      ArtworkStyle::legendDim);
}

void PanelPainter::paintDisplayLegend(juce::Graphics& g) const
{
    const auto font = fonts.bold(16.0f).withExtraKerningFactor(0.05f);
    // The lambda captures x by reference, so each entry advances the pen for the next one.
    auto x = 165.0f;
    const auto y = 368.0f;

    const auto entry = [&](const juce::String& text, juce::Colour colour, bool line)
    {
        g.setColour(colour);
        // A thin 3-pixel bar stands for a line trace and a rounded 22 by 14 swatch for a filled
        // area.
        if (line)
            g.fillRect(x, y - 1.5f, 22.0f, 3.0f);
        else
            g.fillRoundedRectangle(x, y - 7.0f, 22.0f, 14.0f, 2.0f);
        x += 30.0f;
        PanelText::inArea(g, text, {x, y - 11.0f, 100.0f, 22.0f}, juce::Justification::centredLeft, font,
                          ArtworkStyle::legendDim);
        // A swatch of 22 plus a gap of 8 makes the first step of 30, then the text width and
        // another 30; e.g. INPUT's swatch at 165 puts its text at 195 and OUTPUT's swatch at 195
        // plus the width of INPUT plus 30.
        x += PanelText::width(text, font) + 30.0f;
    };

    entry("INPUT", juce::Colour(0xff40496f), false);
    entry("OUTPUT", juce::Colour(0xff6575b6), false);
    entry("EQ CURVE", juce::Colours::white, true);
}
