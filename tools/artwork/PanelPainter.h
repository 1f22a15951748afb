#pragma once

#include "ArtworkFonts.h"

/** Draws the bare front panel: the metal, the section dividers, the screws, the bezels around the
    displays and the printed titles. */
class PanelPainter
{
public:
    explicit PanelPainter(const ArtworkFonts& fonts);

    /** Draws the whole opaque panel over the canvas. */
    void paint(juce::Graphics& g) const;

private:
    void paintMetal(juce::Graphics& g) const;
    void paintDividers(juce::Graphics& g) const;
    void paintKnobLinks(juce::Graphics& g) const;
    void paintScrews(juce::Graphics& g) const;
    void paintBezels(juce::Graphics& g) const;
    void paintTitles(juce::Graphics& g) const;
    void paintBrand(juce::Graphics& g) const;
    void paintDisplayLegend(juce::Graphics& g) const;

    static void paintBezel(juce::Graphics& g, juce::Rectangle<float> window, float border);
    static void paintScrew(juce::Graphics& g, juce::Point<float> centre);

    const ArtworkFonts& fonts;
};
