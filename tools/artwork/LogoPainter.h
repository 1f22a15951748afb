#pragma once

#include "ArtworkFonts.h"

/** Draws the Quorlane mark: a "Q" whose tail is a sound wave, over the name. */
class LogoPainter
{
public:
    /** Draws the mark into (0, 0, width, height) on a transparent background. */
    static void paint(juce::Graphics& g, int width, int height, const ArtworkFonts& fonts);
};
