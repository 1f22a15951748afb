/*
 * Checks the level meter's readings and the default behaviour of the processing-step base class.
 * The meter tests feed blocks through read and then query getLevel, getPeak or lastBlockWithin; as
 * these tests expect, each read replaces the previous reading, and reset brings the level back to
 * zero. The step tests use a subclass that only inherits the constructors and makes reportLatency
 * public, so they exercise the base class's fallback process overloads and its optional latency
 * callback.
 */
#include "helpers/Signals.h"
#include "steps/AudioProcessingStep.h"
#include "steps/LevelMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
TEST(LevelMeterTest, ReadsTheLoudestChannelRmsAndSkipsNaNChannels)
{
    LevelMeter meter;
    juce::AudioBuffer<float> block(2, 100);
    block.clear();
    // Channel 0 stays silent while channel 1 alternates between +1 and -1, an RMS of exactly 1;
    // the meter reports the louder channel, 1.
    for (int i = 0; i < 100; ++i)
        block.setSample(1, i, i % 2 == 0 ? 1.0f : -1.0f);
    meter.read(block);
    EXPECT_FLOAT_EQ(meter.getLevel(), 1.0f) << "full-scale square beside a silent channel";

    // 48000 samples of 1 kHz at 48 kHz hold exactly 1000 periods, so the RMS is 1/sqrt(2), about
    // 0.7071, up to float rounding.
    meter.read(Signals::sine(1, 48000, 1000.0, 48000.0));
    EXPECT_NEAR(meter.getLevel(), std::sqrt(0.5), 1.0e-6) << "full-scale sine over whole periods";

    for (int i = 0; i < 100; ++i)
    {
        // Channel 0 is all NaN and channel 1 is a constant 0.5; the NaN channel is skipped, which
        // leaves 0.5.
        block.setSample(0, i, std::numeric_limits<float>::quiet_NaN());
        block.setSample(1, i, 0.5f);
    }
    meter.read(block);
    EXPECT_FLOAT_EQ(meter.getLevel(), 0.5f);

    meter.reset();
    EXPECT_EQ(meter.getLevel(), 0.0f);
}

TEST(LevelMeterTest, ClearedOrEmptyBlocksReadAsZero)
{
    LevelMeter meter;
    juce::AudioBuffer<float> block(2, 64);
    // One block has no channels and the other has no samples. The noise read before each one sets
    // a nonzero level, so reading zero afterwards shows that the empty block replaced that level.
    for (const auto& empty : {juce::AudioBuffer<float>(0, 64), juce::AudioBuffer<float>(2, 0)})
    {
        meter.read(Signals::noise(1, 64));
        meter.read(empty);
        EXPECT_EQ(meter.getLevel(), 0.0f);
    }

    // Stale samples behind the cleared flag are not read.
    block.clear();
    juce::FloatVectorOperations::fill(block.getArrayOfWritePointers()[0], 1.0f, 64);
    block.clear();
    meter.read(Signals::noise(1, 64));
    meter.read(block);
    EXPECT_EQ(meter.getLevel(), 0.0f);
}

// The pipeline tells loud input from ordinary input by the peak: a block full of samples just inside
// a bound is within it, one sample just outside is not.
TEST(LevelMeterTest, ReadsTheBlocksPeakExactly)
{
    // A loudSample of 0 leaves the noise as it is; any other value is written into channel 1 at
    // sample 300.
    struct Case
    {
        const char* what;
        float loudSample, peak;
        bool withinOne;
    };
    const Case cases[] = {{"noise just inside", 0.0f, 0.999f, true},
                          {"one sample just outside", -1.001f, 1.001f, false},
                          {"one sample not a number", NAN, INFINITY, false},
                          {"one infinite sample", INFINITY, INFINITY, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto block = Signals::noise(2, 512, 0.9f, 3);
        // Channel 0 sample 100 is set to 0.999, the peak expected when no louder sample is added.
        block.setSample(0, 100, 0.999f);
        if (c.loudSample != 0.0f)
            block.setSample(1, 300, c.loudSample);
        LevelMeter meter;
        meter.read(block);
        EXPECT_EQ(meter.getPeak(), c.peak);
        // Within 1 holds for a peak of 0.999 but fails for 1.001 and for an infinite peak; a NaN
        // sample is expected to read as an infinite peak.
        EXPECT_EQ(meter.lastBlockWithin(1.0f), c.withinOne);
    }
}

TEST(LevelMeterTest, ABlockOfBadSamplesLeavesNothingForTheNextReading)
{
    const auto ordinary = Signals::noise(2, 512, 0.5f, 5);
    LevelMeter fresh;
    fresh.read(ordinary);

    // 1.0e30 is finite, but its square exceeds the float range.
    for (const float bad : {NAN, INFINITY, -INFINITY, 1.0e30f})
    {
        SCOPED_TRACE(bad);
        auto block = Signals::noise(2, 512, 0.5f, 4);
        block.setSample(0, 0, bad);
        block.setSample(1, 511, bad);
        LevelMeter meter;
        meter.read(block);
        meter.read(ordinary);
        // Both readings must match exactly those of a meter that has only ever seen the ordinary
        // block.
        EXPECT_EQ(meter.getLevel(), fresh.getLevel());
        EXPECT_EQ(meter.getPeak(), fresh.getPeak());
    }
}

// Inheriting the constructors allows a step with or without a latency callback.
class PlainStep : public AudioProcessingStep
{
public:
    using AudioProcessingStep::AudioProcessingStep;
    using AudioProcessingStep::reportLatency;
};

TEST(AudioProcessingStepTest, DefaultInPlaceProcessLogsAndLeavesTheBuffer)
{
    PlainStep step;
    const auto input = Signals::noise(2, 32);
    auto block = input;

    // The exact message, trailing newline included, is compared.
    testing::internal::CaptureStderr();
    step.process(block);
    const auto logged = testing::internal::GetCapturedStderr();

    EXPECT_EQ(logged, "This processing step does not support in-place processing\n");
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(block.getSample(1, i), input.getSample(1, i));
    EXPECT_EQ(step.getTailLengthSeconds(), 0.0);
}

TEST(AudioProcessingStepTest, DefaultTwoBufferProcessLogsAndWritesNothing)
{
    PlainStep step;
    const auto input = Signals::noise(1, 32);
    juce::AudioBuffer<float> output(1, 32);
    output.clear();

    testing::internal::CaptureStderr();
    step.process(input, output);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "This processing step does not support separate input/output processing\n");
    // The cleared flag is still set, so the step never asked for write access to the output.
    EXPECT_TRUE(output.hasBeenCleared());
}

TEST(AudioProcessingStepTest, ReportLatencyCallsTheCallbackOnlyWhenThereIsOne)
{
    PlainStep silent;
    // No callback was given, so reportLatency has to check for one before calling it.
    silent.reportLatency(12); // must not throw std::bad_function_call

    int reported = -1;
    PlainStep reporting([&reported](int samples) { reported = samples; });
    reporting.reportLatency(64);
    EXPECT_EQ(reported, 64);
}
} // namespace
