#include "steps/OptoCompressorStep.h"

#include "helpers/RealtimeGuard.h"
#include "helpers/Signals.h"
#include "helpers/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int rampSamples = 2400; // 0.05 s at 48 kHz

// The meter reads its clock once per report, so a clock that counts its readings counts the reports.
int clockReadings = 0;
double countingClock()
{
    return (double)++clockReadings;
}

double toDb(double gain)
{
    return 20.0 * std::log10(gain);
}

/** A steady level in dB through a 3:1 compressor above the threshold. */
double staticCurveDb(double levelDb, double thresholdDb)
{
    return levelDb <= thresholdDb ? levelDb : thresholdDb + (levelDb - thresholdDb) / 3.0;
}

/** A square wave of the given peak magnitude, changing sign every 50 samples. */
juce::AudioBuffer<float> square(int numChannels, int numSamples, float magnitude)
{
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample(channel, i, (i / 50) % 2 == 0 ? magnitude : -magnitude);
    return buffer;
}

class OptoCompressorStepTest : public testing::Test
{
protected:
    TestAppState app;
    OptoCompressorStep step{app.state};
    int readingsAtStart = 0;

    void SetUp() override
    {
        app.state.compressorGainMonitor =
            std::make_unique<ValueARMonitor<float>>(1.0f, 1500, 10, &countingClock);
        readingsAtStart = clockReadings;
    }

    int reports() const { return clockReadings - readingsAtStart; }

    void prepare(int numChannels = 2, int maximumBlockSize = 512)
    {
        step.prepare({sampleRate, (juce::uint32)maximumBlockSize, (juce::uint32)numChannels});
    }

    float lastReport() const { return app.state.compressorGainMonitor->getTargetValue(); }

    juce::AudioBuffer<float> render(const juce::AudioBuffer<float>& input, int blockSize)
    {
        return Signals::renderInBlocks(input, blockSize, [this](auto& block) { step.process(block); });
    }
};
} // namespace

TEST_F(OptoCompressorStepTest, AtZeroThresholdOnlyLimitsAndReportsNoReduction)
{
    app.set("compressorThreshold", 0.0f);
    prepare();
    const auto input = Signals::noise(2, 4800, 3.0f);

    bool everyReportIsUnity = true;
    const auto output = Signals::renderInBlocks(input, 32,
                                                [&](auto& block)
                                                {
                                                    step.process(block);
                                                    everyReportIsUnity =
                                                        everyReportIsUnity && lastReport() == 1.0f;
                                                });

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ(output.getSample(channel, i), juce::jlimit(-1.0f, 1.0f, input.getSample(channel, i)))
                << "after the limit no envelope exceeds a 0 dB threshold; sample " << i;

    EXPECT_TRUE(everyReportIsUnity);
}

TEST_F(OptoCompressorStepTest, ReportsOncePerSubBlockAndUnityForSilence)
{
    prepare();
    juce::AudioBuffer<float> silence(2, 100);
    silence.clear();

    step.process(silence);
    EXPECT_EQ(reports(), 4) << "100 samples are sub-blocks of 32, 32, 32 and 4";
    EXPECT_EQ(lastReport(), 1.0f);

    juce::AudioBuffer<float> noChannels(0, 100);
    step.process(noChannels);
    EXPECT_EQ(reports(), 8) << "a buffer without channels still runs through its sub-blocks";
    EXPECT_EQ(lastReport(), 1.0f);
}

