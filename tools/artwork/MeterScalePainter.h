#pragma once

#include "ArtworkFonts.h"

/** Prints the decibel scales beside the level meters and under the compressor's gain-reduction meter. */
class MeterScalePainter
{
public:
    explicit MeterScalePainter(const ArtworkFonts& fonts);

    /** A vertical -60 to 0 dB scale whose ticks end at tickRight, just left of the meter. */
    void paintLevelScale(juce::Graphics& g, juce::Rectangle<int> meter, float tickRight) const;

    /** A 0 to 20 dB gain-reduction scale under the compressor meter, growing from its left edge. */
    void paintGainReductionScale(juce::Graphics& g, juce::Rectangle<int> meter, float tickTop) const;

private:
    const ArtworkFonts& fonts;
};
