/*
 * Turns the output level parameter from decibels into a linear gain once per block and scales
 * every channel by it. The scaling is a straight ramp from the previous block's gain, applied
 * through GainRamp. previousGain carries each block's end gain into the next call.
 */
#include "steps/GainStep.h"

#include "core/AudioUtils.h"
#include "core/ParameterIds.h"
#include "steps/GainRamp.h"

GainStep::GainStep(AppState& state)
    : outputLevelValue(state.parameters, ParameterIds::outputLevel)
{
}

GainStep::~GainStep() = default;

void GainStep::process(juce::AudioBuffer<float>& buffer)
{
    const float targetGain =
        juce::Decibels::decibelsToGain(outputLevelValue.get(), AudioUtils::defaultMinusInfinitydB);
    const int numSamples = buffer.getNumSamples();

    if (!hasProcessed)
        previousGain = targetGain;
    hasProcessed = true;

    // A block with no channels, no samples or a cleared buffer is left alone, but previousGain
    // still moves to the new target below.
    if (buffer.getNumChannels() > 0 && numSamples > 0 && !buffer.hasBeenCleared())
    {
        // For example, going from 0.5 to 1.0 over 100 samples gives a step of 0.005 per sample.
        const float increment = (targetGain - previousGain) / (float)numSamples;
        GainRamp::apply(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples, previousGain,
                        increment);
    }

    previousGain = targetGain;
}
