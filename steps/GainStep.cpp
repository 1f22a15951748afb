#include "steps/GainStep.h"

#include "core/AudioUtils.h"
#include "core/ParameterIds.h"

GainStep::GainStep(AppState& state)
    : outputLevelValue(state.parameters, ParameterIds::outputLevel)
{
}

GainStep::~GainStep() = default;

void GainStep::applyRamp(float* samples, int numSamples, float startGain, float increment)
{
    if (increment == 0.0f) // a steady gain: the same products as the ramp below, vectorised
    {
        if (startGain != 1.0f)
            juce::FloatVectorOperations::multiply(samples, startGain, numSamples);
        return;
    }

    float runningGain = startGain;
    for (int i = 0; i < numSamples; ++i)
    {
        samples[i] *= runningGain;
        runningGain += increment;
    }
}

void GainStep::process(juce::AudioBuffer<float>& buffer)
{
    const float targetGain =
        juce::Decibels::decibelsToGain(outputLevelValue.get(), AudioUtils::defaultMinusInfinitydB);
    const int numSamples = buffer.getNumSamples();

    if (buffer.getNumChannels() > 0 && numSamples > 0 && !buffer.hasBeenCleared())
    {
        const float increment = (targetGain - previousGain) / (float)numSamples;

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            applyRamp(buffer.getWritePointer(channel), numSamples, previousGain, increment);
    }

    previousGain = targetGain;
}