// Steady square waves (constant peak magnitude), measured once the 10 ms attack has settled.
TEST_F(OptoCompressorStepTest, SteadyLevelsFollowTheThreeToOneCurve)
{
    struct Case
    {
        float thresholdDb, levelDb;
    };
    for (const auto [thresholdDb, levelDb] :
         {Case{-20, -30}, Case{-20, -10}, Case{-20, -3}, Case{-40, -6}, Case{-10, 0}, Case{-0.5f, -0.2f}})
    {
        app.set("compressorThreshold", thresholdDb);
        prepare();
        const auto level = juce::Decibels::decibelsToGain(levelDb);
        const auto output = render(square(2, 24000, level), 480);

        const double outDb = toDb(std::abs(output.getSample(1, 23999)));
        // Single-precision envelope and power law: well under a thousandth of a dB.
        EXPECT_NEAR(outDb, staticCurveDb(levelDb, thresholdDb), 1e-3)
            << "threshold " << thresholdDb << " dB, level " << levelDb << " dB";
        EXPECT_NEAR(toDb(lastReport()), staticCurveDb(levelDb, thresholdDb) - levelDb, 1e-3)
            << "the meter shows the reduction of the last sub-block";
    }
}

TEST_F(OptoCompressorStepTest, ThresholdGlidesOverRampAndEachSubBlockUsesTheValueAtItsEnd)
{
    prepare();
    render(Signals::constant(2, 48000, 1.0f), 512); // the envelope settles at full scale, nothing compressed

    app.set("compressorThreshold", -20.0f);
    const int blockSize = 100; // sub-blocks of 32, 32, 32, 4 restart at every block
    const auto output = render(Signals::constant(2, rampSamples + 400, 1.0f), blockSize);

    for (int i = 0; i < output.getNumSamples(); ++i)
    {
        const int blockStart = i - i % blockSize;
        const int subBlockEnd =
            std::min(blockStart + ((i - blockStart) / 32 + 1) * 32, blockStart + blockSize);
        const double thresholdDb = -20.0 * std::min(subBlockEnd, rampSamples) / rampSamples;
        // With the envelope at 1 the 3:1 curve gives 2/3 of the threshold in dB.
        const double expectedDb = thresholdDb * 2.0 / 3.0;
        // The glide accumulates float steps: a few millionths of a dB.
        ASSERT_NEAR(toDb(output.getSample(0, i)), expectedDb, 1e-4) << "sample " << i;
    }
}

TEST_F(OptoCompressorStepTest, OutputGainRampsLinearlyAcrossSubBlocksAndBlocks)
{
    prepare();
    app.set("compressorOutputGain", 6.0f);
    const auto output = render(Signals::constant(2, rampSamples + 200, 0.5f), 100);
    const double target = std::pow(10.0, 6.0 / 20.0);

    for (int i = 0; i < output.getNumSamples(); ++i)
    {
        const double factor = 1.0 + (target - 1.0) * std::min(i, rampSamples) / rampSamples;
        // Float steps added up over a whole ramp: a few parts per million.
        ASSERT_NEAR(output.getSample(1, i), 0.5 * factor, 1e-5) << "sample " << i;
    }
}

TEST_F(OptoCompressorStepTest, PrepareStartsAtTheCurrentValuesWithoutGlide)
{
    app.set("compressorThreshold", -20.0f);
    app.set("compressorOutputGain", 6.0f);
    prepare();
    const auto output = render(Signals::constant(1, 512, 0.5f), 512);

    // A peak detector rising from silence toward a constant input, in double precision.
    const double attack = std::exp(-2.0 * juce::MathConstants<double>::pi * 1000.0 / (sampleRate * 10.0));
    const double threshold = 0.1, makeUp = std::pow(10.0, 6.0 / 20.0);
    double envelope = 0.0;

    for (int i = 0; i < 512; ++i)
    {
        envelope = 0.5 + attack * (envelope - 0.5);
        const double gain = envelope < threshold ? 1.0 : std::pow(envelope / threshold, 1.0 / 3.0 - 1.0);
        // Float envelope against the double model: relative error around 1e-6.
        ASSERT_NEAR(output.getSample(0, i), 0.5 * gain * makeUp, 1e-5) << "sample " << i;
    }
}

TEST_F(OptoCompressorStepTest, ReportIgnoresTheOutputGain)
{
    app.set("compressorOutputGain", -20.0f);
    prepare();
    const auto output = render(Signals::constant(2, 64, 0.5f), 64);

    EXPECT_EQ(lastReport(), 1.0f);
    EXPECT_NEAR(output.getSample(0, 63), 0.05f, 1e-7f) << "-20 dB is a factor of 0.1";
}

