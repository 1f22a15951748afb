#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

/** Synthetic film strips whose frames can be told apart from a single drawn pixel. */
namespace FilmStripTestImages
{
/** The background colour of frame `index` (0 to 99). */
inline juce::Colour frameColour(int index)
{
    return juce::Colour((juce::uint8)(index * 2), (juce::uint8)(255 - index * 2), (juce::uint8)60);
}

/** Colour of the pixels past the last whole frame, shown by no frame. */
inline juce::Colour leftoverColour()
{
    return juce::Colours::magenta;
}

/** The frame whose colour a pixel shows, or -1 when the pixel is no frame's colour. */
inline int frameShownBy(juce::Colour pixel)
{
    const int index = (int)std::lround(pixel.getRed() / 2.0);
    return index >= 0 && index < 100 && pixel.getARGB() == frameColour(index).getARGB() ? index : -1;
}

/** How a synthetic frame shows its position to a person looking at a snapshot. */
enum class Marker
{
    knob, // a pointer turning clockwise from lower left to lower right
    slot  // a lit dot moving down a slot, the first frame's at the top
};

/** Draws the position marker of frame `index` of `numFrames`, keeping off the frame's corners. */
inline void drawMarker(juce::Graphics& g, juce::Rectangle<float> frame, int index, int numFrames,
                       Marker marker)
{
    const auto area = frame.reduced(frame.getWidth() / 4.0f, frame.getHeight() / 4.0f);
    const auto position = numFrames > 1 ? (float)index / (float)(numFrames - 1) : 0.0f;
    g.setColour(juce::Colours::white);

    if (marker == Marker::knob)
    {
        const auto angle = juce::MathConstants<float>::pi * (1.25f + 1.5f * position);
        g.drawEllipse(area, 1.5f);
        g.drawLine(
            {area.getCentre(), area.getCentre().getPointOnCircumference(area.getWidth() / 2.0f, angle)},
            2.0f);
        return;
    }

    const auto dot = juce::jmin(area.getWidth(), area.getHeight() / 3.0f);
    g.drawRoundedRectangle(area, dot / 2.0f, 1.0f);
    g.fillEllipse(area.getCentreX() - dot / 2.0f, area.getY() + position * (area.getHeight() - dot), dot,
                  dot);
}

/** A strip of `numFrames` frames of the given size, each filled with its frame colour and marked
    with its position; `leftover` extra pixels after the last frame. */
inline juce::Image makeStrip(int numFrames, int frameWidth, int frameHeight, bool vertical = false,
                             int leftover = 0, Marker marker = Marker::knob)
{
    const int width = vertical ? frameWidth : frameWidth * numFrames + leftover;
    const int height = vertical ? frameHeight * numFrames + leftover : frameHeight;
    juce::Image strip(juce::Image::ARGB, width, height, true);
    juce::Graphics g(strip);
    g.fillAll(leftoverColour());

    for (int index = 0; index < numFrames; ++index)
    {
        const juce::Rectangle<int> frame(vertical ? 0 : index * frameWidth,
                                         vertical ? index * frameHeight : 0, frameWidth, frameHeight);
        g.setColour(frameColour(index));
        g.fillRect(frame);
        drawMarker(g, frame.toFloat(), index, numFrames, marker);
    }

    return strip;
}

/** The frame a component shows at the given pixel, from a snapshot of it. */
inline int frameShownAt(juce::Component& component, juce::Point<int> pixel = {2, 2})
{
    const auto snapshot = component.createComponentSnapshot(component.getLocalBounds());
    return frameShownBy(snapshot.getPixelAt(pixel.x, pixel.y));
}
} // namespace FilmStripTestImages
