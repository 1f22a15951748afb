/*
 * Drives Processor with NaN, infinities, huge samples, bad parameter values, odd preparations,
 * order switches and irregular block sizes. It checks that output becomes finite again within a
 * bound, that meters, rings and saved state stay finite and in range, and that the measured delay
 * equals the reported latency. It also checks that peaks around order switches stay within what
 * the compressor's clip allows. The local render counts each block's start for a per-block
 * callback. peakOfSmallBlockRender drives blocks by hand so their lengths can vary.
 */
#include "core/ParameterIds.h"
#include "core/ParameterTable.h"
#include "helpers/ProcessorParameters.h"
#include "helpers/SavedState.h"
#include "helpers/Signals.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace
{
constexpr float largestFloat = std::numeric_limits<float>::max();
// These two feed recoveryBound. At 48 kHz the ramp adds ceil(0.05 × 48000) = 2400 samples to the
// latency and the 256-sample frame.
constexpr int deEsserFrame = 256;
constexpr double longestRampSeconds = 0.05;

/** Renders `input` in blocks of `blockSize`, calling `beforeBlock(start)` ahead of each block. */
juce::AudioBuffer<float> render(Processor& processor, const juce::AudioBuffer<float>& input, int blockSize,
                                const std::function<void(int)>& beforeBlock = {})
{
    juce::MidiBuffer midi;
    // start is captured by reference and advanced after each block by that block's own length.
    // beforeBlock therefore gets the input index of the block's first sample, and a shorter final
    // block is handled too.
    int start = 0;
    return Signals::renderInBlocks(input, blockSize,
                                   [&](juce::AudioBuffer<float>& block)
                                   {
                                       if (beforeBlock)
                                           beforeBlock(start);
                                       processor.processBlock(block, midi);
                                       start += block.getNumSamples();
                                   });
}

float peak(const juce::AudioBuffer<float>& audio)
{
    // Starting at 0 makes an empty or silent buffer report a peak of 0.
    float result = 0.0f;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        result = std::max(result, audio.getMagnitude(channel, 0, audio.getNumSamples()));
    return result;
}

/** Every meter and analysis ring the editor reads holds finite values only. */
void expectFiniteMonitorsAndRings(Processor& processor)
{
    auto& state = processor.getAppState();
    for (auto* monitor : {state.inputLevelMonitor.get(), state.outputLevelMonitor.get(),
                          state.compressorGainMonitor.get(), state.deEsserReductionMonitor.get()})
        EXPECT_TRUE(std::isfinite(monitor->getValue()));

    for (auto* ring : {state.inputLastBuffer.get(), state.outputLastBuffer.get()})
    {
        // Each ring is copied at its full size. ASSERT here returns from this helper only, not
        // from the calling test.
        std::vector<float> samples((size_t)ring->getSize());
        ASSERT_TRUE(ring->copyLatestSamples(samples.data()));
        for (const float sample : samples)
            ASSERT_TRUE(std::isfinite(sample));
    }
}

/** How soon after finite input returns the output must be finite: latency, a frame, the longest ramp. */
int recoveryBound(const Processor& processor, double rate)
{
    return processor.getLatencySamples() + deEsserFrame + (int)std::ceil(longestRampSeconds * rate);
}

void setEveryParameterToItsDefault(Processor& processor)
{
    // getDefaultValue is normalised, which matches what setValueNotifyingHost takes.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost(parameter->getDefaultValue());
}

void expectOnlyNumbersInRange(Processor& processor)
{
    juce::MemoryBlock saved;
    processor.getStateInformation(saved);
    SavedState::expectOnlyNumbersInBounds(saved);
}

/**
    Runs `input` through a fresh processor at the defaults (Analog as given), prepared for blocks of at
    most 32, in the blocks `lengthOf(start)` gives, with `beforeBlock(start)` ahead of each; returns
    the output's peak.
*/
float peakOfSmallBlockRender(const juce::AudioBuffer<float>& input, bool analog,
                             const std::function<int(int)>& lengthOf,
                             const std::function<void(Processor&, int)>& beforeBlock)
{
    // Each call builds a fresh processor and sets Analog before preparing it. lengthOf must return
    // between 1 and 32: 0 would never advance start, and more would exceed the prepared block
    // size.
    Processor processor;
    setParameter(processor, ParameterIds::analogEnabled, analog ? 1.0f : 0.0f);
    processor.prepareToPlay(48000.0, 32);
    auto audio = input;
    juce::MidiBuffer midi;
    float result = 0.0f;
    for (int start = 0; start < audio.getNumSamples();)
    {
        // The clamp keeps the last block inside the input when lengthOf asks for more than
        // remains.
        const int length = std::min(lengthOf(start), audio.getNumSamples() - start);
        beforeBlock(processor, start);
        // The block aliases the copy's two channels from start, so processing writes in place. The
        // peak is then read from both channels of that block.
        juce::AudioBuffer<float> block(audio.getArrayOfWritePointers(), 2, start, length);
        processor.processBlock(block, midi);
        result = std::max({result, block.getMagnitude(0, 0, length), block.getMagnitude(1, 0, length)});
        start += length;
    }
    return result;
}
} // namespace

