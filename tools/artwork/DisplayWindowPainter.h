#pragma once

#include "ArtworkFonts.h"

/** Draws the smoked glass over the spectrum and equaliser display: a dark tint with a frequency and level
 * grid. */
class DisplayWindowPainter
{
public:
    explicit DisplayWindowPainter(const ArtworkFonts& fonts);

    /** Draws the glass into its window on a transparent layer of canvas size. */
    void paint(juce::Graphics& g, juce::Rectangle<float> window) const;

    /** Horizontal position of a frequency on the display's logarithmic 20 Hz to 20 kHz axis. */
    static float xForFrequency(juce::Rectangle<float> window, float hz);

    /** Vertical position of a level on the equaliser curve's -20 dB to +16 dB axis. */
    static float yForDecibels(juce::Rectangle<float> window, float db);

private:
    void paintFrequencyGrid(juce::Graphics& g, juce::Rectangle<float> window) const;
    void paintLevelGrid(juce::Graphics& g, juce::Rectangle<float> window) const;

    const ArtworkFonts& fonts;
};
