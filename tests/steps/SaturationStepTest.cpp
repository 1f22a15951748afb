#include "steps/SaturationStep.h"

#include "helpers/RealtimeGuard.h"
#include "helpers/Signals.h"
#include "helpers/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <vector>

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;
constexpr double fullAmount = 0.4;
constexpr double lowShelfGain = 1.0 + (0.73 - 1.0) * fullAmount;  // 0.892
constexpr double highShelfGain = 1.0 + (0.66 - 1.0) * fullAmount; // 0.864

// A 70 Hz biquad in single precision at 48 kHz has its poles so close to 1 that coefficient and
// state rounding move its gain near DC by up to about 0.2 % (0.02 dB).
constexpr double lowShelfRoundingError = 3e-3;

/** The shaper's closed form in double precision. */
double shapeReference(double x, double a)
{
    const double t = std::tanh((1.0 + a) * x) / (1.0 + 0.4 * a);
    const double s = 1.12 * t - 0.2 * a * x * std::abs(x);
    const double y = (1.0 + 0.3803843 * a) * s;
    return (1.0 - a) * x + a * y;
}

/** The shaper's slope at zero, from the closed form. */
double smallSignalGain(double a)
{
    return (1.0 - a) + a * (1.0 + 0.3803843 * a) * 1.12 * (1.0 + a) / (1.0 + 0.4 * a);
}

/** The magnitude of a cookbook shelf (Q form, linear gain) at a frequency. */
double shelfMagnitude(bool high, double frequency, double cutoff, double q, double gain, double rate)
{
    const double a = std::sqrt(gain), w0 = 2.0 * pi * cutoff / rate, c = std::cos(w0);
    const double twoRootAAlpha = 2.0 * std::sqrt(a) * std::sin(w0) / (2.0 * q);
    const double sign = high ? -1.0 : 1.0; // the high shelf mirrors the cosine terms
    const double b0 = a * ((a + 1) - sign * (a - 1) * c + twoRootAAlpha);
    const double b1 = sign * 2 * a * ((a - 1) - sign * (a + 1) * c);
    const double b2 = a * ((a + 1) - sign * (a - 1) * c - twoRootAAlpha);
    const double a0 = (a + 1) + sign * (a - 1) * c + twoRootAAlpha;
    const double a1 = -sign * 2 * ((a - 1) + sign * (a + 1) * c);
    const double a2 = (a + 1) + sign * (a - 1) * c - twoRootAAlpha;
    const auto z1 = std::polar(1.0, -2.0 * pi * frequency / rate), z2 = z1 * z1;
    return std::abs((b0 + b1 * z1 + b2 * z2) / (a0 + a1 * z1 + a2 * z2));
}

/** The amplitude of one sine component over [start, start + length), by correlation. */
double amplitudeAt(const juce::AudioBuffer<float>& buffer, double frequency, double rate, int start,
                   int length)
{
    double inPhase = 0.0, quadrature = 0.0;
    for (int i = start; i < start + length; ++i)
    {
        inPhase += buffer.getSample(0, i) * std::sin(2.0 * pi * frequency * i / rate);
        quadrature += buffer.getSample(0, i) * std::cos(2.0 * pi * frequency * i / rate);
    }
    return 2.0 * std::hypot(inPhase, quadrature) / length;
}

class SaturationStepTest : public testing::Test
{
protected:
    TestAppState app;
    std::vector<int> reportedLatencies;
    SaturationStep step{app.state, [this](int samples) { reportedLatencies.push_back(samples); }};

    void prepare(double rate = 48000.0, bool analog = false, int numChannels = 2, int maximumBlockSize = 512)
    {
        app.set("analogEnabled", analog ? 1.0f : 0.0f);
        step.prepare({rate, (juce::uint32)maximumBlockSize, (juce::uint32)numChannels});
    }

    juce::AudioBuffer<float> render(const juce::AudioBuffer<float>& input, int blockSize = 512)
    {
        return Signals::renderInBlocks(input, blockSize, [this](auto& block) { step.process(block); });
    }

    /** The oversampler's latency as the library computes it for the same two stages. */
    static int libraryLatency()
    {
        juce::dsp::Oversampling<float> reference(2);
        reference.clearOversamplingStages();
        reference.addOversamplingStage(juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, 0.05f,
                                       -90.0f, 0.06f, -75.0f);
        reference.addOversamplingStage(juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, 0.10f,
                                       -80.0f, 0.12f, -65.0f);
        reference.setUsingIntegerLatency(true);
        reference.initProcessing(512);
        return (int)reference.getLatencyInSamples();
    }
};
} // namespace

