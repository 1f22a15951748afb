/*
 * Tests the pipeline that runs the processing steps in one of several selectable orders, by
 * comparing it with a hand-built set of the same steps. Each order's label in dspOrderValues names
 * stages separated by ">"; stepsNamedBy maps these to step ids, sequenceForOrder must give the
 * same ids, and StepsByHand runs those steps followed by saturation and gain. The fixture owns the
 * app state, the pipeline and every latency the pipeline reports. The other tests cover reading
 * the order from raw parameter values, which rates and channel counts enable processing, latency
 * reporting, the bypass delay, the level meters, untouched audio, non-finite input and the tail
 * length.
 */
#include "steps/DspPipeline.h"
#include "core/DspOrderValuesParameter.h"
#include "helpers/HostBlocks.h"
#include "helpers/Signals.h"
#include "helpers/TestProcessor.h"
#include "steps/BellStep.h"
#include "steps/DeEsserStep5.h"
#include "steps/GainStep.h"
#include "steps/HighShelfStep.h"
#include "steps/LowCutFilterStep.h"
#include "steps/OptoCompressorStep.h"
#include "steps/SaturationStep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace
{
using Id = DspPipeline::StepId;

/** The steps an order's label names, such as "Comp > EQ > De-esser"; an unknown stage fails the test. */
std::vector<Id> stepsNamedBy(const juce::String& label)
{
    // "EQ" expands to three steps in a fixed order, so "Comp > EQ > De-esser" gives compressor,
    // lowCut, bell, highShelf, deEsser.
    const std::map<juce::String, std::vector<Id>> stages{{"Comp", {Id::compressor}},
                                                         {"EQ", {Id::lowCut, Id::bell, Id::highShelf}},
                                                         {"De-esser", {Id::deEsser}}};
    std::vector<Id> steps;
    // Splits at ">" with no quote characters; trim drops the spaces around each stage name.
    for (const auto& stage : juce::StringArray::fromTokens(label, ">", ""))
    {
        const auto found = stages.find(stage.trim());
        // An unknown stage records a failure and parsing goes on, so every bad stage in a label is
        // reported.
        if (found == stages.end())
            ADD_FAILURE() << "unknown stage \"" << stage << "\" in " << label;
        else
            steps.insert(steps.end(), found->second.begin(), found->second.end());
    }
    return steps;
}

/** The seven steps run by hand in the order an order's label names, with nothing done at a switch. */
struct StepsByHand
{
    LowCutFilterStep lowCut;
    BellStep bell;
    HighShelfStep highShelf;
    OptoCompressorStep compressor;
    DeEsserStep5 deEsser;
    SaturationStep saturation;
    GainStep gain;

    // The de-esser and saturation take a latency callback, which is ignored here.
    StepsByHand(AppState& state, const juce::dsp::ProcessSpec& spec)
        : lowCut(state)
        , bell(state)
        , highShelf(state)
        , compressor(state)
        , deEsser(state, [](int) {})
        , saturation(state, [](int) {})
        , gain(state)
    {
        // All seven steps are prepared with the same spec, as the pipeline would prepare them.
        for (auto* each : std::initializer_list<AudioProcessingStep*>{&lowCut, &bell, &highShelf, &compressor,
                                                                      &deEsser, &saturation, &gain})
            each->prepare(spec);
    }

    void process(juce::AudioBuffer<float>& block, int order)
    {
        // Whatever the order, saturation and gain always run last.
        for (auto id : stepsNamedBy(dspOrderValues[order]))
            step(id).process(block);
        saturation.process(block);
        gain.process(block);
    }

    AudioProcessingStep& step(Id id)
    {
        switch (id)
        {
        case Id::compressor:
            return compressor;
        case Id::lowCut:
            return lowCut;
        case Id::bell:
            return bell;
        case Id::highShelf:
            return highShelf;
        case Id::deEsser:
            // The de-esser case leaves the switch and reaches the final return, so every path
            // returns a step.
            break;
        }
        return deEsser;
    }
};

class DspPipelineTest : public testing::Test
{
protected:
    TestAppState fixture;
    std::vector<int> latencyReports;
    // Declared after latencyReports, so the vector exists before any report can arrive.
    DspPipeline pipeline{fixture.state, [this](int samples) { latencyReports.push_back(samples); }};

    /** The pipeline's total latency, as the latest report. */
    int latency() const { return latencyReports.empty() ? -1 : latencyReports.back(); }

    /** Position of the largest magnitude of channel 0. */
    static int peakPosition(const juce::AudioBuffer<float>& buffer)
    {
        // Only a strictly larger magnitude replaces the best, so ties keep the earlier position.
        int best = 0;
        for (int i = 1; i < buffer.getNumSamples(); ++i)
            if (std::abs(buffer.getSample(0, i)) > std::abs(buffer.getSample(0, best)))
                best = i;
        return best;
    }
};
} // namespace

