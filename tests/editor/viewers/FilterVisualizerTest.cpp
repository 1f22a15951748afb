#include "editor/viewers/FilterVisualizer.h"

#include "ViewerTestSupport.h"
#include "helpers/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using ViewerTestSupport::pathPoints;

namespace
{
constexpr int width = 277, height = 138;
constexpr VisualizerScale curveScale{20.0f, 20000.0f, -20.0f, 16.0f};

/** A processor that multiplies the impulse by a constant gain and counts its calls. */
struct ConstantGain
{
    float gain;
    int* calls;

    void operator()(juce::AudioBuffer<float>& buffer) const
    {
        buffer.applyGain(gain);
        ++*calls;
    }
};

/** The level in dB that a height on the curve stands for. */
float levelAtY(float y)
{
    return curveScale.maxDb - y / (float)height * (curveScale.maxDb - curveScale.minDb);
}

class FilterVisualizerTest : public testing::Test
{
protected:
    std::unique_ptr<FilterVisualizer> makeVisualizer(float gain, int componentWidth = width)
    {
        auto visualizer =
            std::make_unique<FilterVisualizer>(styles, curveScale, ConstantGain{gain, &processorCalls});
        visualizer->setBounds(0, 0, componentWidth, height);
        return visualizer;
    }

    StylesStore styles;
    int processorCalls = 0;
};
} // namespace

// Bins 1 Hz apart: 8 bins up to a nyquist of 8 Hz.
TEST(FilterVisualizerSamplingTest, ReadsTheMagnitudesBetweenTwoFrequencies)
{
    std::vector<float> squares(16, 0.0f);
    for (int bin = 0; bin <= 8; ++bin)
        squares[(size_t)bin] = (float)(bin * bin);
    squares[0] = 1000.0f; // never read

    struct Case
    {
        const char* what;
        float upper, lower, expected;
    };
    const Case cases[] = {
        {"a band narrower than two bins: one reading in its middle, 5.2", 5.5f, 4.9f,
         0.8f * 25.0f + 0.2f * 36.0f},
        {"a band of three bins: the mean of readings at 2, 3.5 and 5", 5.0f, 2.0f,
         (4.0f + 12.5f + 25.0f) / 3.0f},
        {"below bin 1 the reading extrapolates from bins 1 and 2", 0.4f, 0.0f, 1.8f * 1.0f - 0.8f * 4.0f},
        {"readings from the last bin up are left out of the mean", 10.0f, 6.0f, (36.0f + 49.0f) / 2.0f},
        {"a band wholly above the last bin reads nothing", 12.0f, 9.0f, 1e-12f},
        {"a band upside down is read in its middle", 4.5f, 5.5f, 25.0f},
    };

    for (const auto& c : cases)
        EXPECT_NEAR(FilterVisualizer::sampleFFTAtFrequency(squares, c.upper, c.lower, 8.0f, 8), c.expected,
                    1e-4f)
            << c.what;
}

TEST(FilterVisualizerSamplingTest, ReadsZeroMagnitudesAs1eMinus12)
{
    const std::vector<float> zeros(16, 0.0f);
    EXPECT_EQ(FilterVisualizer::sampleFFTAtFrequency(zeros, 5.0f, 2.0f, 8.0f, 8), 1e-12f);
    EXPECT_EQ(FilterVisualizer::sampleFFTAtFrequency(zeros, 5.5f, 4.9f, 8.0f, 8), 1e-12f);
}

// 92 points, one every three pixels, evenly spread over the width from the left to the right edge.
TEST_F(FilterVisualizerTest, DrawsAConstantGainAsAStraightLineAtItsLevel)
{
    struct Case
    {
        float gain, expectedDb;
    };
    const Case cases[] = {
        {1.0f, 0.0f},   {2.0f, 6.0206f}, {0.25f, -12.0412f}, {100.0f, 16.0f}, // +40 dB stays on the top edge
        {0.0f, -20.0f}, // nothing passes: the bottom edge
    };

    for (const auto& c : cases)
    {
        auto visualizer = makeVisualizer(c.gain);
        const auto points = pathPoints(visualizer->getResponsePath());
        ASSERT_EQ(points.size(), 92u);

        for (size_t i = 0; i < points.size(); ++i)
        {
            ASSERT_NEAR(points[i].x, (float)i * width / 91.0f, 1e-3f);
            // A flat response measures exactly flat; what remains is single-precision rounding.
            ASSERT_NEAR(levelAtY(points[i].y), c.expectedDb, 1e-3f) << "gain " << c.gain << ", point " << i;
        }
    }
}

TEST_F(FilterVisualizerTest, MeasuresOnEveryRecalculationWhateverTheWidth)
{
    for (int componentWidth : {0, 2, 4, 5, 6, width})
    {
        auto visualizer = makeVisualizer(1.0f, componentWidth);
        processorCalls = 0;
        visualizer->reCalculateLine();
        EXPECT_EQ(processorCalls, 1) << "width " << componentWidth;
    }
}

// Below six pixels there are fewer than two points, too few to place and band: nothing is drawn.
TEST_F(FilterVisualizerTest, ANarrowComponentDrawsNothing)
{
    for (int componentWidth : {2, 4, 5})
    {
        auto visualizer = makeVisualizer(1.0f, componentWidth);
        EXPECT_TRUE(visualizer->getResponsePath().isEmpty()) << "width " << componentWidth;

        const auto image = visualizer->createComponentSnapshot(visualizer->getLocalBounds());
        EXPECT_EQ(ViewerTestSupport::maxAlpha(image, 0, height - 1), 0) << "width " << componentWidth;
    }

    auto twoPoints = makeVisualizer(1.0f, 6);
    const auto points = pathPoints(twoPoints->getResponsePath());
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points.back().x, 6.0f);
}
