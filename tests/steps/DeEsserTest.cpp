#include "steps/DeEsser.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float floorDb = -100.0f;
constexpr float loudestLevelDb = -0.1f; // the highest level the de-esser's detector produces

/** The target of the gain law in double precision: -50 x reduction x ((level - floor) / -floor)². */
double modelTargetDb(double levelDb, double reduction)
{
    const double position = (levelDb - floorDb) / -floorDb;
    return levelDb <= floorDb ? 0.0 : -50.0 * reduction * position * position;
}

double dbToGain(double db)
{
    return std::pow(10.0, db / 20.0);
}

juce::AudioBuffer<float> ones(int numSamples)
{
    juce::AudioBuffer<float> buffer(2, numSamples);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(channel), 1.0f, numSamples);
    return buffer;
}

/** Feeds one-sample buffers at a level until the gain reaches its target; returns how many it took. */
int samplesToReachTarget(DeEsser& stage, float levelDb, float reduction)
{
    auto buffer = ones(1);
    for (int n = 1; n <= 10000; ++n)
    {
        const auto [target, reached] = stage.processBuffer(buffer, levelDb, floorDb, reduction);
        if (reached == target)
            return n;
    }
    return -1;
}
} // namespace

TEST(DeEsserTest, TargetFollowsTheSquaredLevelPosition)
{
    struct Case
    {
        float levelDb, reduction;
        double expectedDb; // -50 x reduction x ((level + 100) / 100)², 0 at or below the floor
    };
    for (const auto& c : {Case{-50.0f, 0.28f, -3.5}, Case{loudestLevelDb, 0.28f, -13.972014},
                          Case{loudestLevelDb, 0.01f, -0.4990005}, Case{0.0f, 0.28f, -14.0},
                          Case{floorDb, 0.28f, 0.0}, Case{-130.0f, 0.28f, 0.0}})
    {
        SCOPED_TRACE(c.levelDb);
        DeEsser stage;
        stage.prepare(48000.0);
        auto buffer = ones(16);

        const float target = stage.processBuffer(buffer, c.levelDb, floorDb, c.reduction).first;

        // Single-precision arithmetic on values up to 14 dB: a few ulps.
        EXPECT_NEAR(target, c.expectedDb, 1e-5);
    }
}

TEST(DeEsserTest, AttackAndReleaseRampsLastTheirLengthInSamples)
{
    struct Case
    {
        double sampleRate;
        int attack, release;
    };
    // The single-precision 0.01 s lies just below 0.01, hence 440 and 479 rather than 441 and 480.
    for (const auto& c : {Case{44100.0, 132, 440}, Case{48000.0, 144, 479}})
    {
        SCOPED_TRACE(c.sampleRate);
        DeEsser stage;
        stage.prepare(c.sampleRate);

        EXPECT_EQ(samplesToReachTarget(stage, loudestLevelDb, 0.28f), c.attack);
        EXPECT_EQ(samplesToReachTarget(stage, floorDb, 0.28f), c.release);
    }
}

TEST(DeEsserTest, SmoothersHandOverFromTheCurrentGainWithoutAJump)
{
    DeEsser stage;
    stage.prepare(48000.0);
    const double target = modelTargetDb(loudestLevelDb, 0.28);

    for (int i = 0; i < 3; ++i) // 192 samples: past the 144-sample attack
    {
        auto buffer = ones(64);
        stage.processBuffer(buffer, loudestLevelDb, floorDb, 0.28f);
    }

    auto releasing = ones(64);
    const float afterRelease = stage.processBuffer(releasing, floorDb, floorDb, 0.28f).second;
    const double releaseModel = target * (1.0 - 64.0 / 479.0);

    auto attacking = ones(64);
    const float afterAttack = stage.processBuffer(attacking, loudestLevelDb, floorDb, 0.28f).second;
    const double attackModel = releaseModel + (target - releaseModel) * 64.0 / 144.0;

    // The linear smoothers accumulate their step in single precision: well under 1e-4 dB.
    EXPECT_NEAR(afterRelease, releaseModel, 1e-4);
    EXPECT_NEAR(afterAttack, attackModel, 1e-4);
    // Each frame starts at the gain where the previous one ended (float factors: 1e-6).
    EXPECT_NEAR(releasing.getSample(0, 0), dbToGain(target), 1e-6);
    EXPECT_NEAR(attacking.getSample(0, 0), dbToGain(releaseModel), 1e-5);
}

TEST(DeEsserTest, GainRampsLinearlyInTheFactorAcrossTheFrame)
{
    DeEsser stage;
    stage.prepare(48000.0);
    const double endGain = dbToGain(modelTargetDb(loudestLevelDb, 0.28)); // reached after 144 < 256 samples

    auto first = ones(256);
    stage.processBuffer(first, loudestLevelDb, floorDb, 0.28f);
    auto second = ones(256);
    stage.processBuffer(second, loudestLevelDb, floorDb, 0.28f);

    EXPECT_EQ(first.getSample(0, 0), 1.0f) << "after a reset the gain starts at unity";
    for (int i = 0; i < 256; ++i)
    {
        // The factor advances by repeated single-precision addition: 256 roundings near 1.
        EXPECT_NEAR(first.getSample(0, i), 1.0 + i * (endGain - 1.0) / 256.0, 2e-5) << i;
        EXPECT_EQ(first.getSample(1, i), first.getSample(0, i)) << i;
        EXPECT_NEAR(second.getSample(0, i), endGain, 1e-6) << i;
    }
}