TEST_F(DspPipelineTest, EachOrderRunsTheStepsItsLabelNamesAndNoTwoAlike)
{
    std::set<std::vector<Id>> distinct;
    for (int order = 0; order < (int)std::size(dspOrderValues); ++order)
    {
        const auto& sequence = DspPipeline::sequenceForOrder(order);
        const std::vector<Id> steps(sequence.begin(), sequence.end());
        EXPECT_EQ(steps, stepsNamedBy(dspOrderValues[order])) << dspOrderValues[order];
        distinct.insert(steps);
    }
    // The set only grows by unique sequences, so reaching the number of labels means no two orders
    // share a sequence.
    EXPECT_EQ(distinct.size(), std::size(dspOrderValues));
}

TEST_F(DspPipelineTest, RawOrderValuesTruncateAndFallBackToZero)
{
    // 5.7 truncates to 5; -0.5, 6 (past the largest order these cases accept), -1 and NaN all give
    // 0.
    const std::pair<float, int> cases[] = {{0.0f, 0},  {2.0f, 2}, {5.0f, 5},  {5.7f, 5},
                                           {-0.5f, 0}, {6.0f, 0}, {-1.0f, 0}, {NAN, 0}};
    for (const auto& [raw, order] : cases)
        EXPECT_EQ(DspPipeline::orderIndexFromRawValue(raw), order) << raw;
}

TEST_F(DspPipelineTest, ProcessesOnlyAtSensibleFullRatesWithInputChannels)
{
    struct Case
    {
        double rate;
        int channels;
        bool enabled;
    };
    // The accepted range runs from 44100 Hz (44099.9 is refused) up to at least 768 kHz, while
    // 1e12 Hz, non-finite rates and zero channels are refused.
    for (const auto& c :
         {Case{44100.0, 1, true}, Case{768000.0, 2, true}, Case{44099.9, 2, false}, Case{48000.0, 0, false},
          Case{NAN, 2, false}, Case{INFINITY, 2, false}, Case{-INFINITY, 2, false}, Case{1.0e12, 2, false}})
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        TestAppState state;
        std::vector<int> reports;
        DspPipeline fresh(state.state, [&](int samples) { reports.push_back(samples); });
        // A valid first preparation means the second one has to switch processing off again, not
        // merely leave it off.
        fresh.prepare(48000.0, 512, 2);
        fresh.prepare(c.rate, 512, c.channels);
        if (c.enabled)
            EXPECT_GT(reports.back(), 0);
        else
            EXPECT_EQ(reports.back(), 0) << "audio that passes undelayed has no latency";

        const auto input = Signals::noise(1, 512);
        auto buffer = input;
        fresh.process(buffer);
        // Only sample 100 is compared; an enabled pipeline delays and processes the audio, so that
        // sample changes.
        const bool changed = buffer.getSample(0, 100) != input.getSample(0, 100);
        EXPECT_EQ(changed, c.enabled);
    }
}

