#include "editor/viewers/SpectrumVisualizer.h"

#include "ViewerTestSupport.h"
#include "helpers/GuiTestSupport.h"
#include "helpers/RealtimeGuard.h"
#include "helpers/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>

struct LastBufferTestAccess
{
    static void setSequence(LastBuffer& ring, uint64_t value) { ring.writeSequence.store(value); }
    static uint64_t sequence(const LastBuffer& ring) { return ring.writeSequence.load(); }
};

struct SpectrumVisualizerTestAccess
{
    static auto& smoothed(SpectrumVisualizer& visualizer) { return visualizer.smoothedMagnitudes; }
    static const juce::Path& path(const SpectrumVisualizer& visualizer) { return visualizer.spectrumPath; }
    static VisualizerScale scale(const SpectrumVisualizer& visualizer) { return visualizer.scale; }
    static float sampleRate(const SpectrumVisualizer& visualizer) { return visualizer.sampleRate; }
};

using Access = SpectrumVisualizerTestAccess;
using ViewerTestSupport::pathPoints;

namespace
{
constexpr int width = 277, height = 138;

// With the normalised window (mean 1), a sine of amplitude A that fits the transform a whole number
// of times gives its bin the magnitude A x 2048 / 2.
constexpr float magnitudePerAmplitude = 1024.0f;

/**
    The trace as it should be drawn, built here from the smoothed magnitudes: the bins from 20 Hz to
    20 kHz on a logarithmic axis across the width, 512 at the top and -50 dB at the bottom, closed
    along the bottom edge.
*/
juce::Path expectedTrace(const std::array<float, 1024>& magnitudes, double sampleRate)
{
    juce::Path trace;
    trace.startNewSubPath(0.0f, (float)height);
    bool firstBin = true;

    for (int bin = 1; bin < 1024; ++bin)
    {
        const double frequency = bin * sampleRate / 2048.0;
        if (frequency < 20.0 || frequency > 20000.0)
            continue;

        const double magnitude = magnitudes[(size_t)bin] / 512.0;
        const double decibels =
            std::clamp(magnitude > 0.0 ? 20.0 * std::log10(magnitude) : -100.0, -50.0, 0.0);
        const auto x = (float)(width * std::log(frequency / 20.0) / std::log(1000.0));
        const auto y = (float)(height * -decibels / 50.0);

        if (firstBin)
            trace.lineTo(0.0f, y);
        trace.lineTo(x, y);
        firstBin = false;
    }

    trace.lineTo((float)width, (float)height);
    trace.closeSubPath();
    return trace;
}

/** What `paint` draws over black on an image of the displays' size at the given display scale. */
juce::Image drawAtScale(float scale, const std::function<void(juce::Graphics&)>& paint)
{
    juce::Image image(juce::Image::RGB, juce::roundToInt(width * scale), juce::roundToInt(height * scale),
                      true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::black);
    g.addTransform(juce::AffineTransform::scale(scale));
    paint(g);
    return image;
}

struct PixelDifferences
{
    int any = 0, aboveRounding = 0, aboveHalf = 0, largest = 0;
};

std::ostream& operator<<(std::ostream& stream, const PixelDifferences& d)
{
    return stream << d.any << " pixels differ, " << d.aboveRounding << " by more than 2, " << d.aboveHalf
                  << " by more than 128, at most by " << d.largest;
}

/** How the pixels of two images of one size differ, by the largest difference over their three colours. */
PixelDifferences compare(const juce::Image& a, const juce::Image& b)
{
    PixelDifferences result;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            const int difference =
                std::max({std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                          std::abs(p.getBlue() - q.getBlue())});
            result.any += difference > 0;
            result.aboveRounding += difference > 2;
            result.aboveHalf += difference > 128;
            result.largest = std::max(result.largest, difference);
        }
    return result;
}

