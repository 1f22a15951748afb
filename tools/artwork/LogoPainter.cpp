/*
 * Draws a logo mark: a gradient ring, a wavy tail stroked with the same gradient, and a bold name
 * centred below. The ring and tail scale with the width only. The height only decides where the
 * name's band sits, 22 % of the width above the bottom edge.
 */
#include "LogoPainter.h"
#include "ArtworkStyle.h"

void LogoPainter::paint(juce::Graphics& g, int width, int height, const ArtworkFonts& fonts)
{
    const auto w = (float)width;
    // The centre sits 44 % of the width down, which leaves room below the ring for the name.
    const juce::Point<float> centre(w * 0.5f, w * 0.44f);
    const auto radius = w * 0.3f;
    const auto ring = w * 0.085f;

    // The gradient runs diagonally across the ring's bounding square. The ring and the tail share
    // it.
    juce::ColourGradient sweep(ArtworkStyle::compressorAccent, centre.translated(-radius, -radius),
                               ArtworkStyle::eqAccent, centre.translated(radius, radius), false);

    juce::Path circle;
    circle.addCentredArc(centre.x, centre.y, radius, radius, 0.0f, 0.0f, juce::MathConstants<float>::twoPi,
                         true);
    g.setGradientFill(sweep);
    g.strokePath(circle, juce::PathStrokeType(ring));

    // The tail: one damped wave leaving the ring towards the lower right.
    juce::Path tail;
    // The tail starts inside the ring, at 40 % of the radius and 135 degrees, which points down
    // and to the right in JUCE's clockwise-from-up convention.
    const auto start = centre.getPointOnCircumference(radius * 0.4f, juce::degreesToRadians(135.0f));
    tail.startNewSubPath(start);
    constexpr int steps = 40;
    for (int i = 1; i <= steps; ++i)
    {
        // Each of the 40 points moves up to 1.2 radii along the 45 degree diagonal. It is also
        // offset at right angles by one full sine period of up to 0.13 radii, so the wave starts
        // and ends on the diagonal.
        const auto t = (float)i / (float)steps;
        const auto along = t * radius * 1.2f;
        const auto wave = std::sin(t * juce::MathConstants<float>::twoPi) * radius * 0.13f;
        const auto diagonal = juce::MathConstants<float>::pi * 0.25f;
        tail.lineTo(start.x + along * std::cos(diagonal) - wave * std::sin(diagonal),
                    start.y + along * std::sin(diagonal) + wave * std::cos(diagonal));
    }
    g.strokePath(
        tail, juce::PathStrokeType(ring * 0.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The name band is 20 % of the width tall and starts 22 % of the width above the bottom edge.
    const auto nameArea = juce::Rectangle<float>(0.0f, (float)height - w * 0.22f, w, w * 0.2f);
    g.setColour(ArtworkStyle::legend);
    g.setFont(fonts.bold(w * 0.17f).withExtraKerningFactor(0.06f));
    g.drawText("QUORLANE", nameArea, juce::Justification::centred, false);
}
