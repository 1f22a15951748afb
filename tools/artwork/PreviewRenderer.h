#pragma once

#include "ArtworkSet.h"

/** Composes the images the way the editor stacks them, with made-up meter readings, for a person to review.
 */
class PreviewRenderer
{
public:
    explicit PreviewRenderer(const ArtworkSet& artwork);

    /** The whole editor at the given scale (1 = design canvas, 0.5 = the editor's real size). */
    juce::Image render(float scale) const;

    /** Every frame of one film strip laid out in rows, for checking the motion frame by frame. */
    static juce::Image contactSheet(const juce::Image& strip, int numFrames, int columns);

private:
    void paintDisplays(juce::Graphics& g) const;
    void paintControls(juce::Graphics& g) const;
    void paintLevelMeter(juce::Graphics& g, juce::Rectangle<float> area, float db) const;
    void paintSpectra(juce::Graphics& g, juce::Rectangle<float> area) const;
    void paintEqCurve(juce::Graphics& g, juce::Rectangle<float> area) const;
    void paintBandDisplay(juce::Graphics& g, juce::Rectangle<float> area) const;
    void paintLeds(juce::Graphics& g, float proportion) const;
    void drawFrame(juce::Graphics& g, const juce::String& strip, int numFrames, int frame,
                   juce::Rectangle<float> destination) const;

    const ArtworkSet& artwork;
};
