#include "steps/ShelfCascade.h"

#include "helpers/Signals.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using Design = juce::dsp::IIR::ArrayCoefficients<float>;

struct LibraryShelves
{
    juce::dsp::IIR::Filter<float> low, high;

    void set(const ShelfCascade::Design& lowDesign, const ShelfCascade::Design& highDesign)
    {
        *low.coefficients = lowDesign;
        *high.coefficients = highDesign;
    }

    void process(float* samples, int numSamples)
    {
        juce::dsp::AudioBlock<float> block(&samples, 1, (size_t)numSamples);
        low.process(juce::dsp::ProcessContextReplacing<float>(block));
        high.process(juce::dsp::ProcessContextReplacing<float>(block));
    }
};
} // namespace

// Blocks of one and two frames leave the cascade's skewed loop no middle; coefficients change on
// the way, as they do while the saturation amount ramps.
TEST(ShelfCascadeTest, MatchesTwoLibraryBiquadsInSeriesInAnyBlockLength)
{
    const double rate = 48000.0;
    const auto input = Signals::noise(2, 4000, 0.9f);
    ShelfCascade cascade;
    cascade.prepare(1);
    std::array<LibraryShelves, 2> library;
    std::vector<float> frames;
    float worst = 0.0f;
    int start = 0;

    for (const int blockSize : {1, 2, 7, 64, 1, 512, 3, 1000, 2})
    {
        const float gain = 1.0f - 0.3f * (float)start / (float)input.getNumSamples();
        const auto low = Design::makeLowShelf(rate, 70.0f, 0.707f, gain);
        const auto high = Design::makeHighShelf(rate, 11500.0f, 0.67f, gain);
        cascade.setCoefficients(low, high);
        for (auto& channel : library)
            channel.set(low, high);

        frames.resize(2 * (size_t)blockSize);
        auto expected = juce::AudioBuffer<float>(2, blockSize);
        for (int channel = 0; channel < 2; ++channel)
        {
            expected.copyFrom(channel, 0, input, channel, start, blockSize);
            library[(size_t)channel].process(expected.getWritePointer(channel), blockSize);
            for (int i = 0; i < blockSize; ++i)
                frames[2 * (size_t)i + (size_t)channel] = input.getSample(channel, start + i);
        }

        cascade.process(0, frames.data(), (size_t)blockSize);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                worst = std::max(worst, std::abs(frames[2 * (size_t)i + (size_t)channel] -
                                                 expected.getSample(channel, i)));
        start += blockSize;
    }

    // The same operations in the same order; a fused multiply-add on some targets could round
    // differently by a few ulps of these sub-unit signals.
    EXPECT_LT(worst, 1e-6f);
}
