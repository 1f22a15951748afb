#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws one segment of an LED bar at a brightness step, from off to fully lit. */
class LedPainter
{
public:
    LedPainter(juce::Colour colour, int numSteps);

    /** Draws the segment into (0, 0, width, height); step 0 is off, numSteps - 1 fully lit. */
    void paint(juce::Graphics& g, int width, int height, int step) const;

    /** The lens's size within the frame. */
    static juce::Rectangle<float> lensArea(int width, int height);

private:
    juce::Colour colour;
    int numSteps;
};
