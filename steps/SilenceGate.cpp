#include "steps/SilenceGate.h"

#include <cmath>

void SilenceGate::prepare(double newSampleRate, double newTailSeconds)
{
    sampleRate = newSampleRate;
    tailSeconds = newTailSeconds;
    threshold = 1.0e-12f;
    holdSamples = sampleRate > 0.0 ? (int)std::ceil(sampleRate * tailSeconds) : 0;
    reset();
}

void SilenceGate::reset()
{
    silentSamples = 0;
    isSilent = false;
}

bool SilenceGate::update(float peak, int numSamples)
{
    if (peak > threshold)
    {
        reset();
        return false;
    }

    if (!isSilent)
    {
        silentSamples += numSamples;
        isSilent = silentSamples >= holdSamples;
    }

    return isSilent;
}

bool SilenceGate::update(const juce::AudioBuffer<float>& block)
{
    return update(block.getMagnitude(0, block.getNumSamples()), block.getNumSamples());
}
