#include "steps/LowCutFilterStep.h"
#include "EqReference.h"
#include "EqStepCases.h"
#include "helpers/Signals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
using Resonances = std::array<double, 4>;

// Resonance of each stage at the three slopes, and the crossfade between them, as the sound designer set
// them.
const Resonances slope12 = {0.9, 0.7, 0.7, 0.7};
const Resonances slope24 = {0.756, 0.684, 0.7, 0.7};
const Resonances slope48 = {0.73278, 0.66906, 0.60534, 0.54162};

Resonances resonancesAt(double position)
{
    const auto& from = position <= 1.0 ? slope12 : slope24;
    const auto& to = position <= 1.0 ? slope24 : slope48;
    const double t = position <= 1.0 ? std::max(0.0, position) : std::min(1.0, position - 1.0);
    Resonances r{};
    for (size_t k = 0; k < r.size(); ++k)
        r[k] = (1.0 - t) * from[k] + t * to[k];
    return r;
}

std::array<double, 4> weightsAt(double position)
{
    const double second = juce::jlimit(0.0, 1.0, position), outer = juce::jlimit(0.0, 1.0, position - 1.0);
    return {1.0, second, outer, outer};
}

/** The low cut's response at a frozen slope position: the stages in series, each mixed with its input. */
double lowCutGainDb(double f, double fc, double fs, double position)
{
    const auto r = resonancesAt(position);
    const auto w = weightsAt(position);
    EqReference::Complex response = EqReference::highPassResponse(f, fc, fs, r[0]);
    for (size_t k = 1; k < 4; ++k)
        response *= (1.0 - w[k]) + w[k] * EqReference::highPassResponse(f, fc, fs, r[k]);
    return EqReference::toDecibels(std::abs(response));
}

/** The low cut in double precision, with cutoff and slope position set from outside. */
struct LowCutModel
{
    std::array<EqReference::TptHighPass, 4> stages;
    std::array<double, 4> weights{};

    void set(double fc, double position, double fs)
    {
        const auto r = resonancesAt(position);
        for (size_t k = 0; k < 4; ++k)
            stages[k].set(fc, fs, r[k]);
        weights = weightsAt(position);
    }

    double process(double x)
    {
        for (size_t k = 0; k < 4; ++k)
        {
            const double y = stages[k].process(x);
            x = weights[k] >= 0.999 ? y : (1.0 - weights[k]) * x + weights[k] * y;
        }
        return x;
    }
};

class LowCutFilterStepTest : public testing::Test
{
protected:
    TestAppState app;

    void storeRaw(const char* id, float value)
    {
        app.state.parameters.getRawParameterValue(id)->store(value);
    }
};

TEST_F(LowCutFilterStepTest, SteadyResponseMatchesTheCascadedHighPassSectionsAtEachSlope)
{
    constexpr int fs = 48000;
    app.set("lowCutFrequency", 100.0f);

    for (int slope : {0, 1, 2})
    {
        app.set("lowCutSlope", (float)slope);
        for (int f : {20, 50, 100, 150, 300, 1000, 5000})
        {
            LowCutFilterStep step(app.state);
            step.prepare(stepSpec(fs, 1));
            const double measured = EqReference::steadySineGainDb(
                [&step](juce::AudioBuffer<float>& b) { step.process(b); }, f, fs);
            // Float coefficients and states put the steady gain within about 1e-3 dB of the exact
            // response; deep in the stop band (-112 dB at 20 Hz for "48") the rounding noise of the
            // full-scale input, about 1e-7, becomes a larger share of the tiny output.
            const double expected = lowCutGainDb(f, 100.0, fs, slope);
            EXPECT_NEAR(measured, expected, expected > -80.0 ? 0.01 : 0.1)
                << "slope index " << slope << ", " << f << " Hz";
        }
    }
}

// The ends of the range: the lowest cutoff at a high rate (poles closest to z = 1, where single
// precision loses the most) and the highest cutoff at the lowest rate; the coefficients must follow both
// the cutoff and the rate.
TEST_F(LowCutFilterStepTest, SteadyResponseHoldsAtTheEndsOfTheCutoffRange)
{
    struct Case
    {
        float cutoff;
        int sampleRate;
    };

    for (const auto& c : {Case{20.0f, 96000}, Case{250.0f, 44100}})
    {
        app.set("lowCutFrequency", c.cutoff);
        for (int slope : {0, 2})
        {
            app.set("lowCutSlope", (float)slope);
            for (double ratio : {0.5, 1.0, 2.0, 10.0})
            {
                const int f = (int)std::lround(c.cutoff * ratio);
                LowCutFilterStep step(app.state);
                step.prepare(stepSpec(c.sampleRate, 1));
                const double measured = EqReference::steadySineGainDb(
                    [&step](juce::AudioBuffer<float>& b) { step.process(b); }, f, c.sampleRate);
                // As above: about 1e-3 dB of rounding in the pass and transition bands.
                EXPECT_NEAR(measured, lowCutGainDb(f, c.cutoff, c.sampleRate, slope), 0.01)
                    << c.cutoff << " Hz at " << c.sampleRate << " Hz, slope index " << slope << ", " << f
                    << " Hz";
            }
        }
    }
}

