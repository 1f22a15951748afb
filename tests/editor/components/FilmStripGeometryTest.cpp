/*
 * Checks FilmStripGeometry, which splits a strip image into equal frames along one axis. Each
 * frame's size is the strip's length divided by the frame count, rounded down, and stride is the
 * step from one frame to the next. An invalid image or a strip too short for its count gives empty
 * frames, and drawFrame then paints nothing. The drawing test uses FilmStripTestImages' coloured
 * frames, so a canvas pixel can be traced back to the frame that drew it.
 */
#include "editor/components/FilmStripGeometry.h"

#include "FilmStripTestImages.h"

#include <gtest/gtest.h>

namespace
{
juce::Image blank(int width, int height)
{
    return juce::Image(juce::Image::ARGB, width, height, true);
}
} // namespace

TEST(FilmStripGeometryTest, FramesAreTheStripDividedByTheirCountRoundedDown)
{
    struct Case
    {
        int width, height, frames;
        bool vertical;
        int frameIndex;
        juce::Rectangle<int> expected;
    };

    const Case cases[] = {
        {11500, 115, 100, false, 99, {11385, 0, 115, 115}},
        {105, 7, 10, false, 9, {90, 0, 10, 7}}, // 105 / 10 = 10: the last 5 columns belong to no frame
        {8, 62, 6, true, 5, {0, 50, 8, 10}},    // 62 / 6 = 10, stacked
        {52, 45, 4, false, 0, {0, 0, 13, 45}},
        {31, 30, 1, false, 0, {0, 0, 31, 30}},
    };

    for (const auto& c : cases)
    {
        const FilmStripGeometry geometry(blank(c.width, c.height), c.frames, c.vertical);
        // frameAt takes an offset along the strip, not a frame index, so the index is multiplied
        // by stride.
        EXPECT_EQ(geometry.frameAt(c.frameIndex * geometry.stride), c.expected) << c.width << "x" << c.height;
    }
}

TEST(FilmStripGeometryTest, AnInvalidStripHasEmptyFramesAndDrawsNothing)
{
    const FilmStripGeometry geometry(juce::Image(), 100, false);
    EXPECT_EQ(geometry.frameWidth, 0);
    EXPECT_EQ(geometry.frameHeight, 0);
    EXPECT_EQ(geometry.stride, 0);

    juce::Image canvas = blank(10, 10);
    juce::Graphics g(canvas);
    // A 5 px strip split into 10 frames gives frames 0 px wide, so the canvas must stay
    // transparent.
    FilmStripGeometry(blank(5, 5), 10, false)
        .drawFrame(g, blank(5, 5), 0, canvas.getBounds()); // 0 px wide frames
    EXPECT_EQ(canvas.getPixelAt(5, 5).getARGB(), 0u);
}

TEST(FilmStripGeometryTest, DrawsTheChosenFrameScaledIntoTheDestination)
{
    using namespace FilmStripTestImages;
    // Ten 12 by 12 frames plus 7 spare columns make 127 px, which FilmStripGeometry rounds down to
    // 12 px frames.
    const auto strip = makeStrip(10, 12, 12, false, 7);
    const FilmStripGeometry geometry(strip, 10, false);

    juce::Image canvas = blank(48, 48);
    juce::Graphics g(canvas);
    geometry.drawFrame(g, strip, 9 * geometry.stride, canvas.getBounds());

    // The 12 px frame is scaled four times onto the 48 px canvas; markers keep off the corners, so
    // each corner pixel shows the frame's own colour.
    for (auto corner :
         {juce::Point<int>(1, 1), juce::Point<int>(46, 1), juce::Point<int>(1, 46), juce::Point<int>(46, 46)})
        EXPECT_EQ(frameShownBy(canvas.getPixelAt(corner.x, corner.y)), 9) << corner.toString();
}