class SpectrumVisualizerTest : public testing::Test
{
protected:
    std::unique_ptr<SpectrumVisualizer> makeVisualizer(float sampleRate, VisualizerScale scale = {})
    {
        ring.setSampleRate(sampleRate);
        auto visualizer = std::make_unique<SpectrumVisualizer>(styles, ring, juce::Colour(0xff6575b6), scale);
        visualizer->setBounds(0, 0, width, height);
        return visualizer;
    }

    /** Fills the whole ring with a sine whose bin gets the given magnitude. */
    void writeSine(double frequency, float magnitude)
    {
        ring.addBlockFromAudioBuffer(
            Signals::sine(2, 2048, frequency, ring.getSampleRate(), magnitude / magnitudePerAmplitude));
    }

    void writeSilence()
    {
        juce::AudioBuffer<float> silence(1, 2048);
        silence.clear();
        ring.addBlockFromAudioBuffer(silence);
    }

    LastBuffer ring{2048};
    StylesStore styles;
};
} // namespace

TEST_F(SpectrumVisualizerTest, TakesTheRingsRateAndAlwaysFloorsTheLevelAxisAtMinus50dB)
{
    auto visualizer = makeVisualizer(48000.0f, {30.0f, 18000.0f, -100.0f, 6.0f});

    const auto scale = Access::scale(*visualizer);
    EXPECT_EQ(scale.minDb, -50.0f);
    EXPECT_EQ(scale.minFrequency, 30.0f);
    EXPECT_EQ(scale.maxFrequency, 18000.0f);
    EXPECT_EQ(scale.maxDb, 6.0f);
    EXPECT_EQ(Access::sampleRate(*visualizer), 48000.0f);
}

// At 32 kHz bin 64 lies exactly at 1000 Hz, where the time constant is 150 - 60 x ln(50)/ln(1000)
// = 116.02 ms, halved to 58.01 ms for a bin that rises by more than 5.
TEST_F(SpectrumVisualizerTest, MovesABinTowardItsNewMagnitudeWithItsTimeConstant)
{
    constexpr int bin = 64;

    struct Case
    {
        const char* what;
        float before, latest, elapsedMs, expected;
    };
    const Case cases[] = {
        {"a rise of 100 follows with half the time constant", 0.0f, 100.0f, 30.0f, 40.3782f},
        {"a rise of 4.9 keeps the full time constant", 0.0f, 4.9f, 30.0f, 1.11646f},
        {"a rise of 4 from 50 keeps the full time constant", 50.0f, 54.0f, 30.0f, 50.9114f},
        {"a fall keeps the full time constant", 100.0f, 0.0f, 30.0f, 77.2151f},
        {"no time elapsed changes nothing", 20.0f, 100.0f, 0.0f, 20.0f},
    };

    for (const auto& c : cases)
    {
        ring.clear();
        auto visualizer = makeVisualizer(32000.0f);
        writeSine(1000.0, c.latest);
        Access::smoothed(*visualizer)[bin] = c.before;

        visualizer->reAnalyze(c.elapsedMs);

        // The window and the single-precision transform put the magnitude within about 1e-5 of
        // its ideal value; 1e-3 relative leaves room for that and nothing more.
        EXPECT_NEAR(Access::smoothed(*visualizer)[bin], c.expected, 1e-3f * std::max(1.0f, c.expected))
            << c.what;
    }
}

TEST_F(SpectrumVisualizerTest, AnElapsedTimeOfZeroLeavesEveryBinAsItWas)
{
    auto visualizer = makeVisualizer(44100.0f);
    ring.addBlockFromAudioBuffer(Signals::noise(1, 2048));

    visualizer->reAnalyze(0.0f);

    for (float magnitude : Access::smoothed(*visualizer))
        ASSERT_EQ(magnitude, 0.0f);
}