TEST(SaturationShaperTest, MatchesTheClosedFormAndIsOddSymmetric)
{
    for (const double a : {0.4, 0.2, 0.05})
        for (const double x : {0.5, 1.0, -0.5, 2.0, 1e-3, -1.7, 0.05, 4.0})
        {
            // Single-precision tanhf and products on values below 3: a few ulps.
            EXPECT_NEAR(SaturationStep::shape((float)x, (float)a), shapeReference(x, a), 2e-6)
                << "x " << x << ", amount " << a;
            EXPECT_EQ(SaturationStep::shape((float)-x, (float)a), -SaturationStep::shape((float)x, (float)a));
            EXPECT_EQ(SaturationStep::shape((float)x, 0.0f), (float)x) << "no shaping at amount 0";
        }

    // The figures quoted for the full amount (rounded to four places).
    EXPECT_NEAR(SaturationStep::shape(0.5f, 0.4f), 0.5597, 5e-5);
    EXPECT_NEAR(SaturationStep::shape(1.0f, 0.4f), 0.9571, 5e-5);
    EXPECT_NEAR(SaturationStep::shape(2.0f, 0.4f), 1.4942, 5e-5);
    EXPECT_NEAR(smallSignalGain(0.4), 1.2230, 5e-5);
    EXPECT_NEAR(SaturationStep::shape(1e-4f, 0.4f) / 1e-4f, smallSignalGain(0.4), 1e-5)
        << "the curve's second-order term adds about 1e-5 at this input";
}

// No sample level reaches these magnitudes in the strip, but one a step computes wrongly may: the
// shaper must never be what makes it infinite.
TEST(SaturationShaperTest, HugeSamplesFollowTheClosedFormWhileItFitsAndStayFiniteBeyond)
{
    const float largestFloat = std::numeric_limits<float>::max();
    for (const double a : {0.4, 0.05})
    {
        // Float products of values whose square still fits: a few ulps of the result.
        for (const double x : {1e6, -1e12, 1.8e19})
            EXPECT_NEAR(SaturationStep::shape((float)x, (float)a) / shapeReference(x, a), 1.0, 1e-6)
                << "x " << x << ", amount " << a;

        // The closed form's square term outgrows a float here.
        for (const float x : {1.9e19f, 1e30f, -1e30f, largestFloat, -largestFloat})
            EXPECT_TRUE(std::isfinite(SaturationStep::shape(x, (float)a))) << "x " << x << ", amount " << a;
    }
}

// A steady level passes the oversampling filters and the high shelf with a gain of exactly 1, so
// after settling the output is the shaper's value times the low shelf's gain.
TEST_F(SaturationStepTest, SteadyLevelIsShapedAtFourTimesTheRateAndLoweredByTheLowShelf)
{
    for (const double x : {0.5, -0.5, 1.0, 2.0, 1e-3})
    {
        prepare(48000.0, true);
        const auto output = render(Signals::constant(2, 48000, (float)x));
        const double expected = lowShelfGain * shapeReference(x, fullAmount);
        EXPECT_NEAR(output.getSample(1, 47999) / expected, 1.0, lowShelfRoundingError) << "input " << x;
    }
}

// Small sines keep the shaper linear (gain 1.2230); the ratio on/off removes the oversampling
// filters' passband ripple, leaving the two shelves' responses. The shelves must reach the full
// amount both when switched on at prepare and when switched on while playing (after the ramp).
TEST_F(SaturationStepTest, ShelvesCutInProportionToTheFullAmount)
{
    const double rate = 48000.0;
    for (const bool switchedOnWhilePlaying : {false, true})
        for (const double frequency : {10.0, 70.0, 1000.0, 11500.0, 20000.0})
        {
            const auto input = Signals::sine(1, 48000, frequency, rate, 1e-3f);
            prepare(rate, false, 1);
            const auto dry = render(input);
            prepare(rate, !switchedOnWhilePlaying, 1);
            app.set("analogEnabled", 1.0f);
            const auto wet = render(input);

            const double measured = amplitudeAt(wet, frequency, rate, 24000, 24000) /
                                    amplitudeAt(dry, frequency, rate, 24000, 24000);
            const double expected = smallSignalGain(fullAmount) *
                                    shelfMagnitude(false, frequency, 70.0, 0.707, lowShelfGain, rate) *
                                    shelfMagnitude(true, frequency, 11500.0, 0.67, highShelfGain, rate);
            // Above the low shelf's corner: the shaper's curvature at 1e-3 and float filters, about 1e-4.
            const double tolerance = frequency < 100.0 ? lowShelfRoundingError : 5e-4;
            EXPECT_NEAR(measured / expected, 1.0, tolerance)
                << frequency << " Hz" << (switchedOnWhilePlaying ? ", switched on while playing" : "");
        }

    EXPECT_NEAR(shelfMagnitude(false, 1.0, 70.0, 0.707, lowShelfGain, rate), 0.892, 1e-3);
    EXPECT_NEAR(shelfMagnitude(true, 23999.0, 11500.0, 0.67, highShelfGain, rate), 0.864, 1e-3);
}

