/*
 * Renders synthetic signals through Processor at 44.1 and 48 kHz and checks what comes out: finite
 * samples, a usable level, a removed low hum, a cut sibilant band, a reported latency matching the
 * measured delay, and a restored state reproducing the output exactly. The local render prepares
 * the processor and then feeds the input through Signals::renderInBlocks. The other helpers only
 * build signals or measure them, and each test case gets the sample rate from the suite's
 * parameter.
 */
#include "helpers/ProcessorParameters.h"
#include "helpers/Signals.h"
#include "plugin/Processor.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

juce::AudioBuffer<float> render(Processor& processor, const juce::AudioBuffer<float>& input, double rate,
                                int blockSize)
{
    // Preparing here on every call means each render starts from a prepared state at the given
    // rate and block size, so one processor can be rendered twice with different block sizes.
    processor.prepareToPlay(rate, blockSize);
    // One empty MIDI buffer serves every block, since the processor is only fed audio here.
    juce::MidiBuffer midi;
    return Signals::renderInBlocks(input, blockSize,
                                   [&](auto& block) { processor.processBlock(block, midi); });
}

/** A voice-like test signal: a 150 Hz buzz with harmonics, a low hum, and bursts of high noise. */
juce::AudioBuffer<float> voiceLike(double rate, int numSamples)
{
    // The result has five parts: a 150 Hz sine at 0.2, a 450 Hz harmonic at 0.1, a 30 Hz hum at
    // 0.1, and noise at 0.15 gated by the sibilant test below.
    auto signal = Signals::sine(2, numSamples, 150.0, rate, 0.2f);
    const auto hum = Signals::sine(2, numSamples, 30.0, rate, 0.1f);
    const auto hiss = Signals::noise(2, numSamples, 0.15f, 7);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
        {
            // Odd quarter seconds carry the noise. At 48 kHz a quarter second is 12000 samples, so
            // samples 12000 to 23999 are sibilant while 0 to 11999 are not.
            const bool sibilant = (i / (int)(rate * 0.25)) % 2 == 1;
            const auto harmonic =
                0.1f * (float)std::sin(2.0 * juce::MathConstants<double>::pi * 450.0 * i / rate);
            signal.setSample(c, i,
                             signal.getSample(c, i) + harmonic + hum.getSample(c, i) +
                                 (sibilant ? hiss.getSample(c, i) : 0.0f));
        }
    return signal;
}

bool allFinite(const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(buffer.getSample(c, i)))
                return false;
    return true;
}

/** Level in dB of a sine component at `frequency` over the second half of channel 0 (by correlation). */
double toneLevelDb(const juce::AudioBuffer<float>& buffer, double frequency, double rate)
{
    // Only the second half is measured, which leaves the filters time to settle.
    const int start = buffer.getNumSamples() / 2, length = buffer.getNumSamples() - start;
    double re = 0.0, im = 0.0;
    for (int i = start; i < buffer.getNumSamples(); ++i)
    {
        const double phase = 2.0 * juce::MathConstants<double>::pi * frequency * i / rate;
        re += buffer.getSample(0, i) * std::cos(phase);
        im += buffer.getSample(0, i) * std::sin(phase);
    }
    // A sine of amplitude A correlates to about A times length over 2, so doubling and dividing
    // recovers A. For example 0.1 over 24000 samples gives a hypot near 1200, back to 0.1, which
    // is -20 dB. The 1e-30 keeps log10 finite on silence.
    return 20.0 * std::log10(2.0 * std::hypot(re, im) / length + 1e-30);
}

class EndToEndTest : public testing::TestWithParam<double>
{
protected:
    double rate() const { return GetParam(); }
};
} // namespace

