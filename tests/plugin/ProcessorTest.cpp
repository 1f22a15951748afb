/*
 * Tests the plugin processor through its host-facing API: its name, MIDI flags, tail and buses,
 * its single program, which bus layouts it accepts, the lifecycle lines it writes to stderr, the
 * input and output sample rings in its app state, bypass, latency notices to listeners, and that
 * processBlock neither allocates nor locks after a first block. Each test builds its own Processor
 * and calls prepareToPlay before processing. Audio comes from Signals, and parameters are written
 * through setParameter.
 */
#include "plugin/Processor.h"
#include "core/ParameterIds.h"
#include "helpers/ProcessorParameters.h"
#include "helpers/RealtimeGuard.h"
#include "helpers/Signals.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

// Adds the sets in the order given, so an empty vector leaves that side with no buses, as the "no
// buses at all" case needs.
Layout layout(std::vector<juce::AudioChannelSet> inputs, std::vector<juce::AudioChannelSet> outputs)
{
    Layout result;
    for (auto& set : inputs)
        result.inputBuses.add(set);
    for (auto& set : outputs)
        result.outputBuses.add(set);
    return result;
}

/** Counts the latency changes the processor announces to its host. */
struct LatencyListener : juce::AudioProcessorListener
{
    int latencyChanges = 0;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    // Only notices whose details flag a latency change are counted; every other change adds zero.
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        latencyChanges += details.latencyChanged ? 1 : 0;
    }
};

} // namespace

