/*
 * Checks that parameter values no parameter can hold never reach the processed audio or the saved
 * state. In the race test, one thread processes a continuous sine while two threads write random,
 * often out-of-range, normalised values and the main thread saves and checks the state for two
 * seconds; the defaults must then play cleanly. The parameterised test writes NaN or ±1e30
 * straight into the tree's raw storage for one block. It does this for every table entry under
 * each of the six orders, with analog on and off, and requires finite output in that block and the
 * second after.
 */
#include "core/ParameterIds.h"
#include "core/ParameterTable.h"
#include "helpers/MessageLoop.h"
#include "helpers/ProcessorParameters.h"
#include "helpers/SavedState.h"
#include "helpers/Signals.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <tuple>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

/** A 0.4 sine, continued block after block. */
class SineSource
{
public:
    // position persists across calls, so consecutive blocks continue the 440 Hz phase without a
    // jump. The same value goes to every channel.
    void fill(juce::AudioBuffer<float>& block)
    {
        for (int i = 0; i < block.getNumSamples(); ++i, ++position)
        {
            const auto value =
                0.4f * (float)std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 * position / rate);
            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                block.setSample(channel, i, value);
        }
    }

private:
    long long position = 0;
};

/** Processes `blocks` blocks of the sine; returns how many output samples were NaN or infinite. */
long long processSine(Processor& processor, SineSource& source, int blocks)
{
    // One two-channel buffer is reused, and fill overwrites it completely each block.
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    long long nonFinite = 0;
    for (int k = 0; k < blocks; ++k)
    {
        source.fill(block);
        processor.processBlock(block, midi);
        // This counts blocks, not samples: a block counts once if lastNonFinite finds any
        // non-finite sample in it.
        nonFinite += Signals::lastNonFinite(block) >= 0 ? 1 : 0;
    }
    return nonFinite;
}

/** Sets random parameters to random values, a third of them ones no parameter can hold, until stopped. */
void setHostileValues(Processor& processor, unsigned seed, const std::atomic<bool>& stop)
{
    // Four of these are non-finite, and the other four lie outside the normalised 0 to 1 range
    // that setValueNotifyingHost takes.
    const float hostile[] = {NAN, INFINITY, -INFINITY, 2.0f, -1.0f, 1.0e30f, -1.0e30f};
    const auto parameters = processor.getParameters();
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> normalised(0.0f, 1.0f);
    while (!stop.load())
    {
        auto* parameter = parameters[(int)(random() % (unsigned)parameters.size())];
        // When random() % 3 == 0 a hostile value is used; otherwise a value is drawn in range.
        // That takes up to three draws per write.
        parameter->setValueNotifyingHost(random() % 3 == 0 ? hostile[random() % std::size(hostile)]
                                                           : normalised(random));
    }
}
} // namespace

// A host's automation and a control moved by hand set parameters from two threads at once, while the
// audio runs and the host saves the project.
TEST(ProcessorTreeValuesRaceTest, HostileValuesFromTwoThreadsNeverReachTheAudioOrTheSavedState)
{
    Processor processor;
    processor.prepareToPlay(rate, blockSize);

    std::atomic<bool> stop{false};
    std::atomic<long long> nonFiniteBlocks{0}, blocks{0};
    // The thread processes one block per loop, so stop is seen within a block of being set.
    std::thread audio(
        [&]
        {
            SineSource source;
            while (!stop.load())
            {
                nonFiniteBlocks += processSine(processor, source, 1);
                ++blocks;
            }
        });
    // The two writers run the same loop with seeds 1 and 2, so their sequences differ.
    std::thread automation(setHostileValues, std::ref(processor), 1u, std::cref(stop));
    std::thread hand(setHostileValues, std::ref(processor), 2u, std::cref(stop));

    int saves = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The loop saves until two seconds pass or any expectation fails, and every number in each
    // save must be in bounds.
    while (std::chrono::steady_clock::now() < end && !testing::Test::HasFailure())
    {
        juce::MemoryBlock saved;
        processor.getStateInformation(saved);
        SavedState::expectOnlyNumbersInBounds(saved);
        ++saves;
        MessageLoop::dispatchPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // All three thread loops poll stop, so setting it before the joins lets each of them finish.
    stop = true;
    for (auto* thread : {&audio, &automation, &hand})
        thread->join();

    EXPECT_EQ(nonFiniteBlocks.load(), 0) << "of " << blocks.load() << " blocks";
    // With 2 ms sleeps over two seconds, more than 10 saves shows the saving was not starved.
    EXPECT_GT(saves, 10);

    // Resetting every parameter to its default shows the race left no state the audio cannot
    // leave: 100 blocks must then be finite.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost(parameter->getDefaultValue());
    SineSource source;
    EXPECT_EQ(processSine(processor, source, 100), 0) << "blocks with the defaults back";
}

namespace
{
struct OrderAndAnalog : testing::TestWithParam<std::tuple<int, bool>>
{
};
} // namespace

// Whatever the tree's storage holds for a block, the steps read a value the parameter can hold, so no
// step takes a state it cannot leave.
TEST_P(OrderAndAnalog, AValueNoParameterHoldsInTheTreeForOneBlockNeverReachesTheAudio)
{
    // Range(0, 6) and Bool() give 12 instances, each order 0 to 5 with analog off and on.
    const auto [order, analog] = GetParam();
    for (const auto& entry : ParameterTable::entries())
        for (const float stored : {NAN, 1.0e30f, -1.0e30f})
        {
            SCOPED_TRACE(testing::Message() << entry.id << " stored as " << stored);
            Processor processor;
            engageEverything(processor);
            setParameter(processor, ParameterIds::dspOrderSelector, (float)order);
            setParameter(processor, ParameterIds::analogEnabled, analog ? 1.0f : 0.0f);
            processor.prepareToPlay(rate, blockSize);
            SineSource source;
            // Twenty warm-up blocks let the steps settle before the bad value is written.
            processSine(processor, source, 20);

            // Storing into the atomic the tree holds skips the parameter's range, unlike
            // setParameter.
            auto* value = processor.getAppState().parameters.getRawParameterValue(entry.id);
            const float kept = value->load();
            value->store(stored);
            EXPECT_EQ(processSine(processor, source, 1), 0) << "in that block";
            value->store(kept);
            // rate / blockSize is 187.5, truncated to 187 blocks, about one second.
            EXPECT_EQ(processSine(processor, source, (int)(rate / blockSize)), 0) << "in the second after it";
        }
}

INSTANTIATE_TEST_SUITE_P(ProcessorTreeValuesTest, OrderAndAnalog,
                         testing::Combine(testing::Range(0, 6), testing::Bool()));
