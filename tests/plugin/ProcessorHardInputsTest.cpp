#include "core/ParameterIds.h"
#include "helpers/ProcessorParameters.h"
#include "helpers/Signals.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
constexpr float largestFloat = std::numeric_limits<float>::max();
constexpr int deEsserFrame = 256;
constexpr double longestRampSeconds = 0.05;

/** Renders `input` in blocks of `blockSize`, calling `beforeBlock(start)` ahead of each block. */
juce::AudioBuffer<float> render(Processor& processor, const juce::AudioBuffer<float>& input, int blockSize,
                                const std::function<void(int)>& beforeBlock = {})
{
    juce::MidiBuffer midi;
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

/** The index of the last sample (over all channels) that is NaN or infinite, or -1. */
int lastNonFinite(const juce::AudioBuffer<float>& audio)
{
    int last = -1;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (!std::isfinite(audio.getSample(channel, i)))
                last = std::max(last, i);
    return last;
}

float peak(const juce::AudioBuffer<float>& audio)
{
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

        auto input = Signals::noise(2, c.blockSize * (int)(1.5 * c.rate / c.blockSize), 0.3f, 5);
        const int burstEnd = c.blockSize * (10 + c.burstLength / c.blockSize);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = burstEnd - c.burstLength; i < burstEnd; ++i)
                input.setSample(channel, i, c.bad);

        const auto output = render(processor, input, c.blockSize);

        EXPECT_LT(lastNonFinite(output), burstEnd + recoveryBound(processor, c.rate));
        const int lastQuarter = output.getNumSamples() * 3 / 4;
        EXPECT_GT(Signals::rms(output, 0, lastQuarter, output.getNumSamples() - lastQuarter), 0.01)
            << "audio flows again";
        expectFiniteMonitorsAndRings(processor);
    }
}

TEST(ProcessorHardInputsTest, OrderSwitchesUnderHugeInputKeepTheOutputAsBoundedAsWithoutSwitches)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 128;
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
        processor.prepareToPlay(48000.0, 128);
        processor.prepareToPlay(c.rate, c.preparedBlockSize);

        const auto input = Signals::noise(c.channelsPerBlock, 128 * 64, 0.25f, 11);
        const auto output = render(processor, input, 128);

        EXPECT_EQ(Signals::delayByCrossCorrelation(input, output, 1024), processor.getLatencySamples());
    }
}

TEST(ProcessorHardInputsTest, RatesThatMakeNoSenseLeaveTheViewsRateAlone)
{
    Processor processor;
    processor.prepareToPlay(48000.0, 128);
    for (const double rate : {(double)INFINITY, (double)NAN, 1.0e300, -48000.0, 0.0})
    {
        SCOPED_TRACE(rate);
        processor.prepareToPlay(rate, 128);
        EXPECT_EQ(processor.getAppState().inputLastBuffer->getSampleRate(), 48000.0f);
        EXPECT_EQ(processor.getAppState().outputLastBuffer->getSampleRate(), 48000.0f);
    }
}