TEST_F(SpectrumVisualizerTest, ACopyThatOverlapsAWriteIsDroppedButTheRateIsTaken)
{
    auto visualizer = makeVisualizer(44100.0f);
    writeSine(1000.0, 300.0f);
    visualizer->reAnalyze(30.0f);
    const auto magnitudes = Access::smoothed(*visualizer);
    const juce::Path path = Access::path(*visualizer);
    ASSERT_GT(*std::max_element(magnitudes.begin(), magnitudes.end()), 100.0f);

    ring.addBlockFromAudioBuffer(Signals::noise(1, 2048));
    ring.setSampleRate(48000.0f);
    const auto sequence = LastBufferTestAccess::sequence(ring);
    LastBufferTestAccess::setSequence(ring, sequence + 1); // a write in progress

    visualizer->reAnalyze(30.0f);

    EXPECT_EQ(Access::smoothed(*visualizer), magnitudes);
    EXPECT_EQ(Access::path(*visualizer), path);
    EXPECT_EQ(Access::sampleRate(*visualizer), 48000.0f) << "the rate is read before the copy";

    LastBufferTestAccess::setSequence(ring, sequence + 2); // the write has ended
    visualizer->reAnalyze(30.0f);
    EXPECT_NE(Access::smoothed(*visualizer), magnitudes);
    EXPECT_NE(Access::path(*visualizer), path);
}

TEST_F(SpectrumVisualizerTest, WithoutNewAudioTheTraceSettlesAndStepsStopUntilAudioComes)
{
    constexpr int bin = 64; // 1000 Hz at 32 kHz
    auto visualizer = makeVisualizer(32000.0f);
    writeSine(1000.0, 200.0f);

    int changingSteps = 0;
    while (changingSteps < 1000 && visualizer->reAnalyze(30.0f))
        ++changingSteps;

    // The slowest bins keep e^-0.2 of their distance per 30 ms step: settling to a ten-thousandth of
    // a step takes dozens of steps, not hundreds.
    EXPECT_GT(changingSteps, 20);
    EXPECT_LT(changingSteps, 200);
    const auto settled = Access::smoothed(*visualizer);
    const juce::Path settledPath = Access::path(*visualizer);
    // Settled within a few ten-thousandths of where endless steps would take the bin.
    EXPECT_NEAR(settled[bin], 200.0f, 0.2f);

    EXPECT_FALSE(visualizer->reAnalyze(30.0f));
    EXPECT_EQ(Access::smoothed(*visualizer), settled) << "a settled trace is left alone";
    EXPECT_EQ(Access::path(*visualizer), settledPath);

    writeSine(1000.0, 50.0f);
    EXPECT_TRUE(visualizer->reAnalyze(30.0f)) << "new audio moves it again";
    EXPECT_LT(Access::smoothed(*visualizer)[bin], settled[bin]);

    ring.setSampleRate(48000.0f);
    while (visualizer->reAnalyze(30.0f))
    {
    }
    EXPECT_EQ(Access::sampleRate(*visualizer), 48000.0f);
    ring.setSampleRate(44100.0f);
    EXPECT_TRUE(visualizer->reAnalyze(30.0f)) << "a new rate moves the bins on the axis: the trace changes";
}

// The trace starts at the bottom left, rises up the left edge to the first bin in range, runs
// through every bin from 20 Hz to 20 kHz and returns to the bottom right.
TEST_F(SpectrumVisualizerTest, DrawsTheBinsBetween20HzAnd20kHz)
{
    struct Case
    {
        float sampleRate;
        int lastBin;
    };
    for (const auto& c : {Case{44100.0f, 928}, Case{48000.0f, 853}, Case{96000.0f, 426}})
    {
        auto visualizer = makeVisualizer(c.sampleRate);
        const auto points = pathPoints(Access::path(*visualizer));
        ASSERT_EQ((int)points.size(), c.lastBin + 3) << c.sampleRate;

        const auto xOfBin = [&](int bin)
        {
            const double frequency = bin * (double)c.sampleRate / 2048.0;
            return (float)(width * std::log(frequency / 20.0) / std::log(1000.0));
        };
        // Positions are computed in single precision across a 277-pixel axis.
        EXPECT_NEAR(points[2].x, xOfBin(1), 1e-3f) << c.sampleRate;
        EXPECT_NEAR(points[(size_t)c.lastBin + 1].x, xOfBin(c.lastBin), 1e-3f) << c.sampleRate;
        EXPECT_EQ(points.front(), juce::Point<float>(0.0f, (float)height));
        EXPECT_EQ(points[1].x, 0.0f);
        EXPECT_EQ(points.back(), juce::Point<float>((float)width, (float)height));
        EXPECT_TRUE(ViewerTestSupport::endsClosed(Access::path(*visualizer)));
    }
}

