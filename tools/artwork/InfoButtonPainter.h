#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws the round "i" button of the panel's top right corner. */
class InfoButtonPainter
{
public:
    /** Draws the button into (0, 0, width, height), brighter while the pointer is over it. */
    static void paint(juce::Graphics& g, int width, int height, bool highlighted);
};