// Hosts read the latency when a roll or an export starts and align the track by it: one value, the
// same for every block size, told once per preparation and never while audio runs.
TEST_F(DspPipelineTest, ReportsOneLatencyWhenPreparedThatNoBlockChanges)
{
    std::set<int> totals;
    for (int blockSize : {64, 128, 256, 1000, 1024})
    {
        SCOPED_TRACE(blockSize);
        latencyReports.clear();
        pipeline.prepare(48000.0, blockSize, 2);
        // Exactly one report for each preparation.
        ASSERT_EQ(latencyReports.size(), 1u);
        EXPECT_GT(latency(), 256) << "a de-esser frame, and the oversampler's own";
        totals.insert(latency());

        auto audio = Signals::noise(2, 20000);
        // The blocks are shorter than, equal to and far longer (4096) than the prepared size, and
        // none of them may trigger a report.
        HostBlocks::processInPlace(audio, {blockSize - 6, 6, 1, 100, 37, 4096},
                                   [this](juce::AudioBuffer<float>& block) { pipeline.process(block); });
        EXPECT_EQ(latencyReports.size(), 1u);
    }
    // Every block size must give the same total.
    EXPECT_EQ(totals.size(), 1u);
}

TEST_F(DspPipelineTest, BypassDelaysByExactlyTheReportedLatency)
{
    for (int blockSize : {1, 64, 512})
    {
        SCOPED_TRACE(blockSize);
        latencyReports.clear();
        pipeline.prepare(48000.0, blockSize, 2);
        const int reported = latency();
        ASSERT_GT(reported, 0);

        // A unit impulse at sample 10 on both channels.
        const auto input = Signals::impulse(2, 4096, 10);
        const auto output =
            Signals::renderInBlocks(input, blockSize, [&](auto& block) { pipeline.processBypassed(block); });
        EXPECT_EQ(peakPosition(output), 10 + reported);
        // The peak lands at 10 plus the reported latency and keeps its value of 1, so bypass only
        // delays the audio.
        EXPECT_FLOAT_EQ(output.getSample(0, 10 + reported), 1.0f);
    }
}

TEST_F(DspPipelineTest, FeedsTheLevelMonitorsAndRestsThemOnEmptyBlocks)
{
    pipeline.prepare(48000.0, 512, 2);
    auto buffer = Signals::sine(2, 512, 1000.0, 48000.0, 0.5f);
    pipeline.process(buffer);

    // A 0.5 sine has an RMS of 0.354; the block holds whole cycles to within a small fraction.
    EXPECT_NEAR(fixture.state.inputLevelMonitor->getTargetValue(), 0.5f / std::sqrt(2.0f), 0.005f);
    // The output is only checked for being above zero, since the steps change its level.
    EXPECT_GT(fixture.state.outputLevelMonitor->getTargetValue(), 0.0f);

    juce::AudioBuffer<float> empty(2, 0);
    // An empty block sets both meters to zero.
    pipeline.process(empty);
    EXPECT_EQ(fixture.state.inputLevelMonitor->getTargetValue(), 0.0f);
    EXPECT_EQ(fixture.state.outputLevelMonitor->getTargetValue(), 0.0f);
}

TEST_F(DspPipelineTest, LeavesAudioUntouchedBeforePreparationAndForExtraChannels)
{
    const auto input = Signals::noise(4, 256);
    auto buffer = input;
    // Before preparation, neither processing nor bypass touches the four channels.
    pipeline.process(buffer);
    pipeline.processBypassed(buffer);

    // Prepared for two channels, a four-channel buffer is expected to pass through unchanged.
    pipeline.prepare(48000.0, 256, 2);
    pipeline.process(buffer);
    pipeline.processBypassed(buffer);

    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(buffer.getSample(c, i), input.getSample(c, i));
}

TEST_F(DspPipelineTest, FewerChannelsThanPreparedGetTheSameLatency)
{
    for (int blockSize : {128, 100})
    {
        SCOPED_TRACE(blockSize);
        pipeline.prepare(48000.0, blockSize, 2);
        // A mono impulse through a pipeline prepared for stereo; block size 100 does not divide
        // the 256-sample de-esser frame.
        const auto input = Signals::impulse(1, 4096, 1000);
        const auto output =
            Signals::renderInBlocks(input, blockSize, [&](auto& block) { pipeline.process(block); });
        // The delay matches the latency reported for the stereo preparation.
        EXPECT_EQ(peakPosition(output), 1000 + latency());
    }
}

