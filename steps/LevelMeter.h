#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

/** Reads the level of a block: the largest channel RMS, linear. */
class LevelMeter
{
public:
    void read(const juce::AudioBuffer<float>& buffer)
    {
        level = 0.0f;

        if (buffer.getNumChannels() <= 0 || buffer.getNumSamples() <= 0 || buffer.hasBeenCleared())
            return;

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            const float rms = channelRms(buffer.getReadPointer(channel), buffer.getNumSamples());
            if (rms > level) // a NaN channel leaves the maximum as it is
                level = rms;
        }
    }

    float getLevel() const { return level; }

    void reset() { level = 0.0f; }

private:
    float level = 0.0f;

    static float channelRms(const float* samples, int numSamples)
    {
        double sum = 0.0;
        for (int i = 0; i < numSamples; ++i)
            sum += (double)(samples[i] * samples[i]);
        return (float)std::sqrt(sum / numSamples);
    }
};
