/*
 * Tests for SilenceGate: prepare turns a tail in seconds into a hold in samples, and update adds
 * each block's length to a silent count while its peak is at or below 1e-12. update returns true
 * from the block whose count reaches the hold, and a louder peak zeroes the count.
 */
#include "steps/SilenceGate.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace
{
TEST(SilenceGateTest, HoldIsTheTailRoundedUpToWholeSamples)
{
    struct Row
    {
        double sampleRate, tailSeconds;
        int holdSamples;
    };
    // Worked rows: 44100 Hz times 0.35 s gives 15435 samples. Zero, infinite, NaN and negative
    // rates give a hold of 0. A rate of 1e12 at 0.35 s goes past the int range, so the hold is
    // INT_MAX.
    for (const auto& row : {Row{44100.0, 0.3, 13230}, Row{48000.0, 0.3, 14400}, Row{44100.0, 0.35, 15435},
                            Row{48000.0, 0.35, 16800}, Row{44100.0, 0.2, 8820}, Row{48000.0, 0.2, 9600},
                            Row{96000.0, 0.35, 33600}, Row{0.0, 0.3, 0}, Row{INFINITY, 0.3, 0},
                            Row{NAN, 0.3, 0}, Row{-48000.0, 0.3, 0}, Row{1.0e12, 0.35, INT_MAX}})
    {
        SilenceGate gate;
        gate.prepare(row.sampleRate, row.tailSeconds);
        EXPECT_EQ(gate.holdSamples, row.holdSamples) << row.sampleRate << " Hz, " << row.tailSeconds << " s";
    }
}

TEST(SilenceGateTest, ClosesAtTheEndOfTheBlockThatReachesTheHoldAndOpensOnSignal)
{
    SilenceGate gate;
    gate.prepare(1000.0, 0.25); // 250 samples

    EXPECT_FALSE(gate.update(0.0f, 100));
    EXPECT_FALSE(gate.update(1.0e-12f, 100)) << "a peak of exactly the threshold is silence";
    EXPECT_TRUE(gate.update(0.0f, 100)) << "300 silent samples reach the hold of 250";
    EXPECT_TRUE(gate.update(std::nanf(""), 100)) << "a peak that is not a number counts as silence";

    EXPECT_FALSE(gate.update(1.1e-12f, 1));
    EXPECT_EQ(gate.silentSamples, 0);
    EXPECT_FALSE(gate.update(0.0f, 249)) << "the count starts again";
}

TEST(SilenceGateTest, ResetOpensTheGate)
{
    SilenceGate gate;
    // A hold of 100 samples, so a single silent block of 100 reaches it.
    gate.prepare(1000.0, 0.1);
    ASSERT_TRUE(gate.update(0.0f, 100));
    gate.reset();
    EXPECT_FALSE(gate.isSilent);
    // Reset zeroes the count, so 99 silent samples stay one short of the hold.
    EXPECT_FALSE(gate.update(0.0f, 99));
}
} // namespace
