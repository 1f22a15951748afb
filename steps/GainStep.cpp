#include "steps/GainStep.h"

#include "core/AudioUtils.h"

GainStep::GainStep(AppState& state)
    : outputLevelValue(state.parameters, "outputLevel")
{
}

GainStep::~GainStep() = default;

void GainStep::process(juce::AudioBuffer<float>& buffer)
{
    const float targetGain =
        juce::Decibels::decibelsToGain(outputLevelValue.get(), AudioUtils::defaultMinusInfinitydB);
    const int numSamples = buffer.getNumSamples();

    if (buffer.getNumChannels() > 0 && numSamples > 0 && !buffer.hasBeenCleared())
    {
        const float increment = (targetGain - previousGain) / (float)numSamples;

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            auto* samples = buffer.getWritePointer(channel);
            float runningGain = previousGain;

            for (int i = 0; i < numSamples; ++i)
            {
                samples[i] *= runningGain;
                runningGain += increment;
            }
        }
    }

    previousGain = targetGain;
}
