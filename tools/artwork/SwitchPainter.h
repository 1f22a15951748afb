#pragma once

#include "ArtworkFonts.h"

/** Draws a latching push button with a lamp and its caption, lit or unlit. */
class SwitchPainter
{
public:
    SwitchPainter(const ArtworkFonts& fonts, juce::String caption, juce::Colour accent);

    /** Draws the button into (0, 0, width, height). */
    void paint(juce::Graphics& g, int width, int height, bool on) const;

private:
    void paintBody(juce::Graphics& g, juce::Rectangle<float> area, bool on) const;
    void paintLamp(juce::Graphics& g, juce::Point<float> centre, float radius, bool on) const;

    const ArtworkFonts& fonts;
    juce::String caption;
    juce::Colour accent;
};