// The editor's curve drives the static operations with its own stages at any position, so check the
// crossfade's mixture there, frozen half-way through each half of the slope range.
TEST_F(LowCutFilterStepTest, StaticStageOperationsGiveTheCrossfadedResponseAtIntermediatePositions)
{
    constexpr int fs = 44100, blockSize = 512;
    for (float position : {0.25f, 0.5f, 1.5f, 1.75f})
    {
        for (int f : {40, 120, 400})
        {
            std::array<LowCutFilterStep::Stage, 4> stages;
            std::array<juce::AudioBuffer<float>, 4> stageBuffers;
            for (size_t k = 0; k < 4; ++k)
            {
                stages[k].setType(juce::dsp::StateVariableTPTFilterType::highpass);
                stages[k].prepare(stepSpec(fs, 1, blockSize));
                stageBuffers[k].setSize(1, blockSize);
            }
            LowCutFilterStep::updateFilterParameters(stages, 120.0f, position);
            const auto weights = weightsAt(position);

            const auto process = [&](juce::AudioBuffer<float>& io)
            {
                for (size_t k = 0; k < 4; ++k)
                    LowCutFilterStep::processFilterStageWithWeight(
                        stages[k], stageBuffers[k], (int)k, (float)weights[k], io, 0, io.getNumSamples(), 1);
            };
            // Float arithmetic keeps the steady gain within about 1e-3 dB of the exact response.
            EXPECT_NEAR(EqReference::steadySineGainDb(process, f, fs), lowCutGainDb(f, 120.0, fs, position),
                        0.01)
                << "position " << position << ", " << f << " Hz";
        }
    }
}

struct RampCase
{
    const char* name;
    double sampleRate;
    float fromCutoff, toCutoff;
    int fromSlope, toSlope;
};

class LowCutRampTest : public LowCutFilterStepTest, public testing::WithParamInterface<RampCase>
{
};

// The model moves the cutoff geometrically and the position linearly over floor(0.05 s x rate)
// samples and sets them at the value reached at the end of each 32-sample sub-block.
TEST_P(LowCutRampTest, FollowsTheSubBlockRampOfCutoffAndSlope)
{
    const auto& c = GetParam();
    const int rampSamples = (int)std::floor(0.05 * c.sampleRate);
    app.set("lowCutFrequency", c.fromCutoff);
    app.set("lowCutSlope", (float)c.fromSlope);

    LowCutFilterStep step(app.state);
    step.prepare(stepSpec(c.sampleRate, 1));
    LowCutModel model;
    model.set(c.fromCutoff, c.fromSlope, c.sampleRate);

    const auto input = Signals::noise(1, 2048 + 256 * (rampSamples / 256 + 9)); // whole blocks
    juce::AudioBuffer<float> block(1, 256);
    double largestError = 0.0, largestSample = 0.0;
    for (int start = 0; start < input.getNumSamples(); start += 256)
    {
        if (start == 2048)
        {
            app.set("lowCutFrequency", c.toCutoff);
            app.set("lowCutSlope", (float)c.toSlope);
        }
        block.copyFrom(0, 0, input, 0, start, 256);
        step.process(block);

        for (int i = 0; i < 256; ++i)
        {
            const int sinceChange = start + i - 2048;
            if (sinceChange >= 0 && sinceChange % 32 == 0)
            {
                const double t = std::min(sinceChange + 32, rampSamples) / (double)rampSamples;
                model.set(c.fromCutoff * std::pow((double)c.toCutoff / c.fromCutoff, t),
                          c.fromSlope + (c.toSlope - c.fromSlope) * t, c.sampleRate);
            }
            const double expected = model.process(input.getSample(0, start + i));
            largestError = std::max(largestError, std::abs(block.getSample(0, i) - expected));
            largestSample = std::max(largestSample, std::abs(expected));
        }
    }
    // Single-precision smoothing, coefficients and states stay within 2e-5 of the double model; a
    // ramp one sub-block early or late misses by 2.6e-3 or more.
    EXPECT_LT(largestError, 1.0e-3) << "largest output sample " << largestSample;
}

