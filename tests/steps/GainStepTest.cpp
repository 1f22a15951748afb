/*
 * Tests GainStep, which scales blocks by the "outputLevel" state value in decibels. The first
 * block takes the level at once, a later change ramps linearly across one block and then holds,
 * and empty or cleared blocks are left untouched. The step also must not allocate or lock while
 * the level moves. Blocks of ones are fed in, so each output sample equals the gain applied to it.
 */
#include "steps/GainStep.h"
#include "helpers/RealtimeGuard.h"
#include "helpers/Signals.h"
#include "helpers/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class GainStepTest : public testing::Test
{
protected:
    TestAppState app;
    // A single step is kept per test, so its previous gain carries from one appliedGains call to
    // the next.
    GainStep step{app.state};

    // Runs one block at the given level; returns the factor applied to each sample of channel 0.
    std::vector<double> appliedGains(float levelDb, int numSamples, int numChannels = 1)
    {
        app.set("outputLevel", levelDb);
        juce::AudioBuffer<float> ones(numChannels, numSamples);
        for (int channel = 0; channel < numChannels; ++channel)
            juce::FloatVectorOperations::fill(ones.getWritePointer(channel), 1.0f, numSamples);
        step.process(ones);
        for (int channel = 1; channel < numChannels; ++channel)
            for (int i = 0; i < numSamples; ++i)
                EXPECT_EQ(ones.getSample(channel, i), ones.getSample(0, i))
                    << "every channel gets the same ramp";
        std::vector<double> gains;
        for (int i = 0; i < numSamples; ++i)
            gains.push_back(ones.getSample(0, i));
        return gains;
    }

    // A ramp from `from` toward `to` over n samples: sample k gets from + k (to - from) / n.
    static void expectRamp(const std::vector<double>& gains, double from, double to)
    {
        const double n = (double)gains.size();
        // The expected start is rounded to float because the step's gain is single precision.
        EXPECT_EQ(gains[0], (double)(float)from) << "sample 0 gets the previous gain exactly";
        for (size_t k = 0; k < gains.size(); ++k)
            // k single-precision additions of the increment drift by at most about k x 2^-24 x 2.
            ASSERT_NEAR(gains[k], from + (double)k * (to - from) / n, 1.0e-7 * (double)(k + 1))
                << "sample " << k;
    }
};

// Audio starts at its level: a clip processed in one block (as Audacity does) would otherwise be a
// fade from silence from end to end.
TEST_F(GainStepTest, FirstBlockTakesTheLevelWithoutAFadeAndZeroDecibelsIsBitExact)
{
    for (float levelDb : {0.0f, -6.0f, 6.0f})
    {
        SCOPED_TRACE(levelDb);
        // A fresh step has no previous gain, so nothing should ramp in its first block.
        GainStep fresh{app.state};
        app.set("outputLevel", levelDb);
        const auto input = Signals::noise(2, 8192);
        auto block = input;

        fresh.process(block);

        // The level as a linear factor: -6 dB gives about 0.501 and +6 dB about 1.995.
        const float gain = (float)std::pow(10.0, levelDb / 20.0);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < block.getNumSamples(); ++i)
                ASSERT_NEAR(block.getSample(channel, i), input.getSample(channel, i) * gain,
                            1.0e-6f * std::abs(input.getSample(channel, i)))
                    << "the level in single precision, sample " << i;
        // 0 dB is a factor of exactly 1.0f, so the output must equal the input bit for bit.
        if (levelDb == 0.0f)
        {
            for (int i = 0; i < block.getNumSamples(); ++i)
                ASSERT_EQ(block.getSample(0, i), input.getSample(0, i));
        }
    }
}

TEST_F(GainStepTest, LevelChangeRampsAcrossOneBlockThenHolds)
{
    // Two blocks at -6 dB let any ramp settle at that level before the change.
    appliedGains(-6.0f, 256);
    appliedGains(-6.0f, 256);
    const double quiet = std::pow(10.0, -6.0 / 20.0), loud = std::pow(10.0, 6.0 / 20.0);

    // Across 512 samples on two channels, sample k should get about 0.501 + k × 1.494 / 512.
    expectRamp(appliedGains(6.0f, 512, 2), quiet, loud);
    for (double gain : appliedGains(6.0f, 300))
        ASSERT_NEAR(gain, loud, 1.0e-6) << "the target itself, rounded to float";
}

TEST_F(GainStepTest, EmptyOrClearedBlocksAreUntouchedAndTheNextBlockStartsAtTheNewLevel)
{
    // The step is settled at 0 dB here, so only a skipped change could cause a ramp later.
    appliedGains(0.0f, 64);
    appliedGains(0.0f, 64);

    app.set("outputLevel", 6.0f);
    juce::AudioBuffer<float> cleared(2, 64), noChannels(0, 64), noSamples(2, 0);
    cleared.clear();
    step.process(cleared);
    step.process(noChannels);
    step.process(noSamples);
    // A cleared buffer must keep its cleared flag, so the step must not write to it.
    EXPECT_TRUE(cleared.hasBeenCleared());

    for (double gain : appliedGains(6.0f, 64))
        ASSERT_NEAR(gain, std::pow(10.0, 6.0 / 20.0), 1.0e-6) << "no ramp after a skipped block";
}

TEST_F(GainStepTest, ProcessAllocatesNothingAndTakesNoLockWhileTheLevelMoves)
{
    auto* level = app.state.parameters.getRawParameterValue("outputLevel");
    auto block = Signals::noise(2, 512);
    // Starting at -1 means a value that is never read from the guard fails the checks.
    int allocations = -1, locks = -1;
    {
        RealtimeGuard guard;
        for (int i = 0; i < 20; ++i)
        {
            // Alternating between -6 and +6 dB makes every block ramp while the guard watches.
            level->store(i % 2 == 0 ? -6.0f : 6.0f);
            step.process(block);
        }
        allocations = guard.allocations();
        locks = guard.locks();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(locks, 0);
}
} // namespace