// 512 is 0 dB; the axis runs from -50 dB at the bottom to 0 dB at the top of the given area.
TEST_F(SpectrumVisualizerTest, PlacesMagnitudesOnTheDecibelAxisWithinTheArea)
{
    struct Case
    {
        float magnitude, expectedFromTop; // as a fraction of the height
    };
    const Case cases[] = {
        {512.0f, 0.0f}, {4096.0f, 0.0f}, {28.7919f, 0.5f}, // 512 x 10^(-25/20): half way
        {1.619f, 1.0f}, {1.0f, 1.0f},    {0.0f, 1.0f},
    };
    const juce::Rectangle<float> area(10.0f, 20.0f, 500.0f, 200.0f);

    auto visualizer = makeVisualizer(44100.0f);
    for (const auto& c : cases)
    {
        Access::smoothed(*visualizer).fill(c.magnitude);
        juce::Path path;
        visualizer->createSpectrumPath(path, area);

        const auto points = pathPoints(path);
        ASSERT_EQ(points.size(), 931u);
        for (size_t i = 1; i + 1 < points.size(); ++i)
            ASSERT_NEAR(points[i].y, 20.0f + 200.0f * c.expectedFromTop, 1e-3f)
                << "magnitude " << c.magnitude << ", point " << i;
        EXPECT_EQ(points.front(), juce::Point<float>(10.0f, 220.0f));
        EXPECT_EQ(points[1].x, 10.0f);
        EXPECT_NEAR(points[points.size() - 2].x, 510.0f, 0.1f)
            << "the last bin, 19983 Hz, is near the right edge";
        EXPECT_EQ(points.back(), juce::Point<float>(510.0f, 220.0f));
    }
}

// Time constants run from 150 ms at the bottom of the axis to 90 ms at its top.
TEST_F(SpectrumVisualizerTest, SilenceDecaysEveryBinAndCollapsesTheTraceOntoTheBottomEdge)
{
    auto visualizer = makeVisualizer(44100.0f);
    Access::smoothed(*visualizer).fill(512.0f);
    writeSilence();

    visualizer->reAnalyze(30.0f);
    const auto& decayed = Access::smoothed(*visualizer);
    for (int bin = 1; bin < 1024; ++bin)
    {
        ASSERT_GE(decayed[(size_t)bin], 512.0f * std::exp(-30.0f / 90.0f) * 0.9999f) << bin;
        ASSERT_LE(decayed[(size_t)bin], 512.0f * std::exp(-30.0f / 150.0f) * 1.0001f) << bin;
    }
    EXPECT_GT(decayed[1], decayed[900]) << "low bins decay more slowly";

    for (int tick = 0; tick < 40; ++tick)
        visualizer->reAnalyze(30.0f);

    const auto bounds = Access::path(*visualizer).getBounds();
    EXPECT_EQ(bounds, juce::Rectangle<float>(0.0f, (float)height, (float)width, 0.0f));

    // The fill covers nothing; half of the 2-pixel outline lies inside, along the bottom row.
    const auto image = visualizer->createComponentSnapshot(visualizer->getLocalBounds());
    saveSnapshot(image, "SpectrumVisualizer_silence");
    EXPECT_GT(ViewerTestSupport::maxAlpha(image, height - 1, height - 1), 200);
    EXPECT_EQ(ViewerTestSupport::maxAlpha(image, 0, height - 2), 0);
}

