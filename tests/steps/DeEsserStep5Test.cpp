/*
 * Tests the frame-based de-esser step: which frequency bins its band holds, the steady cut of
 * sines inside and outside that band, the isolate mode, its one-frame latency, and output that
 * does not depend on the host's block sizes. The fixture owns the app state, a log of reported
 * latencies and the step, whose callback appends to that log. Each test sets parameters through
 * the app state, then calls prepare before run. Outputs are compared with the input shifted by the
 * 256-sample latency.
 */
#include "steps/DeEsserStep5.h"

#include "helpers/HostBlocks.h"
#include "helpers/RealtimeGuard.h"
#include "helpers/Signals.h"
#include "helpers/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;

double dbToGain(double db)
{
    return std::pow(10.0, db / 20.0);
}

/** The cut for full detection (level -0.1 dB): -50 x reduction x 0.999². */
double fullCutDb(double reduction)
{
    return -50.0 * reduction * 0.999 * 0.999;
}

class DeEsserStep5Test : public testing::Test
{
protected:
    TestAppState app;
    HostBlocks::LatencyLog latencies;
    // Declared after latencies, so the log exists before the step can report into it.
    DeEsserStep5 step{app.state, [this](int latency) { latencies.add(latency); }};

    void prepare(int maximumBlockSize, int numChannels = 2)
    {
        // The spec is the sample rate, the largest block size and the channel count.
        step.prepare({sampleRate, (juce::uint32)maximumBlockSize, (juce::uint32)numChannels});
    }

    juce::AudioBuffer<float> run(const juce::AudioBuffer<float>& input, const std::vector<int>& lengths)
    {
        juce::AudioBuffer<float> output(input);
        // A copy of the input is processed in place, cut into blocks whose sizes follow the given
        // lengths.
        HostBlocks::processInPlace(output, lengths,
                                   [this](juce::AudioBuffer<float>& block) { step.process(block); });
        return output;
    }

    // Reads the reduction monitor's target value, which is what the step last set, not a smoothed
    // value.
    float meter() const { return app.state.deEsserReductionMonitor->getTargetValue(); }
};

/** The step's delay: one 256-sample frame. */
constexpr int latency = 256;

/** Output over input level in dB across the last tenth of a second, the output a frame later. */
double steadyGainDb(const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)
{
    // A tenth of a second is 4800 samples at 48 kHz.
    const int length = (int)(sampleRate / 10);
    const int start = input.getNumSamples() - length;
    // The input window starts one latency earlier, so both RMS values cover the same audio.
    return 20.0 * std::log10(Signals::rms(output, 0, start, length) /
                             Signals::rms(input, 0, start - latency, length));
}
} // namespace

