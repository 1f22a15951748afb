/*
 * Divides a film strip into equal frames and draws one frame by its pixel offset along the strip.
 * Callers turn an index into an offset by multiplying it by the stride.
 */
#include "editor/components/FilmStripGeometry.h"

FilmStripGeometry::FilmStripGeometry(const juce::Image& strip, int numFrames, bool isVertical)
    : vertical(isVertical)
{
    jassert(numFrames >= 1);

    if (!strip.isValid())
        return;

    // With a horizontal strip 400 x 50 and 8 frames, each frame is 50 x 50 and the stride is 50.
    // Any remainder pixels are dropped.
    frameWidth = vertical ? strip.getWidth() : strip.getWidth() / numFrames;
    frameHeight = vertical ? strip.getHeight() / numFrames : strip.getHeight();
    stride = vertical ? frameHeight : frameWidth;
}

juce::Rectangle<int> FilmStripGeometry::frameAt(int offset) const
{
    return vertical ? juce::Rectangle<int>(0, offset, frameWidth, frameHeight)
                    : juce::Rectangle<int>(offset, 0, frameWidth, frameHeight);
}

void FilmStripGeometry::drawFrame(juce::Graphics& g, const juce::Image& strip, int offset,
                                  juce::Rectangle<int> destination) const
{
    // Frames of size 0, from an invalid strip or more frames than pixels, draw nothing.
    if (frameWidth <= 0 || frameHeight <= 0)
        return;

    const auto source = frameAt(offset);
    g.drawImage(strip, destination.getX(), destination.getY(), destination.getWidth(),
                destination.getHeight(), source.getX(), source.getY(), source.getWidth(), source.getHeight(),
                false);
}