TEST(ProcessorTest, DescribesItselfToTheHost)
{
    Processor processor;
    EXPECT_EQ(processor.getName(), "Quorlane");
    EXPECT_FALSE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    EXPECT_FALSE(processor.isMidiEffect());
    EXPECT_DOUBLE_EQ(processor.getTailLengthSeconds(), 0.35);

    ASSERT_EQ(processor.getBusCount(true), 1);
    ASSERT_EQ(processor.getBusCount(false), 1);
    EXPECT_EQ(processor.getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(processor.getBus(false, 0)->getName(), "Output");
    EXPECT_EQ(processor.getBus(true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ(processor.getBus(false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
}

TEST(ProcessorTest, HasOneProgramNamedByItsIndex)
{
    Processor processor;
    // The request for program 3 is ignored, because with a single program the current index stays
    // 0.
    processor.setCurrentProgram(3);
    EXPECT_EQ(processor.getNumPrograms(), 1);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(0), "Program 0");
    // Names are built from whatever index is passed, negative ones included, with no range check.
    EXPECT_EQ(processor.getProgramName(-3), "Program -3");
}

TEST(ProcessorTest, AcceptsLayoutsWithMatchingInputsAndOutputs)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* what;
        Layout layout;
        bool accepted;
    };
    // Taken together, the cases accept a layout whenever inputs and outputs match bus for bus,
    // including both disabled and no buses at all. They reject any difference in set or in bus
    // count.
    const Case cases[] = {
        {"mono in, mono out", layout({Set::mono()}, {Set::mono()}), true},
        {"stereo in, mono out", layout({Set::stereo()}, {Set::mono()}), false},
        {"both disabled", layout({Set::disabled()}, {Set::disabled()}), true},
        {"no buses at all", layout({}, {}), true},
        {"disabled in, stereo out", layout({Set::disabled()}, {Set::stereo()}), false},
        {"stereo in, two stereo outs", layout({Set::stereo()}, {Set::stereo(), Set::stereo()}), false},
        {"two 5.1 in, two 5.1 out",
         layout({Set::create5point1(), Set::create5point1()}, {Set::create5point1(), Set::create5point1()}),
         true},
    };

    Processor processor;
    for (const auto& c : cases)
        EXPECT_EQ(processor.isBusesLayoutSupported(c.layout), c.accepted) << c.what;
}

TEST(ProcessorTest, LogsItsLifecycle)
{
    testing::internal::CaptureStderr();
    {
        // The inner scope destroys the processor before the capture ends. The expected log stops
        // at releaseResources, so destruction must write nothing.
        Processor processor;
        processor.prepareToPlay(44100.0, 512);
        processor.releaseResources();
    }
    const std::string log = testing::internal::GetCapturedStderr();

    // The channel count is 2 from the default stereo input bus, and the rate is printed with one
    // decimal.
    const std::string expected = "Plugin instance created\n"
                                 "prepareToPlay called with sampleRate: 44100.0 and samplesPerBlock: 512 and "
                                 "numInputChannels: 2\n"
                                 "prepareToPlay completed successfully\n"
                                 "releaseResources called\n";
    EXPECT_EQ(log, expected);
}

TEST(ProcessorTest, RingsRecordInputBeforeAndOutputAfterProcessing)
{
    Processor processor;
    processor.prepareToPlay(48000.0, 256);
    // Each ring takes its sample rate from prepareToPlay and stores it as a float.
    EXPECT_EQ(processor.getAppState().inputLastBuffer->getSampleRate(), 48000.0f);
    EXPECT_EQ(processor.getAppState().outputLastBuffer->getSampleRate(), 48000.0f);

    setParameter(processor, "outputLevel", -6.0f);
    juce::MidiBuffer midi;
    const auto input = Signals::sine(2, 256, 1000.0, 48000.0, 0.5f);
    // 40 blocks of 256 give 10240 samples, well past the 2048 read back and past the latency. Each
    // block starts from a fresh copy of the sine, so processing never compounds.
    for (int block = 0; block < 40; ++block)
    {
        auto buffer = input;
        processor.processBlock(buffer, midi);
    }

    std::vector<float> in(2048), out(2048);
    ASSERT_TRUE(processor.getAppState().inputLastBuffer->copyLatestSamples(in.data()));
    ASSERT_TRUE(processor.getAppState().outputLastBuffer->copyLatestSamples(out.data()));
    const auto peak = [](const std::vector<float>& v)
    { return juce::FloatVectorOperations::findMaximum(v.data(), (int)v.size()); };
    EXPECT_NEAR(peak(in), 0.5f, 1e-3f);
    // -6 dB output level; the other steps are transparent for a 1 kHz tone at their defaults, within 0.2 dB.
    EXPECT_NEAR(peak(out), 0.5f * 0.501187f, 0.5f * 0.501187f * 0.03f);
}

TEST(ProcessorTest, LowSampleRatePassesAudioUnchanged)
{
    Processor processor;
    // At 22050 Hz the block must come back bit for bit, so the comparison below is exact.
    processor.prepareToPlay(22050.0, 512);
    EXPECT_EQ(processor.getAppState().outputLastBuffer->getSampleRate(), 22050.0f);

    const auto input = Signals::noise(2, 512);
    auto buffer = input;
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);

    // ASSERT_EQ stops at the first differing sample instead of reporting all 1024.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(buffer.getSample(c, i), input.getSample(c, i));
}

TEST(ProcessorTest, TellsTheHostOnlyOfRealLatencyChanges)
{
    Processor processor;
    LatencyListener listener;
    processor.addListener(&listener);

    processor.prepareToPlay(48000.0, 512);
    const int latency = processor.getLatencySamples();
    EXPECT_GT(latency, 256) << "a de-esser frame, and the oversampler's own";
    // Although more than one step adds latency, the first prepare must announce exactly one
    // change.
    EXPECT_EQ(listener.latencyChanges, 1) << "one value, not the steps' partial sums";

    // A smaller block at the same rate gives the same latency and therefore no new notice.
    processor.prepareToPlay(48000.0, 64);
    EXPECT_EQ(listener.latencyChanges, 1);
    EXPECT_EQ(processor.getLatencySamples(), latency);

    // The listener is declared after the processor and so is destroyed first; it is unregistered
    // before that happens.
    processor.removeListener(&listener);
}

TEST(ProcessorTest, BypassClearsBothRings)
{
    Processor processor;
    processor.prepareToPlay(44100.0, 512);
    juce::MidiBuffer midi;
    auto buffer = Signals::noise(2, 512);
    // One normal block first fills both rings with noise, so zeros afterwards can only come from
    // the bypass.
    processor.processBlock(buffer, midi);

    buffer = Signals::noise(2, 512);
    processor.processBlockBypassed(buffer, midi);

    // The buffer is prefilled with 1.0, so a copy that wrote nothing could not pass the zero
    // check.
    std::vector<float> samples(2048, 1.0f);
    for (auto* ring :
         {processor.getAppState().inputLastBuffer.get(), processor.getAppState().outputLastBuffer.get()})
    {
        ASSERT_TRUE(ring->copyLatestSamples(samples.data()));
        // A min and max of zero means all 2048 copied samples are zero.
        EXPECT_EQ(juce::FloatVectorOperations::findMinAndMax(samples.data(), 2048),
                  juce::Range<float>(0.0f, 0.0f));
    }
}

TEST(ProcessorTest, AudioThreadNeitherAllocatesNorLocksOnceWarmedUp)
{
    for (int blockSize : {64, 512})
    {
        SCOPED_TRACE(blockSize);
        Processor processor;
        processor.prepareToPlay(48000.0, blockSize);
        juce::MidiBuffer midi;
        auto buffer = Signals::noise(2, blockSize);
        processor.processBlock(buffer, midi); // the first block settles the latency

        // These totals add up each block's RealtimeGuard counts over all 200 blocks.
        int allocations = 0, locks = 0;
        for (int block = 0; block < 200; ++block)
        {
            // Parameters move between blocks, as host automation does, so every ramp runs.
            setParameter(processor, "analogEnabled", (float)((block / 20) % 2));
            // The threshold and bell gain flip every block, so their ramps restart each time.
            setParameter(processor, "compressorThreshold", block % 2 == 0 ? -30.0f : -5.0f);
            setParameter(processor, "lowCutSlope", (float)(block % 3));
            setParameter(processor, "bellGain", block % 2 == 0 ? 6.0f : -6.0f);
            // The order steps through all six values, 0 to 5, one per block.
            setParameter(processor, "dspOrderSelector", (float)(block % 6));
            setParameter(processor, "isolateDeEssed", (float)((block / 7) % 2));

            buffer = Signals::noise(2, blockSize, 0.5f, block);
            if (block % 10 == 4) // what a misbehaving plug-in upstream hands over, cleaned on the way in
                buffer.setSample(block % 2, blockSize - 1, block % 20 == 4 ? NAN : 1.0e30f);
            // The guard is created after the parameter writes and the buffer fill, so only the
            // processing call is counted.
            RealtimeGuard guard;
            // Blocks 9, 19, 29… take the bypass path, so it is checked under the same guard.
            if (block % 10 == 9)
                processor.processBlockBypassed(buffer, midi);
            else
                processor.processBlock(buffer, midi);
            allocations += guard.allocations();
            locks += guard.locks();
        }

        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(locks, 0);
    }
}
