/*
 * Draws the info button in layers: a drop shadow, a shaded disc, a glow ring only while
 * highlighted, an outline, and an "i" built from a dot and a rounded bar. Every size comes from
 * the shorter side of the frame, so the button scales with any frame.
 */
#include "InfoButtonPainter.h"
#include "ArtworkStyle.h"

void InfoButtonPainter::paint(juce::Graphics& g, int width, int height, bool highlighted)
{
    const auto area = juce::Rectangle<float>((float)width, (float)height);
    // The disc is 2 px smaller than the shorter side and centred. This leaves room for the shadow,
    // which is shifted 1 px down.
    const auto diameter = juce::jmin(area.getWidth(), area.getHeight()) - 2.0f;
    const auto disc = area.withSizeKeepingCentre(diameter, diameter);
    const auto centre = disc.getCentre();
    const auto ink = highlighted ? juce::Colours::white : ArtworkStyle::legendDim;

    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.fillEllipse(disc.translated(0.0f, 1.0f));

    const auto face = highlighted ? juce::Colour(0xff3a404c) : juce::Colour(0xff23262d);
    // The face is shaded from a brightened top to a darkened bottom. The highlighted state starts
    // from a lighter base colour.
    g.setGradientFill(juce::ColourGradient(face.brighter(0.25f), disc.getTopLeft(), face.darker(0.4f),
                                           disc.getBottomLeft(), false));
    g.fillEllipse(disc);

    if (highlighted)
    {
        g.setColour(ArtworkStyle::orderAccent.withAlpha(0.35f));
        g.drawEllipse(disc.reduced(0.5f), 2.5f);
    }

    g.setColour(ink);
    g.drawEllipse(disc.reduced(2.0f), 1.6f);

    // The glyph is measured in units of diameter / 26, so a 28 px frame gives a 26 px disc and 1
    // px units. At that size the dot is 3.4 px across and 6 px above the centre, and the bar is 3
    // × 10 px, centred 2.6 px below it.
    const auto unit = diameter / 26.0f;
    g.fillEllipse(
        juce::Rectangle<float>(3.4f * unit, 3.4f * unit).withCentre(centre.translated(0.0f, -6.0f * unit)));
    g.fillRoundedRectangle(
        juce::Rectangle<float>(3.0f * unit, 10.0f * unit).withCentre(centre.translated(0.0f, 2.6f * unit)),
        1.0f * unit);
}