TEST(DeEsserStep5BandTest, BandHoldsTheBinsBetweenTheCrossovers)
{
    struct Case
    {
        // The bin width is the sample rate over the 256-sample frame, for example 48000 / 256 =
        // 187.5 Hz.
        float binWidthHz, leftHz, rightHz;
        int first, last; // -1, -1: no bin
    };
    for (const auto& c :
         {Case{44100.0f / 256, 7000, 14000, 41, 80}, Case{48000.0f / 256, 7000, 14000, 38, 73},
          Case{48000.0f / 256, 5000, 16000, 27, 84}, Case{48000.0f / 256, 9000, 9000, -1, -1}})
    {
        SCOPED_TRACE(c.binWidthHz);
        int first = -1, last = -1;
        // Bins 1 to 127 are scanned, that is, those below half the frame.
        for (int bin = 1; bin < 128; ++bin)
        {
            if (!DeEsserStep5::isBandBin(bin, c.binWidthHz, c.leftHz, c.rightHz))
                continue;
            // Every in-band bin must follow directly after the previous one.
            EXPECT_TRUE(last == -1 || last == bin - 1) << "the band is contiguous, bin " << bin;
            first = first == -1 ? bin : first;
            last = bin;
        }
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
}

TEST_F(DeEsserStep5Test, SteadySinesAreCutByTheirSibilance)
{
    struct Case
    {
        const char* name;
        double frequency;
        float amplitude, leftHz, rightHz, reduction;
        double gainDb, meter; // full detection: -50 x reduction x 0.999², meter 1 - 10^(gain / 20)
    };
    // For the most-reduction case: -50 x 0.28 x 0.998001 = -13.972014 dB, a factor of about
    // 0.2001701, so the meter reads 1 - 0.2001701 = 0.7998299.
    for (const auto& c :
         {Case{"10 kHz in the band, least reduction", 10000, 0.5f, 7000, 14000, 0.01f, -0.4990005, 0.0558305},
          Case{"10 kHz in the band, most reduction", 10000, 0.5f, 7000, 14000, 0.28f, -13.972014, 0.7998299},
          Case{"1 kHz below the band", 1000, 0.5f, 7000, 14000, 0.28f, 0.0, 0.0},
          Case{"10 kHz above a moved band", 10000, 0.5f, 5000, 9000, 0.28f, 0.0, 0.0},
          Case{"silence", 1000, 0.0f, 7000, 14000, 0.28f, 0.0, 0.0}})
    {
        SCOPED_TRACE(c.name);
        app.set("deEsserLeftCrossover", c.leftHz);
        app.set("deEsserRightCrossover", c.rightHz);
        app.set("deEsserReduction", c.reduction);
        // Prepared again for every case, with 256-sample blocks.
        prepare(256);
        const auto input =
            Signals::sine(2, HostBlocks::totalLength({256}, 94), c.frequency, sampleRate, c.amplitude);

        const auto output = run(input, {256});

        if (c.amplitude > 0.0f)
            // Once the 3 ms attack is over the gain is constant; float rounding only.
            EXPECT_NEAR(steadyGainDb(input, output), c.gainDb, 0.001);
        else
            EXPECT_EQ(Signals::rms(output, 0, 0, output.getNumSamples()), 0.0);
        // The meter gets the frame's target; single-precision rounding of the factor.
        EXPECT_NEAR(meter(), c.meter, 1e-5);
    }
}

TEST_F(DeEsserStep5Test, IsolateOutputsTheRemovedPartWithInvertedPolarity)
{
    // Isolation is on and the reduction is at its most.
    app.set("isolateDeEssed", 1.0f);
    app.set("deEsserReduction", 0.28f);

    for (const double frequency : {1000.0, 10000.0})
    {
        SCOPED_TRACE(frequency);
        prepare(256);
        const auto input = Signals::sine(2, HostBlocks::totalLength({256}, 94), frequency, sampleRate, 0.5f);

        const auto output = run(input, {256});

        // 10 kHz lies in the default band and gets the full cut, a factor of about 0.2 at
        // reduction 0.28, so the output is about -0.8 x the input. 1 kHz is not cut, which gives a
        // factor of 1 and a silent output.
        const double gain = frequency > 5000.0 ? dbToGain(fullCutDb(app.get("deEsserReduction"))) : 1.0;
        // Only the second half is checked, long after the attack has settled.
        for (int i = input.getNumSamples() / 2; i < input.getNumSamples(); ++i)
            // (gain - 1) x input in single precision on samples up to 0.5.
            ASSERT_NEAR(output.getSample(1, i), (gain - 1.0) * input.getSample(1, i - latency), 1e-6) << i;
    }
}

TEST_F(DeEsserStep5Test, LatencyIsOneFrameFromPreparationOnWhateverTheBlocks)
{
    struct Case
    {
        int maximumBlockSize;
        std::vector<int> lengths;
    };
    // The cases cover blocks smaller than, equal to and not dividing the 256-sample frame, mixed
    // lengths, and blocks longer than the prepared maximum (512 and 37 after preparing for 64).
    for (const auto& c : {Case{512, {128}}, Case{256, {256}}, Case{512, {100}}, Case{1024, {1018, 6, 1024}},
                          Case{64, {512, 1, 37}}})
    {
        SCOPED_TRACE(c.lengths.front());
        // Clearing the log means only this preparation's report is counted.
        latencies = {};
        prepare(c.maximumBlockSize);
        // Below the band nothing is cut, so the output is the input, delayed.
        const auto input = Signals::sine(2, HostBlocks::totalLength(c.lengths, 20), 1000.0, sampleRate, 0.5f);

        const auto output = run(input, c.lengths);

        EXPECT_EQ(latencies.all(), std::vector<int>{latency}) << "reported when prepared, never by a block";
        // The first 256 samples must be exactly zero, and every later sample must be exactly the
        // input from 256 samples before.
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_EQ(output.getSample(0, i), i < latency ? 0.0f : input.getSample(0, i - latency)) << i;
    }
}

// The frames fall on the same samples whatever the host's blocks, so the de-essed audio is too.
TEST_F(DeEsserStep5Test, OutputIsTheSameForEveryBlockPatternWithoutAllocating)
{
    app.set("isolateDeEssed", 1.0f);
    app.set("deEsserReduction", 0.28f);
    auto input = Signals::noise(2, 48000);
    // The 9 kHz sine on channel 0 gives the de-esser something in its band to cut.
    input.addFrom(0, 0, Signals::sine(1, 48000, 9000.0, sampleRate, 0.5f), 0, 0, 48000);

    prepare(256);
    // The reference uses uniform 256-sample blocks.
    const auto reference = run(input, {256});

    const std::vector<int> lengths{512, 100, 37, 512, 1, 300, 64, 256};
    // Preparing again with a larger maximum resets the run that the odd block pattern is checked
    // against.
    prepare(512);
    auto audio = input;
    int allocations = -1, locks = -1;
    {
        // The guard counts heap allocations and lock acquisitions made inside this scope.
        RealtimeGuard guard;
        HostBlocks::processInPlace(audio, lengths,
                                   [this](juce::AudioBuffer<float>& block) { step.process(block); });
        allocations = guard.allocations();
        locks = guard.locks();
    }

    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(locks, 0);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_EQ(audio.getSample(channel, i), reference.getSample(channel, i)) << channel << " " << i;
    // Two preparations give two reports, both 256.
    EXPECT_EQ(latencies.all(), (std::vector<int>{latency, latency}));
}

TEST_F(DeEsserStep5Test, AudioPassesUntouchedBeforePreparationAndWithUnpreparedChannels)
{
    // Three channels of a 10 kHz sine, well inside the band.
    const auto sibilant = Signals::sine(3, 512, 10000.0, sampleRate, 0.5f);
    auto beforePreparation = sibilant;
    step.process(beforePreparation);

    prepare(512, 2);
    auto threeChannels = sibilant;
    // Prepared for two channels, a three-channel block is expected to come back unchanged on all
    // three.
    step.process(threeChannels);

    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < 512; ++i)
        {
            ASSERT_EQ(beforePreparation.getSample(channel, i), sibilant.getSample(channel, i));
            ASSERT_EQ(threeChannels.getSample(channel, i), sibilant.getSample(channel, i));
        }
    // Only the single preparation reports a latency; the unprepared process call reports none.
    EXPECT_EQ(latencies.all(), std::vector<int>{latency});
}