TEST_F(DspPipelineTest, NonFiniteInputNeverReachesTheMetersOrSticks)
{
    pipeline.prepare(48000.0, 128, 2);
    for (const float bad : {NAN, INFINITY, -INFINITY})
    {
        SCOPED_TRACE(bad);
        auto buffer = Signals::noise(2, 128, 0.5f);
        // The last sample of channel 1 is non-finite.
        buffer.setSample(1, 127, bad);
        // The same prepared pipeline takes each bad value in turn, so a value that stuck would
        // also show in the next reading.
        pipeline.process(buffer);
        EXPECT_TRUE(std::isfinite(fixture.state.inputLevelMonitor->getTargetValue()));
        EXPECT_TRUE(std::isfinite(fixture.state.outputLevelMonitor->getTargetValue()));
        EXPECT_NEAR(fixture.state.inputLevelMonitor->getTargetValue(), 0.5f / std::sqrt(3.0f), 0.05f)
            << "the bad sample counts as silence; the rest is uniform noise of RMS 0.29";
    }
}

TEST_F(DspPipelineTest, TailIsTheLongestStepTail)
{
    EXPECT_DOUBLE_EQ(pipeline.getTailLengthSeconds(), 0.35);
}

// Switching the order with ordinary audio, whose every state a signal within the compressor's clip
// could have left, leaves each step's state as it is: the output is that of the steps run by hand in
// the new order from where they stood.
TEST_F(DspPipelineTest, OrdinaryAudioThroughAnOrderSwitchKeepsEveryStepsState)
{
    // Values chosen so that every step audibly changes the signal.
    const std::pair<const char*, float> audible[] = {{"lowCutFrequency", 120.0f},
                                                     {"lowCutSlope", 2.0f},
                                                     {"bellFrequency", 3000.0f},
                                                     {"bellGain", 4.0f},
                                                     {"bellQ", 1.0f},
                                                     {"highShelfFrequency", 10000.0f},
                                                     {"highShelfGain", 2.0f},
                                                     {"compressorThreshold", -24.0f},
                                                     {"compressorOutputGain", 6.0f},
                                                     {"deEsserReduction", 0.2f},
                                                     {"analogEnabled", 1.0f},
                                                     {"outputLevel", -2.0f}};
    for (const auto& [id, value] : audible)
        fixture.set(id, value);

    constexpr int blockSize = 256, switchAt = 40 * blockSize;
    const auto input = Signals::noise(2, 80 * blockSize, 0.4f, 12);
    // Each pair is an order before the switch and an order after it.
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{5, 0}, {4, 1}, {2, 3}, {5, 2}, {0, 5}})
    {
        SCOPED_TRACE(testing::Message() << from << " to " << to);
        // Set before prepare so the pipeline starts in the from order.
        fixture.set("dspOrderSelector", (float)from);
        pipeline.prepare(48000.0, blockSize, 2);
        // A separate state with the same values gives the hand-run steps the same parameters
        // without sharing any state with the pipeline.
        TestAppState byHandState;
        for (const auto& [id, value] : audible)
            byHandState.set(id, value);
        // A new set of steps for each pair, so each comparison starts fresh.
        StepsByHand byHand(byHandState.state, {48000.0, (juce::uint32)blockSize, 2});

        int start = 0;
        const auto output = Signals::renderInBlocks(input, blockSize,
                                                    [&](juce::AudioBuffer<float>& block)
                                                    {
                                                        // The order is set before every block; the switch
                                                        // lands on block 40, at sample 10240.
                                                        fixture.set("dspOrderSelector",
                                                                    (float)(start < switchAt ? from : to));
                                                        pipeline.process(block);
                                                        start += blockSize;
                                                    });
        // The counter is reset so the hand-run render switches on the same block.
        start = 0;
        const auto expected = Signals::renderInBlocks(input, blockSize,
                                                      [&](juce::AudioBuffer<float>& block)
                                                      {
                                                          byHand.process(block, start < switchAt ? from : to);
                                                          start += blockSize;
                                                      });

        // Exact equality: the switch must add no crossfade, reset or delay of its own.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < output.getNumSamples(); ++i)
                ASSERT_EQ(output.getSample(channel, i), expected.getSample(channel, i))
                    << channel << ", " << i;
    }
}
