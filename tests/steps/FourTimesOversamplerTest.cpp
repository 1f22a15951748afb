/*
 * Checks that FourTimesOversampler gives the same results as the library's oversampler built with
 * the same two half-band polyphase IIR stages, and that both report the same latency. Each block
 * of noise goes through the library as a planar block. It goes through the oversampler as
 * interleaved channel pairs. Both apply the same bend at the 4x rate, then the worst absolute
 * difference over all blocks is measured, once at the high rate and once after coming back down.
 * The cases cover stereo at the full prepared size, mono in blocks shorter than the maximum, and
 * three channels, where the last pair's right slot carries zeros.
 */
#include "steps/FourTimesOversampler.h"

#include "helpers/Signals.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Library = juce::dsp::Oversampling<float>;

// The same two stages in the library's oversampler, which this class must match.
std::unique_ptr<Library> libraryOversampler(int numChannels, int maximumBlockSize)
{
    auto library = std::make_unique<Library>((size_t)numChannels);
    library->clearOversamplingStages();
    library->addOversamplingStage(Library::filterHalfBandPolyphaseIIR, 0.05f, -90.0f, 0.06f, -75.0f);
    library->addOversamplingStage(Library::filterHalfBandPolyphaseIIR, 0.10f, -80.0f, 0.12f, -65.0f);
    // Integer latency makes the library's delay a whole number of samples, so the latency can be
    // compared with exact equality.
    library->setUsingIntegerLatency(true);
    library->initProcessing((size_t)maximumBlockSize);
    return library;
}

// Something nonlinear at the high rate, so the comparison covers the oversampled signal too.
float bend(float x)
{
    return x - 0.3f * x * x * x;
}

// The same filters, but each section's state update is rearranged (in (1 - alpha^2) - alpha state
// instead of in - alpha output), which rounds differently: up to about ten ulps of these signals
// (below 1.5), seen up to 7e-7.
constexpr float tolerance = 2e-6f;
} // namespace

TEST(FourTimesOversamplerTest, MatchesTheLibraryOversamplerAtBothRatesAndInLatency)
{
    struct Case
    {
        int numChannels, maximumBlockSize, blockSize;
    };
    // The 37-sample case feeds blocks shorter than the prepared maximum of 64, and the
    // three-channel case leaves one pair half filled.
    for (const auto [numChannels, maximumBlockSize, blockSize] :
         {Case{2, 512, 512}, Case{1, 64, 37}, Case{3, 64, 64}})
    {
        auto library = libraryOversampler(numChannels, maximumBlockSize);
        FourTimesOversampler oversampler;
        oversampler.prepare(numChannels, maximumBlockSize);
        oversampler.reset();
        ASSERT_EQ(oversampler.getLatencyInSamples(), library->getLatencyInSamples());

        // Eight blocks per case, so the filter state of both implementations carries across block
        // boundaries.
        const auto input = Signals::noise(numChannels, 8 * blockSize, 0.9f);
        // One pair interleaved, left at even and right at odd indices; the same storage receives
        // the downsampled result.
        std::vector<float> frames(2 * (size_t)blockSize);
        float worstUp = 0.0f, worstDown = 0.0f;

        for (int start = 0; start < input.getNumSamples(); start += blockSize)
        {
            auto expected = juce::AudioBuffer<float>(numChannels, blockSize);
            for (int channel = 0; channel < numChannels; ++channel)
                expected.copyFrom(channel, 0, input, channel, start, blockSize);
            juce::dsp::AudioBlock<float> expectedBlock(expected);
            // The library upsamples into its own buffer of 4 × blockSize samples per channel, and
            // processSamplesDown writes the result back into expected.
            auto high = library->processSamplesUp(expectedBlock);
            for (size_t channel = 0; channel < high.getNumChannels(); ++channel)
                for (size_t i = 0; i < high.getNumSamples(); ++i)
                    high.setSample((int)channel, (int)i, bend(high.getSample((int)channel, (int)i)));
            library->processSamplesDown(expectedBlock);

            for (int pair = 0; pair < oversampler.getNumPairs(); ++pair)
            {
                const int right = 2 * pair + 1;
                for (int i = 0; i < blockSize; ++i)
                {
                    frames[2 * (size_t)i] = input.getSample(2 * pair, start + i);
                    frames[2 * (size_t)i + 1] =
                        right < numChannels ? input.getSample(right, start + i) : 0.0f;
                }

                // The returned buffer holds 4 × blockSize interleaved frames, for example 148
                // frames (296 floats) for blocks of 37; channel c of frame i sits at index 2i + c
                // % 2.
                float* oversampled = oversampler.up(pair, frames.data(), (size_t)blockSize);
                for (int channel = 2 * pair; channel <= std::min(right, numChannels - 1); ++channel)
                    for (int i = 0; i < 4 * blockSize; ++i)
                    {
                        // The library's high-rate samples were already bent in place, so this side
                        // is bent before it is compared.
                        const float value = oversampled[2 * (size_t)i + (size_t)(channel % 2)];
                        worstUp = std::max(worstUp, std::abs(bend(value) - high.getSample(channel, i)));
                    }
                // The zero-filled right slot of a lone channel stays zero because bend(0) is 0.
                for (int i = 0; i < 8 * blockSize; ++i)
                    oversampled[i] = bend(oversampled[i]);
                oversampler.down(pair, frames.data(), (size_t)blockSize);

                // Only real channels are compared: with three channels, pair 1 checks channel 2
                // alone.
                for (int channel = 2 * pair; channel <= std::min(right, numChannels - 1); ++channel)
                    for (int i = 0; i < blockSize; ++i)
                        worstDown =
                            std::max(worstDown, std::abs(frames[2 * (size_t)i + (size_t)(channel % 2)] -
                                                         expected.getSample(channel, i)));
            }
        }

        EXPECT_LT(worstUp, tolerance) << numChannels << " channels, blocks of " << blockSize;
        EXPECT_LT(worstDown, tolerance) << numChannels << " channels, blocks of " << blockSize;
    }
}
