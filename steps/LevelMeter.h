#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

/** Reads the level of a block, the largest channel RMS (linear), and its peak. */
class LevelMeter
{
public:
    void read(const juce::AudioBuffer<float>& buffer)
    {
        reset();

        if (buffer.getNumChannels() <= 0 || buffer.getNumSamples() <= 0 || buffer.hasBeenCleared())
            return;

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            const float* samples = buffer.getReadPointer(channel);
            const double sum = sumOfSquares(samples, buffer.getNumSamples());
            peak = std::isnan(sum) ? INFINITY : std::max(peak, magnitude(samples, buffer.getNumSamples()));
            const float rms = (float)std::sqrt(sum / buffer.getNumSamples());
            if (rms > level) // a NaN channel leaves the maximum as it is
                level = rms;
        }
    }

    float getLevel() const { return level; }

    /** The largest magnitude of a sample in the last block read; infinite if one was not a number. */
    float getPeak() const { return peak; }

    /** True when every sample of the last block read was finite and within ±bound. */
    bool lastBlockWithin(float bound) const { return peak <= bound; }

    void reset()
    {
        level = 0.0f;
        peak = 0.0f;
    }

private:
    float level = 0.0f;
    float peak = 0.0f;

    // Each square is taken in float, so one that overflows makes the sum infinite; a NaN sample makes
    // it NaN.
    static double sumOfSquares(const float* samples, int numSamples)
    {
        double sum = 0.0;
        for (int i = 0; i < numSamples; ++i)
            sum += (double)(samples[i] * samples[i]);
        return sum;
    }

    // In vectors; the sum tells whether a sample was not a number.
    static float magnitude(const float* samples, int numSamples)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax(samples, numSamples);
        return std::max(-range.getStart(), range.getEnd());
    }
};