TEST(ProcessorHardInputsTest, OutputIsFiniteAgainSoonAfterNonFiniteOrHugeInput)
{
    struct Case
    {
        double rate;
        int blockSize, order;
        float bad;
        int burstLength; // the burst ends on the last sample of a block
    };
    const Case cases[] = {
        {48000.0, 515, 5, NAN, 1},
        {48000.0, 515, 0, INFINITY, 1},
        {44100.0, 127, 3, -INFINITY, 1},
        {48000.0, 128, 1, NAN, 300},
        {96000.0, 512, 2, largestFloat, 9600},
        {48000.0, 64, 4, -largestFloat, 4800},
        {44100.0, 256, 5, largestFloat, 4410},
        {48000.0, 480, 2, NAN, 2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, blocks of " << c.blockSize << ", order " << c.order
                                        << ", " << c.burstLength << " x " << c.bad);
        Processor processor;
        engageEverything(processor);
        setParameter(processor, ParameterIds::dspOrderSelector, (float)c.order);
        processor.prepareToPlay(c.rate, c.blockSize);

        // The input is a whole number of blocks of about 1.5 s. For 48 kHz and 515 it is 139
        // blocks, or 71585 samples.
        auto input = Signals::noise(2, c.blockSize * (int)(1.5 * c.rate / c.blockSize), 0.3f, 5);
        // The burst ends on a block boundary at least ten blocks in. For blocks of 128 and a burst
        // of 300: 300/128 = 2, so the end is 12 × 128 = 1536 and the bad samples are 1236 to 1535.
        const int burstEnd = c.blockSize * (10 + c.burstLength / c.blockSize);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = burstEnd - c.burstLength; i < burstEnd; ++i)
                input.setSample(channel, i, c.bad);

        const auto output = render(processor, input, c.blockSize);

        // The last non-finite output sample must come before the burst's end plus latency, one
        // de-esser frame and the longest ramp.
        EXPECT_LT(Signals::lastNonFinite(output), burstEnd + recoveryBound(processor, c.rate));
        const int lastQuarter = output.getNumSamples() * 3 / 4;
        // RMS over the last quarter shows that the signal path was not left muted.
        EXPECT_GT(Signals::rms(output, 0, lastQuarter, output.getNumSamples() - lastQuarter), 0.01)
            << "audio flows again";
        expectFiniteMonitorsAndRings(processor);
    }
}

TEST(ProcessorHardInputsTest, OrderSwitchesUnderHugeInputKeepTheOutputAsBoundedAsWithoutSwitches)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 128;
    // Noise at 1e6 makes every stage ahead of the clip see huge material. The switch happens at
    // block 40 of 80.
    const auto input = Signals::noise(2, 80 * blockSize, 1.0e6f, 8);

    const auto renderSwitching = [&](int from, int to)
    {
        Processor processor;
        setParameter(processor, ParameterIds::analogEnabled, 1.0f);
        setParameter(processor, ParameterIds::dspOrderSelector, (float)from);
        processor.prepareToPlay(rate, blockSize);
        return peak(render(processor, input, blockSize,
                           [&](int start)
                           {
                               if (start == 40 * blockSize)
                                   setParameter(processor, ParameterIds::dspOrderSelector, (float)to);
                           }));
    };

    float withoutSwitches = 0.0f;
    // The baseline is the largest peak over all six orders with no switch at all.
    for (int order = 0; order < 6; ++order)
        withoutSwitches = std::max(withoutSwitches, renderSwitching(order, order));
    ASSERT_LT(withoutSwitches, 4.0f) << "the compressor's clip bounds what the Analog stage gets";

    // An order switch is a discontinuity of its own; what it may not do is let material that never passed
    // the compressor's clip reach the Analog stage, whose square term would amplify it.
    for (int from = 0; from < 6; ++from)
        for (int to = 0; to < 6; ++to)
            EXPECT_LE(renderSwitching(from, to), 1.1f * withoutSwitches) << from << " to " << to;
}

