#pragma once

#include "ArtworkFonts.h"

/** Renders the 2500 x 400 panel image: opaque metal with clear windows over the meters and a smoked
    window over the spectrum display. */
class BackgroundPainter
{
public:
    explicit BackgroundPainter(const ArtworkFonts& fonts);

    /** The finished background image. */
    juce::Image render() const;

    /** Width of the fade inside the edges of the windows. */
    static constexpr float windowSoftness = 2.0f;

    /** The smoked glass's alpha never leaves this range, so the display shows through but stays dark. */
    static constexpr juce::uint8 glassMinAlpha = 20;
    static constexpr juce::uint8 glassMaxAlpha = 92;

private:
    void paintPrinting(juce::Graphics& g) const;
    juce::Image renderGlass() const;

    const ArtworkFonts& fonts;
};
