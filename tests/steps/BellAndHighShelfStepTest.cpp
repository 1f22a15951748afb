#include "EqReference.h"
#include "EqStepCases.h"
#include "helpers/Signals.h"
#include "steps/BellStep.h"
#include "steps/HighShelfStep.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
double gainFactor(double decibels)
{
    return std::pow(10.0, decibels / 20.0);
}

struct Band
{
    const char* name;
    bool isBell;
    float frequency, gainDb, q; // q is fixed at 1 for the shelf

    EqReference::Biquad reference(double fs, double f, double g, double bandQ) const
    {
        return isBell ? EqReference::peak(fs, f, bandQ, g) : EqReference::highShelf(fs, f, 1.0, g);
    }

    void apply(TestAppState& app) const
    {
        app.set(isBell ? "bellFrequency" : "highShelfFrequency", frequency);
        app.set(isBell ? "bellGain" : "highShelfGain", gainDb);
        if (isBell)
            app.set("bellQ", q);
    }

    std::unique_ptr<AudioProcessingStep> make(AppState& state) const
    {
        if (isBell)
            return std::make_unique<BellStep>(state);
        return std::make_unique<HighShelfStep>(state);
    }

    friend std::ostream& operator<<(std::ostream& stream, const Band& b) { return stream << b.name; }
};

class BandResponseTest : public testing::TestWithParam<Band>
{
protected:
    TestAppState app;
};

TEST_P(BandResponseTest, SteadyResponseMatchesTheCookbookBiquad)
{
    const auto& band = GetParam();
    band.apply(app);
    const auto expected = band.reference(48000.0, band.frequency, gainFactor(band.gainDb), band.q);

    for (int f : {100, 500, 1000, 2000, 4000, 8000, 12000, 18000})
    {
        auto step = band.make(app.state);
        step->prepare(stepSpec(48000.0, 1));
        const double measured = EqReference::steadySineGainDb(
            [&step](juce::AudioBuffer<float>& b) { step->process(b); }, f, 48000);
        // Single-precision coefficients and states keep the gain within about 1e-3 dB of the exact biquad.
        EXPECT_NEAR(measured, EqReference::toDecibels(EqReference::magnitude(expected, f, 48000.0)), 0.01)
            << f << " Hz";
    }
}

TEST_P(BandResponseTest, IsTransparentAtZeroDecibels)
{
    auto band = GetParam();
    band.gainDb = 0.0f;
    band.apply(app);
    auto step = band.make(app.state);
    step->prepare(stepSpec(44100.0, 2));

    const auto input = Signals::noise(2, 8192);
    const auto output = renderStep(*step, input, 512);
    float largestError = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            largestError =
                std::max(largestError, std::abs(output.getSample(channel, i) - input.getSample(channel, i)));
    // With a gain factor of 1 numerator and denominator are equal; what remains is float rounding in
    // the recursion, a few 1e-7 on a signal of 0.5.
    EXPECT_LT(largestError, 1.0e-5f);
}

INSTANTIATE_TEST_SUITE_P(Bands, BandResponseTest,
                         testing::Values(Band{"BellBoost", true, 1000.0f, 6.0f, 0.7f},
                                         Band{"BellNarrowCut", true, 3000.0f, -4.5f, 3.0f},
                                         Band{"BellWideLow", true, 150.0f, 3.0f, 0.1f},
                                         Band{"ShelfBoost", false, 8000.0f, 6.0f, 1.0f},
                                         Band{"ShelfCutHigh", false, 16000.0f, -6.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RampCase
{
    const char* name;
    Band from, to;
};

class BandRampTest : public testing::TestWithParam<RampCase>
{
protected:
    TestAppState app;
};

// The model ramps the frequency geometrically, gain factor and Q linearly, over floor(0.05 s x rate)
// samples, and computes the biquad at the values reached at the end of each 32-sample sub-block.
TEST_P(BandRampTest, FollowsTheSubBlockRampOfItsParameters)
{
    const auto& c = GetParam();
    constexpr double fs = 44100.0;
    const int rampSamples = (int)std::floor(0.05 * fs), change = 1024;
    c.from.apply(app);
    auto step = c.from.make(app.state);
    step->prepare(stepSpec(fs, 1));

    const double f0 = c.from.frequency, f1 = c.to.frequency;
    const double g0 = gainFactor(c.from.gainDb), g1 = gainFactor(c.to.gainDb);
    EqReference::BiquadFilter model;
    model.c = c.from.reference(fs, f0, g0, c.from.q);

    const auto input = Signals::noise(1, change + 128 * (rampSamples / 128 + 9)); // whole blocks
    juce::AudioBuffer<float> block(1, 128);
    double largestError = 0.0;
    for (int start = 0; start < input.getNumSamples(); start += 128)
    {
        if (start == change)
            c.to.apply(app);
        block.copyFrom(0, 0, input, 0, start, 128);
        step->process(block);

        for (int i = 0; i < 128; ++i)
        {
            const int sinceChange = start + i - change;
            if (sinceChange >= 0 && sinceChange % 32 == 0)
            {
                const double t = std::min(sinceChange + 32, rampSamples) / (double)rampSamples;
                model.c = c.from.reference(fs, f0 * std::pow(f1 / f0, t), g0 + (g1 - g0) * t,
                                           c.from.q + (c.to.q - c.from.q) * t);
            }
            const double expected = model.process(input.getSample(0, start + i));
            largestError = std::max(largestError, std::abs(block.getSample(0, i) - expected));
        }
    }
    // The single-precision smoothing drifts a little from the exact ramp until it lands on its target;
    // near 18 kHz at 44.1 kHz that moves the output by up to 3e-4, elsewhere by 2e-5 or less.
    // Coefficients one sub-block early or late miss by 2.6e-3 or more.
    EXPECT_LT(largestError, 1.0e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Ramps, BandRampTest,
    testing::Values(
        RampCase{"BellGainMinus6ToPlus6", {"", true, 1000.0f, -6.0f, 1.0f}, {"", true, 1000.0f, 6.0f, 1.0f}},
        RampCase{"BellQAlone", {"", true, 2000.0f, 6.0f, 0.3f}, {"", true, 2000.0f, 6.0f, 3.0f}},
        RampCase{"BellEverything", {"", true, 200.0f, 4.0f, 2.0f}, {"", true, 4000.0f, -3.0f, 0.5f}},
        RampCase{
            "ShelfFrequencyAndGain", {"", false, 5000.0f, -6.0f, 1.0f}, {"", false, 18000.0f, 6.0f, 1.0f}}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
