/*
 * Counts how long a step's input has stayed at or below the threshold. It reports silence once the
 * count reaches the hold length derived from the rate and the tail. Any louder block starts the
 * count again.
 */
#include "steps/SilenceGate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
/** The whole samples that cover `samples`: 0 for a count that makes no sense, at most INT_MAX. */
int holdFor(double samples)
{
    // A zero, negative, NaN or infinite product gives a hold of 0, so the first silent block
    // closes the gate. For example, 48000 * 0.5 gives 24000.
    if (!(samples > 0.0 && samples < HUGE_VAL))
        return 0;

    return (int)std::min(std::ceil(samples), (double)std::numeric_limits<int>::max());
}
} // namespace

void SilenceGate::prepare(double newSampleRate, double newTailSeconds)
{
    sampleRate = newSampleRate;
    tailSeconds = newTailSeconds;
    threshold = 1.0e-12f;
    holdSamples = holdFor(sampleRate * tailSeconds);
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
        // Once the gate is closed, the count stops growing and so cannot overflow.
        isSilent = silentSamples >= holdSamples;
    }

    return isSilent;
}

bool SilenceGate::update(const juce::AudioBuffer<float>& block)
{
    return update(block.getMagnitude(0, block.getNumSamples()), block.getNumSamples());
}
