#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Where the frames of a film strip lie: equal frames side by side (or stacked when vertical), each
    the strip's extent divided by the frame count, rounded down. An invalid strip has frames of size 0.
*/
struct FilmStripGeometry
{
    FilmStripGeometry(const juce::Image& strip, int numFrames, bool vertical);

    /** The frame that starts at this pixel offset along the strip. */
    juce::Rectangle<int> frameAt(int offset) const;

    /** Copies the frame at this offset, scaled, into the destination; draws nothing for empty frames. */
    void drawFrame(juce::Graphics& g, const juce::Image& strip, int offset,
                   juce::Rectangle<int> destination) const;

    int frameWidth = 0;
    int frameHeight = 0;
    int stride = 0;
    bool vertical = false;
};