TEST_F(SpectrumVisualizerTest, AnAnalysisAfterTheFirstAllocatesNothingAndTakesNoLock)
{
    auto visualizer = makeVisualizer(44100.0f);
    ring.addBlockFromAudioBuffer(Signals::noise(1, 2048));
    visualizer->reAnalyze(30.0f);

    int allocations = 0, locks = 0;
    {
        RealtimeGuard guard;
        visualizer->reAnalyze(30.0f);
        allocations = guard.allocations();
        locks = guard.locks();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(locks, 0);
}

TEST_F(SpectrumVisualizerTest, ASineStandsOutAtItsPlaceOnTheFrequencyAxis)
{
    auto visualizer = makeVisualizer(44100.0f);
    for (int tick = 0; tick < 10; ++tick)
    {
        auto block = Signals::noise(1, 2048, 0.2f, tick + 1);
        block.addFrom(0, 0, Signals::sine(1, 2048, 1000.0, 44100.0, 0.25f), 0, 0, 2048);
        ring.addBlockFromAudioBuffer(block);
        visualizer->reAnalyze(30.0f);
    }
    saveSnapshot(visualizer->createComponentSnapshot(visualizer->getLocalBounds()),
                 "SpectrumVisualizer_1kHz_sine_over_noise");

    const auto points = pathPoints(Access::path(*visualizer));
    const auto highest =
        *std::min_element(points.begin(), points.end(), [](auto a, auto b) { return a.y < b.y; });
    // 1 kHz lies at ln(50)/ln(1000) of the width; its nearest bins are 990.5 and 1012 Hz.
    EXPECT_NEAR(highest.x, width * std::log(50.0f) / std::log(1000.0f), 1.0f);
    EXPECT_LT(highest.y, height * 0.2f) << "a sine of -12 dBFS stands well above the noise";
}

// The trace is filled and then outlined 2 px wide, with mitered joints and butt ends, in its colour;
// every bin is drawn, also where dozens of them crowd into one pixel column at high frequencies.
TEST_F(SpectrumVisualizerTest, DrawsTheWholeTraceFilledAndOutlinedTwoPixelsWide)
{
    struct Case
    {
        const char* what;
        std::function<juce::AudioBuffer<float>(int)> block;
        float scale;
    };
    const auto whiteNoise = [](int tick) { return Signals::noise(1, 2048, 0.5f, tick + 1); };
    const auto tone = [](int) { return Signals::sine(1, 2048, 7000.0, 48000.0, 0.5f); };
    const Case cases[] = {{"white noise", whiteNoise, 1.0f},
                          {"a 7 kHz tone", tone, 1.0f},
                          {"white noise at display scale 2", whiteNoise, 2.0f},
                          {"a 7 kHz tone at display scale 2", tone, 2.0f}};

    for (const auto& c : cases)
    {
        ring.clear();
        auto visualizer = makeVisualizer(48000.0f);
        for (int tick = 0; tick < 10; ++tick)
        {
            ring.addBlockFromAudioBuffer(c.block(tick));
            visualizer->reAnalyze(30.0f);
        }
        const auto drawn =
            drawAtScale(c.scale, [&](juce::Graphics& g) { visualizer->paintEntireComponent(g, false); });

        const auto drawnTheWholeWay = [&](const juce::Path& trace)
        {
            return drawAtScale(
                c.scale,
                [&](juce::Graphics& g)
                {
                    g.setColour(juce::Colour(0xff6575b6));
                    g.fillPath(trace);
                    g.strokePath(trace, {2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt});
                });
        };
        juce::Path samePoints;
        visualizer->createSpectrumPath(samePoints, visualizer->getLocalBounds().toFloat());
        const auto fromSamePoints = compare(drawn, drawnTheWholeWay(samePoints));
        EXPECT_EQ(fromSamePoints.any, 0)
            << c.what << ", drawn from the viewer's own points: " << fromSamePoints;

        // Points computed here in double precision lie within a few hundred-thousandths of a pixel of
        // the viewer's single-precision ones: an edge pixel's coverage may round one level apart.
        const auto fromOwnPoints =
            compare(drawn, drawnTheWholeWay(expectedTrace(Access::smoothed(*visualizer), 48000.0)));
        EXPECT_LE(fromOwnPoints.largest, 1)
            << c.what << ", drawn from points computed here: " << fromOwnPoints;
    }
}