TEST_F(SaturationStepTest, SwitchedOffIsTheInputDelayedByTheReportedLatency)
{
    prepare(48000.0, false);
    const int latency = reportedLatencies.back();
    auto input = Signals::sine(2, 24000, 100.0, 48000.0, 0.4f);
    const auto second = Signals::sine(2, 24000, 1000.0, 48000.0, 0.4f);
    for (int channel = 0; channel < 2; ++channel)
        input.addFrom(channel, 0, second, channel, 0, 24000);

    const auto output = render(input, 480);

    auto worstError = [&](int delay)
    {
        double worst = 0.0;
        for (int i = 12000; i < 24000; ++i)
            worst = std::max(worst, (double)std::abs(output.getSample(0, i) - input.getSample(0, i - delay)));
        return worst;
    };
    // The half-band filters are not linear-phase; at 1 kHz their delay differs from the
    // low-frequency delay by a few thousandths of a sample.
    EXPECT_LT(worstError(latency), 2e-3);
    EXPECT_GT(worstError(latency - 1), 0.05) << "one sample off is far worse";
    EXPECT_GT(worstError(latency + 1), 0.05);
}

TEST_F(SaturationStepTest, ReportsTheSameTruncatedLatencyAtEveryPrepare)
{
    prepare(48000.0, false);
    prepare(48000.0, true);
    prepare(44100.0, true, 1, 64);
    prepare(96000.0, false);

    ASSERT_EQ(reportedLatencies.size(), 4u) << "one report per preparation, changed or not";
    for (const int latency : reportedLatencies)
        EXPECT_EQ(latency, libraryLatency());
    EXPECT_GT(reportedLatencies.front(), 0);
}

TEST_F(SaturationStepTest, SwitchingOnRampsTheAmountOverFiftyMillisecondsOfOversampledSamples)
{
    struct Case
    {
        double rate;
        int oversampledSteps;
    };
    for (const auto [rate, steps] : {Case{44100.0, 8820}, Case{48000.0, 9600}})
    {
        prepare(rate, false);
        app.set("analogEnabled", 1.0f);
        const int inputSamples = steps / 4;
        render(Signals::noise(2, inputSamples - 1, 0.3f), 256);

        // One input sample (four steps) before the end the ramp is still running; its float steps,
        // added up thousands of times, drift by a few 1e-5.
        const double expected = fullAmount * (steps - 4) / steps;
        EXPECT_LT(step.getCurrentAmount(), 0.4f) << rate << " Hz";
        EXPECT_NEAR(step.getCurrentAmount(), expected, 1e-4) << rate << " Hz";

        render(Signals::noise(2, 1, 0.3f));
        EXPECT_EQ(step.getCurrentAmount(), 0.4f) << rate << " Hz";
    }

    prepare(48000.0, true);
    EXPECT_EQ(step.getCurrentAmount(), 0.4f) << "switched on at prepare: full amount without a ramp";
}

TEST_F(SaturationStepTest, LongBlocksAreTakenInPiecesAndExtraChannelsLeftAlone)
{
    const auto input = Signals::noise(3, 3000, 0.8f);

    prepare(48000.0, false, 2, 64);
    app.set("analogEnabled", 1.0f); // ramping throughout
    auto whole = input;
    step.process(whole);

    prepare(48000.0, false, 2, 64);
    app.set("analogEnabled", 1.0f);
    const auto inBlocks = render(input, 64);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ(whole.getSample(channel, i), inBlocks.getSample(channel, i)) << channel << ", " << i;

    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ(whole.getSample(2, i), input.getSample(2, i))
            << "the unprepared third channel, sample " << i;
}

TEST_F(SaturationStepTest, BlocksWithFewerChannelsThanPreparedAreProcessedAsIfPreparedForThem)
{
    const auto input = Signals::noise(2, 2000, 0.8f);
    prepare(48000.0, true, 2, 256);
    const auto expected = render(input, 256);

    prepare(48000.0, true, 4, 256);
    const auto output = render(input, 256);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ(output.getSample(channel, i), expected.getSample(channel, i)) << channel << ", " << i;
}

TEST_F(SaturationStepTest, ProcessesClearedBlocksAndNothingBeforePrepare)
{
    auto untouched = Signals::constant(2, 64, 0.7f);
    step.process(untouched);
    EXPECT_EQ(untouched.getSample(0, 5), 0.7f) << "before prepare nothing is processed";

    prepare(48000.0, true);
    render(Signals::noise(2, 512, 0.8f));
    juce::AudioBuffer<float> cleared(2, 64);
    cleared.clear();

    step.process(cleared);
    EXPECT_FALSE(cleared.hasBeenCleared());
    EXPECT_GT(std::abs(cleared.getSample(0, 0)), 0.0f) << "the filters ring out into the silent block";
}

TEST_F(SaturationStepTest, ProcessNeitherAllocatesNorLocksWhileSwitching)
{
    prepare(48000.0, false, 2, 256);
    const auto input = Signals::noise(2, 256, 0.9f);
    auto buffer = input;
    int allocations = -1, locks = -1;

    for (int block = 0; block < 60; ++block)
    {
        if (block % 15 == 0)
            app.set("analogEnabled", block % 30 == 0 ? 1.0f : 0.0f);
        buffer.makeCopyOf(input, true);

        RealtimeGuard guard;
        step.process(buffer);
        allocations = std::max(allocations, guard.allocations());
        locks = std::max(locks, guard.locks());
    }

    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(locks, 0);
}
