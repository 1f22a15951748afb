#include "steps/CompressorCurve.h"

#include <juce_audio_basics/juce_audio_basics.h>

template float CompressorCurve::Kernel::operator()(xsimd::sse2, float*, int, const float*, float,
                                                   float) const;

void CompressorCurve::setThreshold(float thresholdDb)
{
    threshold = juce::Decibels::decibelsToGain(thresholdDb, -200.0f);
    thresholdInverse = 1.0f / threshold;
}

float CompressorCurve::apply(float* samples, int length, const float* envelope)
{
    return dispatchedKernel(samples, length, envelope, threshold, thresholdInverse);
}
