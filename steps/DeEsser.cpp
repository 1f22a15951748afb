#include "steps/DeEsser.h"

#include "steps/GainRamp.h"

#include <cmath>

namespace
{
int rampLength(float seconds, double sampleRate)
{
    return (int)std::floor((double)seconds * sampleRate);
}
} // namespace

void DeEsser::prepare(double newSampleRate)
{
    sampleRate = newSampleRate;
    reset();
}

void DeEsser::reset()
{
    activeSmoother = 1;
    attackSmoother.reset(rampLength(attackTimeSeconds, sampleRate));
    releaseSmoother.reset(rampLength(releaseTimeSeconds, sampleRate));
    attackSmoother.setCurrentAndTargetValue(0.0f);
    releaseSmoother.setCurrentAndTargetValue(0.0f);
}

std::pair<float, float> DeEsser::processBuffer(juce::AudioBuffer<float>& buffer, float levelDb, float floorDb,
                                               float reduction)
{
    const float target = targetGainDb(levelDb, floorDb, reduction);
    const float startDb = smoother(activeSmoother).getCurrentValue();

    // Falling gain is the attack smoother's, rising or steady gain the release smoother's; the one
    // taking over starts where the other stopped.
    const int wanted = startDb <= target ? 1 : 0;
    if (wanted != activeSmoother)
    {
        smoother(wanted).setCurrentAndTargetValue(startDb);
        activeSmoother = wanted;
    }

    auto& inCharge = smoother(activeSmoother);
    inCharge.setTargetValue(target);
    const float endDb = inCharge.skip(buffer.getNumSamples());

    applyRamp(buffer, juce::Decibels::decibelsToGain(startDb), juce::Decibels::decibelsToGain(endDb));
    return {target, endDb};
}

float DeEsser::targetGainDb(float levelDb, float floorDb, float reduction)
{
    // A level that is not a number (from a frame that was not finite) asks for no cut: taken as a
    // target, it would become the smoother's value, and the next frame would fade in from silence.
    if (!(levelDb > floorDb))
        return 0.0f;

    const float depth = juce::jlimit(-99.0f, 0.0f, -50.0f * reduction);
    const float position = (levelDb - floorDb) / (0.0f - floorDb);
    return depth * (position * position);
}

void DeEsser::applyRamp(juce::AudioBuffer<float>& buffer, float startGain, float endGain)
{
    const int numSamples = buffer.getNumSamples();

    if (buffer.getNumChannels() < 1 || numSamples <= 0 || buffer.hasBeenCleared())
        return;

    GainRamp::apply(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples, startGain,
                    (endGain - startGain) / (float)numSamples);
}