TEST_P(EndToEndTest, DefaultsAndFullStripGiveFiniteShapedOutput)
{
    const auto input = voiceLike(rate(), (int)(rate() * 3));

    Processor defaults;
    // The defaults render in blocks of 512 and the full strip in blocks of 256, so two block sizes
    // are covered.
    const auto neutral = render(defaults, input, rate(), 512);
    EXPECT_TRUE(allFinite(neutral));

    Processor full;
    engageEverything(full);
    const auto shaped = render(full, input, rate(), 256);
    EXPECT_TRUE(allFinite(shaped));

    // Both levels come from the second half of channel 0, after the strip's dynamics have settled.
    const double inputRms = Signals::rms(input, 0, input.getNumSamples() / 2, input.getNumSamples() / 2);
    const double shapedRms = Signals::rms(shaped, 0, shaped.getNumSamples() / 2, shaped.getNumSamples() / 2);
    EXPECT_GT(shapedRms, inputRms * 0.25) << "compression and make-up keep a usable level";
    EXPECT_LT(shapedRms, 1.0);

    // The 120 Hz, 48 dB/octave low cut takes the 30 Hz hum down by far more than 30 dB.
    EXPECT_LT(toneLevelDb(shaped, 30.0, rate()), toneLevelDb(input, 30.0, rate()) - 30.0);
}

TEST_P(EndToEndTest, DeEsserCutsASibilantBand)
{
    // Noise in the de-esser's default band (7 to 14 kHz) over a quiet low tone.
    auto input = Signals::noise(2, (int)rate() * 2, 0.3f, 3);
    juce::dsp::IIR::Filter<float> highPass, lowPass;
    for (int c = 0; c < 2; ++c)
    {
        // One filter pair is reused for both channels. The coefficients are set and the state
        // reset per channel, so channel 1 does not start from channel 0's filter memory.
        highPass.coefficients = juce::dsp::IIR::Coefficients<float>::makeHighPass(rate(), 7500.0f);
        lowPass.coefficients = juce::dsp::IIR::Coefficients<float>::makeLowPass(rate(), 12000.0f);
        highPass.reset();
        lowPass.reset();
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample(c, i, lowPass.processSample(highPass.processSample(input.getSample(c, i))));
    }

    Processor light, heavy;
    setParameter(heavy, "deEsserReduction", 0.28f);
    const auto lightOut = render(light, input, rate(), 512);
    const auto heavyOut = render(heavy, input, rate(), 512);

    const int half = input.getNumSamples() / 2;
    // A cut below -6 dB means the heavy output's RMS is under half the light one.
    const double cutDb =
        20.0 * std::log10(Signals::rms(heavyOut, 0, half, half) / Signals::rms(lightOut, 0, half, half));
    EXPECT_LT(cutDb, -6.0) << "the strongest reduction cuts a pure sibilant band hard";
}

TEST_P(EndToEndTest, ReportedLatencyEqualsTheMeasuredDelay)
{
    for (int blockSize : {64, 512})
    {
        SCOPED_TRACE(blockSize);
        Processor processor;
        // Broadband noise above the low cut's reach: the delay measured is the strip's latency.
        const auto input = Signals::noise(2, blockSize * (16384 / blockSize), 0.25f, 11);
        const auto output = render(processor, input, rate(), blockSize);
        EXPECT_EQ(Signals::delayByCrossCorrelation(input, output, 1024), processor.getLatencySamples());
    }
}

TEST_P(EndToEndTest, RestoredStateGivesTheSameOutput)
{
    const auto input = voiceLike(rate(), (int)rate());

    Processor original;
    engageEverything(original);
    setParameter(original, "dspOrderSelector", 3.0f);
    juce::MemoryBlock state;
    // The state is taken before rendering, so both processors start from the same parameters and
    // from fresh DSP.
    original.getStateInformation(state);
    const auto expected = render(original, input, rate(), 480);

    Processor restored;
    restored.setStateInformation(state.getData(), (int)state.getSize());
    const auto actual = render(restored, input, rate(), 480);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ(actual.getSample(c, i), expected.getSample(c, i))
                << "channel " << c << ", sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Rates, EndToEndTest, testing::Values(44100.0, 48000.0));