TEST_F(OptoCompressorStepTest, LeavesUnpreparedChannelsAndUnpreparedStepAlone)
{
    auto buffer = Signals::constant(2, 64, 2.0f);
    step.process(buffer);
    EXPECT_EQ(buffer.getSample(0, 10), 2.0f) << "before prepare nothing is processed";
    EXPECT_EQ(reports(), 0);

    prepare(1);
    step.process(buffer);
    EXPECT_EQ(buffer.getSample(0, 10), 1.0f);
    EXPECT_EQ(buffer.getSample(1, 10), 2.0f) << "a channel beyond the prepared count is untouched";
}

TEST_F(OptoCompressorStepTest, ProcessNeitherAllocatesNorLocksWhileGliding)
{
    prepare(2, 256);
    const auto input = Signals::noise(2, 256, 0.9f);
    auto buffer = input;
    int allocations = -1, locks = -1;

    for (int block = 0; block < 40; ++block)
    {
        if (block % 10 == 0)
        {
            app.set("compressorThreshold", block % 20 == 0 ? -30.0f : -5.0f);
            app.set("compressorOutputGain", block % 20 == 0 ? 10.0f : -3.0f);
        }
        buffer.makeCopyOf(input, true);

        RealtimeGuard guard;
        step.process(buffer);
        allocations = std::max(allocations, guard.allocations());
        locks = std::max(locks, guard.locks());
    }

    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(locks, 0);
}

TEST_F(OptoCompressorStepTest, BurstsFollowAPeakDetectorModelAcrossShortSubBlocks)
{
    app.set("compressorThreshold", -20.0f);
    prepare();
    // Bursts of full scale and silence-like lows: both the attack and the release are exercised, and
    // blocks of 100 end every block on a 4-sample sub-block.
    juce::AudioBuffer<float> input(2, 4800);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample(channel, i,
                            ((i / (channel == 0 ? 700 : 450)) % 2 == 0 ? 0.9f : 0.02f) * (i % 2 ? 1 : -1));
    const auto output = render(input, 100);

    const double attack = std::exp(-2.0 * juce::MathConstants<double>::pi * 1000.0 / (sampleRate * 10.0));
    const double release = std::exp(-2.0 * juce::MathConstants<double>::pi * 1000.0 / (sampleRate * 60.0));

    for (int channel = 0; channel < 2; ++channel)
    {
        double envelope = 0.0;

        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const double x = input.getSample(channel, i);
            envelope = std::abs(x) + (std::abs(x) > envelope ? attack : release) * (envelope - std::abs(x));
            const double expected = x * std::pow(std::max(envelope / 0.1, 1.0), 1.0 / 3.0 - 1.0);
            // A float envelope against the double model: a few parts per million.
            ASSERT_NEAR(output.getSample(channel, i), expected, 1e-5 * std::abs(expected) + 1e-9)
                << "channel " << channel << ", sample " << i;
        }
    }
}

// A bad sample anywhere in a block, also among the last few that a vector loop leaves to scalar code,
// must not reach the detector: once the input is finite again, so is the output.
TEST_F(OptoCompressorStepTest, RecoversFromANonFiniteSampleAtAnyPositionOfABlock)
{
    app.set("compressorThreshold", -20.0f);
    const float badValues[] = {std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()};
    for (const float bad : badValues)
        for (const int position : {0, 5, 511, 512, 513, 514})
        {
            prepare(2, 515);
            auto input = Signals::noise(2, 515 * 4, 0.5f);
            input.setSample(1, position, bad);
            const auto output = render(input, 515);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 515; i < output.getNumSamples(); ++i)
                    ASSERT_TRUE(std::isfinite(output.getSample(channel, i)))
                        << "bad " << bad << " at " << position << ", channel " << channel << " sample " << i;
        }
}
