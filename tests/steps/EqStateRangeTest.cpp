/*
 * Checks that the equaliser's filter states stay in range for input within -1 .. 1, and that the
 * steps report out-of-range states once the input is far louder. A generic bound feeds a unit
 * impulse through a reference filter and, for each state, sums the magnitudes it takes. Two
 * wrappers expose the states of the reference biquad (z1, z2) and of the low-cut model (s1, s2 per
 * stage). The first test sweeps rates and settings through these references; the parameterised
 * test drives each real step with square waves and counts blocks whose states it reports as out of
 * range.
 */
#include "EqReference.h"
#include "EqStepCases.h"
#include "LowCutReference.h"
#include "steps/AudioProcessingStep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
/**
    The most that input within -1 .. 1 can leave in any of the states `statesOf(filter)` lists: for
    each state the sum of the magnitudes of its impulse response, which the input reaches by following
    the response's signs backwards.
*/
template <typename Filter, typename StatesOf>
double worstStateForInputWithinOne(Filter filter, StatesOf&& statesOf, double sampleRate)
{
    std::vector<double> sums;
    // Twenty seconds of response at most; decaying filters leave the loop far earlier through the
    // break below.
    const long longest = (long)(20.0 * sampleRate);
    for (long n = 0; n < longest; ++n)
    {
        // The filter is linear, so its state at any time is a sum of past inputs times this
        // impulse response; inputs of ±1 matching each term's sign reach exactly the summed
        // magnitudes.
        filter.process(n == 0 ? 1.0 : 0.0);
        const auto states = statesOf(filter);
        // The first sample sizes the sums to the number of states; later samples give the same
        // count, so resize keeps the running sums.
        sums.resize(states.size(), 0.0);
        double remaining = 0.0;
        for (size_t k = 0; k < states.size(); ++k)
        {
            sums[k] += std::abs(states[k]);
            remaining += std::abs(states[k]);
        }
        // At least 65 samples always run, so a response that starts near zero is not taken for one
        // that has died out; after that the walk stops once all states together are below 1e-13.
        if (n > 64 && remaining < 1.0e-13)
            break;
    }
    return *std::max_element(sums.begin(), sums.end());
}

double worstBiquadState(const EqReference::Biquad& coefficients, double sampleRate)
{
    // The filter starts from z1 = z2 = 0 and is copied into the walk, so it begins at rest.
    EqReference::BiquadFilter filter;
    filter.c = coefficients;
    return worstStateForInputWithinOne(
        filter,
        [](const EqReference::BiquadFilter& f) {
            return std::vector<double>{f.z1, f.z2};
        },
        sampleRate);
}

double worstLowCutState(double cutoff, double position, double sampleRate)
{
    LowCutReference::LowCutModel model;
    model.set(cutoff, position, sampleRate);
    return worstStateForInputWithinOne(
        model,
        [](const LowCutReference::LowCutModel& m)
        {
            std::vector<double> states;
            for (const auto& stage : m.stages)
                states.insert(states.end(), {stage.s1, stage.s2});
            return states;
        },
        sampleRate);
}

juce::AudioBuffer<float> square(double frequency, float amplitude)
{
    // Each sample becomes +amplitude where the sine is at or above zero and -amplitude below, on
    // both channels.
    auto buffer = Signals::sine(2, 48000, frequency, 48000.0, 1.0f);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(channel, i, buffer.getSample(channel, i) >= 0.0f ? amplitude : -amplitude);
    return buffer;
}
} // namespace

// Where the limit comes from: no setting at any rate the strip runs at lets input within -1 .. 1 leave
// a state of the equaliser's filters at even half of it; the other half is room for the glides.
TEST(EqStateRangeTest, InputWithinOneLeavesNoStateNearTheLimitAtAnySetting)
{
    double worst = 0.0;
    for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0, 768000.0})
    {
        for (const double frequency : {150.0, 300.0, 1000.0, 3000.0, 5000.0})
            for (const double q : {0.1, 0.7, 3.0})
                for (const double gainDb : {-6.0, 6.0})
                    worst = std::max(worst, worstBiquadState(EqReference::peak(rate, frequency, q,
                                                                               std::pow(10.0, gainDb / 20.0)),
                                                             rate));
        // The shelves use a fixed q of 1, matching how the high shelf is built here.
        for (const double frequency : {5000.0, 10000.0, 20000.0})
            for (const double gainDb : {-6.0, 6.0})
                worst =
                    std::max(worst, worstBiquadState(EqReference::highShelf(rate, frequency, 1.0,
                                                                            std::pow(10.0, gainDb / 20.0)),
                                                     rate));
        for (const double cutoff : {20.0, 100.0, 250.0})
            for (const double position : {0.0, 0.5, 1.0, 1.5, 2.0})
                worst = std::max(worst, worstLowCutState(cutoff, position, rate));
    }

    // Keeps the bound from passing trivially: at least one setting must let a state go beyond the
    // input's own peak of 1.
    EXPECT_GT(worst, 1.0) << "a state may exceed the input";
    EXPECT_LT(worst, AudioProcessingStep::inRangeStateLimit / 2.0f);
}

class EqStateRange : public testing::TestWithParam<EqStepCase>
{
};

INSTANTIATE_TEST_SUITE_P(AllEqSteps, EqStateRange, testing::ValuesIn(eqStepCases()),
                         [](const auto& info) { return info.param.name; });

// Full-scale square waves come close to the worst input for a state; gliding between two settings
// on the way adds what the glides add.
TEST_P(EqStateRange, FullScaleSignalsLeaveNoOutOfRangeStateAndLouderOnesDo)
{
    for (const double frequency : {20.0, 150.0, 1000.0, 6000.0, 15000.0})
    {
        SCOPED_TRACE(frequency);
        TestAppState app;
        // The audible settings are applied after the step is made but before prepare, so prepare
        // sees them.
        auto step = GetParam().make(app.state);
        applySettings(app, GetParam().audibleSettings);
        step->prepare(stepSpec(48000.0, 2, 256));

        int start = 0;
        // Resets start on every call, so each run counts its own blocks from sample 0.
        const auto blocksOutOfRange = [&](float amplitude)
        {
            int count = 0;
            start = 0;
            Signals::renderInBlocks(square(frequency, amplitude), 256,
                                    [&](juce::AudioBuffer<float>& block)
                                    {
                                        if (start == 24000)
                                            applySettings(app, GetParam().otherSettings);
                                        step->process(block);
                                        count += step->holdsOutOfRangeState() ? 1 : 0;
                                        start += 256;
                                    });
            return count;
        };

        // At full scale no block may report an out-of-range state.
        EXPECT_EQ(blocksOutOfRange(1.0f), 0);
        // Restoring the audible settings and clearing the states puts the loud run at the same
        // starting point as the full-scale run.
        applySettings(app, GetParam().audibleSettings);
        step->reset();
        // At amplitude 100 the states must leave the range in at least one block, proving the
        // check can fire.
        EXPECT_GT(blocksOutOfRange(100.0f), 0);
    }
}