TEST(ProcessorHardInputsTest, ReportedLatencyIsTheDelayTheAudioHas)
{
    struct Case
    {
        const char* what;
        double rate;
        int preparedBlockSize, channelsPerBlock;
    };
    const Case cases[] = {
        {"a maximum block size of 0", 48000.0, 0, 2},
        {"mono blocks after a stereo preparation", 48000.0, 128, 1},
        {"a rate too low to process, after one that processes", 22050.0, 128, 2},
        {"a rate that makes no sense, after one that processes", INFINITY, 128, 2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Processor processor;
        setParameter(processor, ParameterIds::analogEnabled, 1.0f);
        // Every case first prepares normally at 48 kHz and 128, so the odd preparation that
        // follows must replace it consistently.
        processor.prepareToPlay(48000.0, 128);
        processor.prepareToPlay(c.rate, c.preparedBlockSize);

        const auto input = Signals::noise(c.channelsPerBlock, 128 * 64, 0.25f, 11);
        // This render does not prepare, so blocks of 128 run under whatever the odd preparation
        // left. In the mono case the input has one channel.
        const auto output = render(processor, input, 128);

        EXPECT_EQ(Signals::delayByCrossCorrelation(input, output, 1024), processor.getLatencySamples());
    }
}

TEST(ProcessorHardInputsTest, RatesThatMakeNoSenseLeaveTheViewsRateAlone)
{
    Processor processor;
    processor.prepareToPlay(48000.0, 128);
    // The bad rates are applied one after another without a valid preparation between them, so
    // each one must leave the earlier 48 kHz rate in place.
    for (const double rate : {(double)INFINITY, (double)NAN, 1.0e300, -48000.0, 0.0})
    {
        SCOPED_TRACE(rate);
        processor.prepareToPlay(rate, 128);
        EXPECT_EQ(processor.getAppState().inputLastBuffer->getSampleRate(), 48000.0f);
        EXPECT_EQ(processor.getAppState().outputLastBuffer->getSampleRate(), 48000.0f);
    }
}

// A host may hand a parameter anything: automation curves gone wrong, a wrapper passing the host's
// NaN through. Each parameter, each such value, with an order switch while it is set (the switch
// moves steps behind the compressor, which once let a poisoned state through for good).
TEST(ProcessorHardInputsTest, BadParameterValuesNeverReachTheAudioOrTheSavedState)
{
    const float badValues[] = {NAN, INFINITY, -INFINITY, 1.0e30f, -1.0e30f};
    // A quarter second of noise at 0.6, or 12000 samples.
    const auto input = Signals::noise(2, 48000 / 4, 0.6f, 3);

    for (const auto& entry : ParameterTable::entries())
        for (const float bad : badValues)
        {
            SCOPED_TRACE(testing::Message() << entry.id << " set to " << bad);
            Processor processor;
            engageEverything(processor);
            processor.prepareToPlay(48000.0, 512);
            // One render first fills the DSP state with audio, so the bad value lands on a running
            // strip.
            render(processor, input, 512);

            // The bad value goes straight into the normalised setter, bypassing convertTo0to1.
            processor.getAppState().parameters.getParameter(entry.id)->setValueNotifyingHost(bad);
            EXPECT_TRUE(std::isfinite(getParameter(processor, entry.id)));
            // The order switch is skipped when the order selector is itself under test, since
            // setting it would overwrite the bad value.
            if (std::strcmp(entry.id, ParameterIds::dspOrderSelector) != 0)
                setParameter(processor, ParameterIds::dspOrderSelector, 3.0f);
            // -1 means no non-finite sample anywhere in this render.
            EXPECT_EQ(Signals::lastNonFinite(render(processor, input, 512)), -1) << "while set";
            expectOnlyNumbersInRange(processor);

            // Going back to the defaults must recover fully. That means finite output and an RMS
            // above 0.1 over the whole render.
            setEveryParameterToItsDefault(processor);
            const auto after = render(processor, input, 512);
            EXPECT_EQ(Signals::lastNonFinite(after), -1) << "with the defaults back";
            EXPECT_GT(Signals::rms(after, 0, 0, after.getNumSamples()), 0.1) << "audio flows";
        }
}

// Material that entered a step ahead of the compressor and leaves behind it after an order switch
// must not escape the compressor's clip, whatever the host's blocks: at the defaults what leaves the
// strip stays within what the Analog stage and the output level make of a signal within -1 .. 1.
TEST(ProcessorHardInputsTest, LoudInputAroundOrderSwitchesStaysWithinWhatTheClipAllows)
{
    constexpr float boundAtDefaults = 4.0f;
    // The switch falls on the start of block 100 of 32-sample blocks.
    constexpr int switchAt = 32 * 100;

    struct Switches
    {
        const char* name;
        int order, thenOrder; // from the default order (5) to `order` for one block, then to `thenOrder`
    };
    const Switches switches[] = {{"the de-esser ahead of the compressor for one block", 2, 5},
                                 {"the equaliser behind the compressor", 0, 0},
                                 {"everything around", 4, 1}};
    // Lengths other than 32 after the switch shift every later block off the 32-sample grid.
    const int lengthsAfterTheSwitch[] = {32, 1, 7, 13, 31};

    for (const float loud : {1.0e6f, 10.0f})
        for (const bool analog : {false, true})
            for (const auto& each : switches)
                for (int burstOffset = 0; burstOffset < 320; burstOffset += 29)
                    for (const int oddLength : lengthsAfterTheSwitch)
                    {
                        SCOPED_TRACE(testing::Message()
                                     << "+-" << loud << (analog ? ", Analog on, " : ", Analog off, ")
                                     << each.name << ", burst at " << burstOffset << ", then a block of "
                                     << oddLength);
                        auto input = Signals::noise(2, switchAt + 4800, 0.1f, 4);
                        // The 28-sample alternating burst starts 288 samples before the switch at
                        // offset 0. At offset 290 it starts 2 samples after the switch, so the
                        // twelve offsets sweep it from well ahead of the switch to just past it.
                        for (int channel = 0; channel < 2; ++channel)
                            for (int i = switchAt - 288 + burstOffset; i < switchAt - 260 + burstOffset; ++i)
                                input.setSample(channel, i, i % 2 == 0 ? loud : -loud);

                        const float peak = peakOfSmallBlockRender(
                            input, analog, [&](int start) { return start == switchAt + 32 ? oddLength : 32; },
                            [&](Processor& processor, int start)
                            {
                                // One block runs under each.order and then thenOrder takes over.
                                // For {0, 0} the second set keeps the same order.
                                if (start == switchAt)
                                    setParameter(processor, ParameterIds::dspOrderSelector,
                                                 (float)each.order);
                                if (start == switchAt + 32)
                                    setParameter(processor, ParameterIds::dspOrderSelector,
                                                 (float)each.thenOrder);
                            });

                        EXPECT_LE(peak, boundAtDefaults);
                    }
}

// The same with loud bursts of any size, steady or not, switches at random and blocks of any length.
TEST(ProcessorHardInputsTest, RandomLoudInputSwitchesAndBlocksStayWithinWhatTheClipAllows)
{
    const int seeds =
        std::max(8, juce::SystemStats::getEnvironmentVariable("QUORLANE_SOAK_SEEDS", "0").getIntValue());
    for (int seed = 1; seed <= seeds; ++seed)
        for (const bool analog : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (analog ? ", Analog on" : ", Analog off"));
            // One Random per seed drives the bursts, the block lengths and the switches in a fixed
            // sequence, so a seed reproduces the same run.
            juce::Random random(seed);
            auto input = Signals::noise(2, 48000 * 2, 0.3f, seed);
            for (int burst = 0; burst < 40; ++burst)
            {
                // Loudness is spread evenly in dB from 1 to 1e6.
                const float loudness = std::pow(10.0f, 6.0f * random.nextFloat());
                // Starts below size - 600 and lengths of 1 to 600 keep each burst inside the
                // input.
                const int start = random.nextInt(input.getNumSamples() - 600),
                          length = 1 + random.nextInt(600);
                const bool steady = random.nextBool();
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = start; i < start + length; ++i)
                        input.setSample(channel, i,
                                        loudness * (steady ? 1.0f : input.getSample(channel, i) / 0.3f));
            }

            const float peak = peakOfSmallBlockRender(
                input, analog, [&](int) { return 1 + random.nextInt(32); },
                [&](Processor& processor, int)
                {
                    // About one block in twenty switches to a random order from 0 to 5.
                    if (random.nextInt(20) == 0)
                        setParameter(processor, ParameterIds::dspOrderSelector, (float)random.nextInt(6));
                });

            EXPECT_LE(peak, 4.0f) << "the bound at the defaults";
        }
}
