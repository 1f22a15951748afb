/*
 * Draws one latching button in its own local coordinates, lit or unlit, as a body, then a lamp on
 * the left, then a caption filling the rest. Every size scales with the height, so one painter
 * serves any button size, and the accent colour tints the glow, the lamp and the lit caption. It
 * keeps a borrowed font reference that must outlive it.
 */
#include "SwitchPainter.h"
#include "ArtworkStyle.h"
#include "PanelText.h"

SwitchPainter::SwitchPainter(const ArtworkFonts& fontsToUse, juce::String captionText,
                             juce::Colour accentColour)
    : fonts(fontsToUse)
    , caption(std::move(captionText))
    , accent(accentColour)
{
}

void SwitchPainter::paint(juce::Graphics& g, int width, int height, bool on) const
{
    const auto area = juce::Rectangle<float>((float)width, (float)height);
    paintBody(g, area, on);

    const auto h = (float)height;
    // For example, h = 60 gives a lamp radius of 7.8 centred at (27, 30), and the text starts at
    // 27 + 7.8 + 7.2 = 42.
    const auto lampRadius = h * 0.13f;
    const juce::Point<float> lampCentre(h * 0.45f, h * 0.5f);
    paintLamp(g, lampCentre, lampRadius, on);

    const auto textArea = area.withLeft(lampCentre.x + lampRadius + h * 0.12f).withTrimmedRight(h * 0.12f);
    const auto ink =
        on ? accent.interpolatedWith(juce::Colours::white, 0.7f) : ArtworkStyle::legendDim.darker(0.2f);
    const auto font = fonts.bold(h * 0.4f);

    // When lit, two accent-tinted copies shifted 1 pixel left and right spread a halo behind the
    // caption before PanelText prints it.
    if (on)
    {
        g.setColour(accent.withAlpha(0.22f));
        g.setFont(font);
        for (const auto offset : {-1.0f, 1.0f})
            g.drawText(caption, textArea.translated(offset, 0.0f), juce::Justification::centred, false);
    }

    PanelText::inArea(g, caption, textArea, juce::Justification::centred, font, ink);
}

void SwitchPainter::paintBody(juce::Graphics& g, juce::Rectangle<float> area, bool on) const
{
    // The face is inset 3 pixels so the bezel shows as a rim; its darker colours when on make it
    // read as pressed in.
    const auto corner = area.getHeight() * 0.2f;
    g.setColour(ArtworkStyle::bezel);
    g.fillRoundedRectangle(area, corner);

    const auto face = area.reduced(3.0f);
    const auto top = on ? juce::Colour(0xff30343c) : juce::Colour(0xff3c414b);
    const auto bottom = on ? juce::Colour(0xff1e2126) : juce::Colour(0xff22252b);
    g.setGradientFill(juce::ColourGradient(top, face.getTopLeft(), bottom, face.getBottomLeft(), false));
    g.fillRoundedRectangle(face, corner * 0.8f);

    if (on)
    {
        // A pressed, backlit face: the caption area glows faintly in the lamp colour.
        g.setGradientFill(juce::ColourGradient(accent.withAlpha(0.26f), face.getCentre(),
                                               accent.withAlpha(0.0f), face.getTopLeft(), true));
        g.fillRoundedRectangle(face, corner * 0.8f);
    }

    // The edge runs from a highlight at the top to shadow at the bottom, and the highlight is
    // weaker when on.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(on ? 0.10f : 0.22f),
                                           face.getTopLeft(), juce::Colours::black.withAlpha(0.5f),
                                           face.getBottomLeft(), false));
    g.drawRoundedRectangle(face.reduced(0.5f), corner * 0.8f, 1.2f);
}

void SwitchPainter::paintLamp(juce::Graphics& g, juce::Point<float> centre, float radius, bool on) const
{
    const auto lens = juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(centre);

    if (on)
    {
        g.setGradientFill(juce::ColourGradient(accent.withAlpha(0.55f), centre, accent.withAlpha(0.0f),
                                               centre.translated(radius * 3.0f, 0.0f), true));
        // Growing the lens by 2r gives a glow of radius 3r, matching the gradient's reach, so the
        // glow fades to nothing at its edge.
        g.fillEllipse(lens.expanded(radius * 2.0f));
    }

    g.setColour(juce::Colours::black);
    // A black ring 1.5 pixels wide seats the lens in the body.
    g.fillEllipse(lens.expanded(1.5f));

    const auto core =
        on ? accent.interpolatedWith(juce::Colours::white, 0.55f) : accent.withMultipliedBrightness(0.3f);
    const auto edge = on ? accent : accent.withMultipliedBrightness(0.18f);
    g.setGradientFill(juce::ColourGradient(core, centre.translated(-radius * 0.3f, -radius * 0.3f), edge,
                                           centre.translated(radius, radius), true));
    g.fillEllipse(lens);

    // A small specular highlight at the upper left, brighter when lit.
    g.setColour(juce::Colours::white.withAlpha(on ? 0.7f : 0.18f));
    g.fillEllipse(juce::Rectangle<float>(radius * 0.6f, radius * 0.45f)
                      .withCentre(centre.translated(-radius * 0.3f, -radius * 0.4f)));
}