INSTANTIATE_TEST_SUITE_P(Ramps, LowCutRampTest,
                         testing::Values(RampCase{"Slope12To48", 44100.0, 150.0f, 150.0f, 0, 2},
                                         RampCase{"Slope48To24", 48000.0, 150.0f, 150.0f, 2, 1},
                                         RampCase{"Cutoff20To250", 44100.0, 20.0f, 250.0f, 1, 1},
                                         RampCase{"CutoffDownWhileSlopeRises", 48000.0, 250.0f, 20.0f, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A fraction truncates; the tree's storage past an end reads as that end and not a number as the
// default ("24"), as for every parameter.
TEST_F(LowCutFilterStepTest, SlopeValuesAreTruncatedAndOutOfRangeReadsTheNearestEndOrTheDefault)
{
    struct Row
    {
        float raw, sameAs;
    };
    const auto input = Signals::noise(2, 2000);
    for (const auto& row : {Row{1.7f, 1.0f}, Row{2.9f, 2.0f}, Row{0.9f, 0.0f}, Row{3.0f, 2.0f},
                            Row{-1.0f, 0.0f}, Row{std::nanf(""), 1.0f}})
    {
        storeRaw("lowCutSlope", row.raw);
        LowCutFilterStep step(app.state);
        step.prepare(stepSpec(48000.0, 2));
        const auto output = renderStep(step, input, 256);

        storeRaw("lowCutSlope", row.sameAs);
        LowCutFilterStep reference(app.state);
        reference.prepare(stepSpec(48000.0, 2));
        const auto expected = renderStep(reference, input, 256);

        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ(output.getSample(0, i), expected.getSample(0, i))
                << "raw " << row.raw << ", sample " << i;
    }
}

class WeightedStageTest : public testing::Test
{
protected:
    LowCutFilterStep::Stage stage, twin;
    juce::AudioBuffer<float> stageBuffer{2, 64};
    juce::AudioBuffer<float> io = Signals::noise(2, 64);

    void SetUp() override
    {
        for (auto* s : {&stage, &twin})
        {
            s->setType(juce::dsp::StateVariableTPTFilterType::highpass);
            s->prepare(stepSpec(48000.0, 2, 64));
            s->setCutoffFrequency(200.0f);
        }
    }

    float twinOutput(int channel, float x) { return twin.processSample(channel, x); }
};

TEST_F(WeightedStageTest, WeightZeroLeavesTheSignalButRunsTheStage)
{
    const auto before = io;
    LowCutFilterStep::processFilterStageWithWeight(stage, stageBuffer, 1, 0.0f, io, 0, 64, 2);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(io.getSample(1, i), before.getSample(1, i));

    for (int i = 0; i < 64; ++i)
        twinOutput(1, before.getSample(1, i));
    EXPECT_EQ(stage.processSample(1, 0.0f), twin.processSample(1, 0.0f)) << "the stage's state moved on";
}

TEST_F(WeightedStageTest, MixesDryAndFilteredOverTheGivenStretch)
{
    const auto before = io;
    LowCutFilterStep::processFilterStageWithWeight(stage, stageBuffer, 2, 0.25f, io, 16, 32, 2);
    for (int i = 0; i < 64; ++i)
    {
        const float x = before.getSample(0, i);
        const bool inStretch = i >= 16 && i < 48;
        const float expected = inStretch ? 0.75f * x + 0.25f * twinOutput(0, x) : x;
        // One rounding of the mix in single precision.
        ASSERT_NEAR(io.getSample(0, i), expected, 1.0e-6f) << "sample " << i;
    }
}

TEST_F(WeightedStageTest, StageZeroKeepsNoDrySignalAndAClearedBufferTakesTheOutput)
{
    // Let both stages ring, then feed a buffer flagged as cleared.
    const auto music = io;
    LowCutFilterStep::processFilterStageWithWeight(stage, stageBuffer, 0, 1.0f, io, 0, 64, 2);
    for (int i = 0; i < 64; ++i)
        twinOutput(0, music.getSample(0, i));

    io.clear();
    LowCutFilterStep::processFilterStageWithWeight(stage, stageBuffer, 0, 0.5f, io, 0, 64, 2);
    EXPECT_FALSE(io.hasBeenCleared());
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(io.getSample(0, i), 0.5f * twinOutput(0, 0.0f)) << "sample " << i;
}

TEST_F(WeightedStageTest, NoChannelsOrNoSamplesChangeNothing)
{
    const auto before = io;
    LowCutFilterStep::processFilterStageWithWeight(stage, stageBuffer, 1, 0.5f, io, 0, 64, 0);
    LowCutFilterStep::processFilterStageWithWeight(stage, stageBuffer, 1, 0.5f, io, 0, 0, 2);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(io.getSample(0, i), before.getSample(0, i));
    EXPECT_EQ(stage.processSample(0, 1.0f), twin.processSample(0, 1.0f)) << "the stage did not run";
}
} // namespace
