#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace Signals
{
/** A buffer of the given size with every channel holding the same sine. */
inline juce::AudioBuffer<float> sine(int numChannels, int numSamples, double frequency, double sampleRate,
                                     float amplitude = 1.0f)
{
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto value =
            amplitude * (float)std::sin(2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate);
        for (int channel = 0; channel < numChannels; ++channel)
            buffer.setSample(channel, i, value);
    }
    return buffer;
}

/** A buffer holding the same constant value on every channel. */
inline juce::AudioBuffer<float> constant(int numChannels, int numSamples, float value)
{
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::fill(buffer.getWritePointer(channel), value, numSamples);
    return buffer;
}

/** Uniform white noise in [-amplitude, amplitude], different on every channel, repeatable by seed. */
inline juce::AudioBuffer<float> noise(int numChannels, int numSamples, float amplitude = 0.5f,
                                      int64_t seed = 1)
{
    juce::Random random(seed);
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample(channel, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}

/** A unit impulse at the given position on every channel. */
inline juce::AudioBuffer<float> impulse(int numChannels, int numSamples, int position = 0)
{
    juce::AudioBuffer<float> buffer(numChannels, numSamples);
    buffer.clear();
    for (int channel = 0; channel < numChannels; ++channel)
        buffer.setSample(channel, position, 1.0f);
    return buffer;
}

/**
    Runs `process` over `input` in blocks of `blockSize` samples (the last one shorter), each block
    in a buffer of its own length, as a host does, and returns the concatenated output.
*/
inline juce::AudioBuffer<float> renderInBlocks(const juce::AudioBuffer<float>& input, int blockSize,
                                               const std::function<void(juce::AudioBuffer<float>&)>& process)
{
    juce::AudioBuffer<float> output(input.getNumChannels(), input.getNumSamples());
    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const int length = std::min(blockSize, input.getNumSamples() - start);
        juce::AudioBuffer<float> block(input.getNumChannels(), length);
        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            block.copyFrom(channel, 0, input, channel, start, length);
        process(block);
        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            output.copyFrom(channel, start, block, channel, 0, length);
    }
    return output;
}

/** Root mean square of one channel over [start, start + length). */
inline double rms(const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    double sum = 0.0;
    for (int i = start; i < start + length; ++i)
        sum += (double)buffer.getSample(channel, i) * buffer.getSample(channel, i);
    return std::sqrt(sum / std::max(1, length));
}

/** The index of the last sample (over all channels) that is NaN or infinite, or -1. */
inline int lastNonFinite(const juce::AudioBuffer<float>& audio)
{
    int last = -1;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (!std::isfinite(audio.getSample(channel, i)))
                last = std::max(last, i);
    return last;
}

/** The lag in [0, maxLag] at which the output correlates best with the input, summed over channels. */
inline int delayByCrossCorrelation(const juce::AudioBuffer<float>& input,
                                   const juce::AudioBuffer<float>& output, int maxLag)
{
    std::vector<double> correlation((size_t)maxLag + 1, 0.0);
    for (int channel = 0; channel < input.getNumChannels(); ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const double x = input.getSample(channel, i);
            if (x == 0.0)
                continue; // an impulse makes this cheap
            for (int lag = 0; lag <= maxLag && i + lag < output.getNumSamples(); ++lag)
                correlation[(size_t)lag] += x * output.getSample(channel, i + lag);
        }
    return (int)(std::max_element(correlation.begin(), correlation.end()) - correlation.begin());
}
} // namespace Signals
