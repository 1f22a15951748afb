#pragma once

#include <functional>
#include <juce_graphics/juce_graphics.h>

/** Builds a film strip: equal frames side by side from left to right on a transparent image. */
class FilmStrip
{
public:
    using FramePainter = std::function<void(juce::Graphics&, int frameIndex)>;

    /** Paints each frame in its own clipped area whose origin is the frame's top-left corner. */
    static juce::Image render(int numFrames, int frameWidth, int frameHeight, const FramePainter& paintFrame);
};
