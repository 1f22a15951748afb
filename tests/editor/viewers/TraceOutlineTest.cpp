#include "editor/viewers/TraceOutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
const juce::PathStrokeType outline(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
const juce::Colour background(0xff101820), traceColour(0xff6575b6);
constexpr int width = 160, height = 80;

juce::Image render(const std::function<void(juce::Graphics&)>& draw)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.fillAll(background);
    g.setColour(traceColour);
    draw(g);
    return image;
}

struct Comparison
{
    int drawnPixels = 0; // pixels the reference drew on at all
    int visiblyOff = 0;  // pixels where the two differ by more than the rounding of one blend
};

Comparison compare(const juce::Image& reference, const juce::Image& candidate)
{
    Comparison result;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto p = reference.getPixelAt(x, y), q = candidate.getPixelAt(x, y);
            result.drawnPixels += p != background;
            result.visiblyOff +=
                std::max({std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                          std::abs(p.getBlue() - q.getBlue())}) > 2;
        }
    return result;
}

/**
    A spectrum-like trace closed along the bottom edge, as the analysers draw it: a vertical edge up the
    left side, spiky levels (runs on the floor, zigzags several to a pixel column, lone spikes), down to
    the bottom right.
*/
juce::Path spikyTrace(int seed, bool reversed)
{
    juce::Random random(seed);
    const float bottom = (float)height - 4.0f;
    std::vector<juce::Point<float>> points{{4.0f, bottom}};

    for (float x = 4.0f; x < (float)width - 8.0f; x += 0.15f + random.nextFloat() * 1.5f)
    {
        const float level = random.nextFloat() < 0.2f ? bottom : 4.0f + random.nextFloat() * (bottom - 4.0f);
        if (points.size() == 1)
            points.emplace_back(4.0f, level);
        points.emplace_back(x, level);
    }
    points.emplace_back((float)width - 4.0f, bottom);

    if (reversed)
        std::reverse(points.begin(), points.end());

    juce::Path trace;
    trace.startNewSubPath(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        trace.lineTo(points[i]);
    trace.closeSubPath();
    return trace;
}
} // namespace

// Filling the one shape must look like filling the trace and then stroking it. On a clean outline no
// pixel differs beyond rounding; where zigzags narrower than the stroke fold the stroke's two edges
// over each other, the stroke alone leaves a few pixels at spike tips uncovered that the shape covers.
TEST(TraceOutlineTest, FillingTheShapeDrawsWhatTheFillAndTheStrokeDraw)
{
    juce::Path square;
    square.addRectangle(20.0f, 20.0f, 40.0f, 30.0f);

    // Every bin on the floor, as the analysers draw silence; then one bin a little above it.
    const float floor = (float)height - 4.0f;
    juce::Path silence, almostSilence;
    for (auto* trace : {&silence, &almostSilence})
    {
        trace->startNewSubPath(4.0f, floor);
        trace->lineTo(4.0f, floor);
        trace->lineTo(60.0f, floor);
        trace->lineTo(80.0f, trace == &silence ? floor : floor - 0.5f);
        trace->lineTo((float)width - 4.0f, floor);
        trace->closeSubPath();
    }

    struct Case
    {
        juce::String what;
        juce::Path trace;
        double allowedShareOff;
    };
    std::vector<Case> cases{
        {"square", square, 0.0}, {"silence", silence, 0.0}, {"almost silence", almostSilence, 0.0}};
    for (int seed = 1; seed <= 6; ++seed)
        cases.push_back({"spiky trace " + juce::String(seed), spikyTrace(seed, seed % 2 == 0), 0.02});

    for (const auto& c : cases)
    {
        juce::Path workspace, shape;
        TraceOutline::createFilledStroke(c.trace, outline, workspace, shape);

        const auto expected = render(
            [&](juce::Graphics& g)
            {
                g.fillPath(c.trace);
                g.strokePath(c.trace, outline);
            });
        const auto comparison = compare(expected, render([&](juce::Graphics& g) { g.fillPath(shape); }));

        EXPECT_LE(comparison.visiblyOff, c.allowedShareOff * comparison.drawnPixels) << c.what;
    }
}

// The shape is the stroke's outer edge: a rectangle grows by half the stroke's width on every side,
// whichever way round it was drawn.
TEST(TraceOutlineTest, TheShapeOfARectangleIsTheRectangleGrownByHalfTheStroke)
{
    juce::Path clockwise, counterClockwise;
    clockwise.addRectangle(10.0f, 10.0f, 20.0f, 8.0f);
    counterClockwise.startNewSubPath(10.0f, 10.0f);
    counterClockwise.lineTo(10.0f, 18.0f);
    counterClockwise.lineTo(30.0f, 18.0f);
    counterClockwise.lineTo(30.0f, 10.0f);
    counterClockwise.closeSubPath();

    for (const auto* trace : {&clockwise, &counterClockwise})
    {
        juce::Path workspace, shape;
        TraceOutline::createFilledStroke(*trace, outline, workspace, shape);
        EXPECT_EQ(shape.getBounds(), juce::Rectangle<float>(9.0f, 9.0f, 22.0f, 10.0f));
    }
}
