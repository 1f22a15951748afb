/*
 * Builds one image numFrames × frameWidth wide and asks the callback to paint each frame in turn.
 * The clip and origin are set per frame inside a saved state, so a painter draws from (0, 0) and
 * stays inside its own frame.
 */
#include "FilmStrip.h"

juce::Image FilmStrip::render(int numFrames, int frameWidth, int frameHeight, const FramePainter& paintFrame)
{
    juce::Image strip(juce::Image::ARGB, numFrames * frameWidth, frameHeight, true);
    juce::Graphics g(strip);

    for (int frame = 0; frame < numFrames; ++frame)
    {
        const juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(frame * frameWidth, 0, frameWidth, frameHeight);
        g.setOrigin(frame * frameWidth, 0);
        paintFrame(g, frame);
    }

    return strip;
}
