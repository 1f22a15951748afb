#pragma once

#include <juce_graphics/juce_graphics.h>

/** Opens see-through windows in an opaque ARGB image, with edges that soften over a few pixels inside. */
class AlphaWindow
{
public:
    /** Makes the window fully transparent; the softness is the width of the fade inside its edges. */
    static void cutOut(juce::Image& image, juce::Rectangle<int> window, float softness);

    /** Replaces the window by the same area of a layer of the image's size, fading in over the softness. */
    static void replaceWith(juce::Image& image, const juce::Image& layer, juce::Rectangle<int> window,
                            float softness);

    /** Keeps every pixel's alpha of the area within [minAlpha, maxAlpha], scaling its colour with it. */
    static void limitAlpha(juce::Image& image, juce::Rectangle<int> area, juce::uint8 minAlpha,
                           juce::uint8 maxAlpha);

    /** How far a pixel lies inside the window, from 0 at and outside its edge to 1 at the softness. */
    static float coverage(juce::Rectangle<int> window, int x, int y, float softness);
};
