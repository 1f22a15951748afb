#include "steps/CompressorCurve.h"

#include "steps/ProcessorFeatures.h"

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
    // Chosen by our own detection: the vector library's asks the processor only, not whether the
    // operating system enables the AVX registers.
    if (ProcessorFeatures::hasAvx2AndFma())
        return Kernel{}(xsimd::fma3<xsimd::avx2>{}, samples, length, envelope, threshold, thresholdInverse);
    return Kernel{}(xsimd::sse2{}, samples, length, envelope, threshold, thresholdInverse);
}
