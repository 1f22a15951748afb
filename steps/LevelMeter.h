#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

/** Reads the level of a block: the largest channel RMS, linear. */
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
            const double sum = sumOfSquares(buffer.getReadPointer(channel), buffer.getNumSamples());
            largestSumOfSquares = std::isnan(sum) ? HUGE_VAL : std::max(largestSumOfSquares, sum);
            const float rms = (float)std::sqrt(sum / buffer.getNumSamples());
            if (rms > level) // a NaN channel leaves the maximum as it is
                level = rms;
        }
    }

    float getLevel() const { return level; }

    /**
        True when every sample of the last block read was finite and within ±bound. Answers from the
        sums the level needs, so it may say false for a block crowded with samples near the bound.
    */
    bool lastBlockWithin(float bound) const { return largestSumOfSquares <= (double)bound * (double)bound; }

    void reset()
    {
        level = 0.0f;
        largestSumOfSquares = 0.0;
    }

private:
    float level = 0.0f;
    double largestSumOfSquares = 0.0;

    // Each square is taken in float, so one that overflows makes the sum infinite.
    static double sumOfSquares(const float* samples, int numSamples)
    {
        double sum = 0.0;
        for (int i = 0; i < numSamples; ++i)
            sum += (double)(samples[i] * samples[i]);
        return sum;
    }
};
