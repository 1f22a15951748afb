#pragma once

#include "ArtworkFonts.h"
#include "ArtworkLayout.h"

/** Prints a knob's scale around it on the panel: ticks along its travel, end values and its name. */
class KnobScalePainter
{
public:
    explicit KnobScalePainter(const ArtworkFonts& fonts);

    /** Prints the scale of one knob at its place on the canvas. */
    void paint(juce::Graphics& g, const ArtworkLayout::KnobSpec& knob) const;

private:
    void paintTicks(juce::Graphics& g, const ArtworkLayout::KnobSpec& knob, juce::Point<float> centre,
                    float radius, float majorLength) const;
    void paintValues(juce::Graphics& g, const ArtworkLayout::KnobSpec& knob, juce::Point<float> centre,
                     float radius) const;

    const ArtworkFonts& fonts;
};
