#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

/** A gain moving in a straight line across a stretch of samples, as the steps apply their gain changes. */
namespace GainRamp
{
/**
    Multiplies samples 0 .. numSamples - 1 of each of numChannels channels by a gain that starts at
    startGain and grows by increment after every sample, as a running sum in single precision; every
    channel gets the same gains. A steady gain multiplies in one vectorised pass with the same
    products, and a steady gain of 1 leaves the samples alone.
*/
inline void apply(float* const* channels, int numChannels, int numSamples, float startGain, float increment)
{
    if (increment == 0.0f)
    {
        if (startGain != 1.0f)
            for (int channel = 0; channel < numChannels; ++channel)
                juce::FloatVectorOperations::multiply(channels[channel], startGain, numSamples);
        return;
    }

    // The running sum is computed once for all channels, a stretch at a time.
    constexpr int stretch = 64;
    float gains[stretch];
    float gain = startGain;

    for (int done = 0; done < numSamples; done += stretch)
    {
        const int length = std::min(stretch, numSamples - done);
        for (int i = 0; i < length; ++i)
        {
            gains[i] = gain;
            gain += increment;
        }
        for (int channel = 0; channel < numChannels; ++channel)
            juce::FloatVectorOperations::multiply(channels[channel] + done, gains, length);
    }
}

/** Ramps one channel's samples from `from` toward `to`, which the sample after the last would get. */
inline void applyBetween(float* samples, int numSamples, float from, float to)
{
    apply(&samples, 1, numSamples, from, (to - from) / (float)numSamples);
}
} // namespace GainRamp
