/*
 * Sends each block shaper to its AVX2 loop or to the four-lane baseline loop, asking
 * ProcessorFeatures on every call.
 */
#include "steps/AnalogShaper.h"

#include "steps/FourLanes.h"
#include "steps/ProcessorFeatures.h"

bool AnalogShaper::usesAvx2() noexcept
{
    return ProcessorFeatures::hasAvx2();
}

void AnalogShaper::shapeAtAmount(float* samples, size_t numSamples, float a) noexcept
{
    // Both paths compute the same values, so the choice affects only speed.
    if (usesAvx2())
        shapeAtAmountAvx2(samples, numSamples, a);
    else
        shapeAtAmountWith<FourLanes>(samples, numSamples, a);
}

void AnalogShaper::shapeAtAmounts(float* samples, size_t numSamples, const float* amounts) noexcept
{
    if (usesAvx2())
        shapeAtAmountsAvx2(samples, numSamples, amounts);
    else
        shapeAtAmountsWith<FourLanes>(samples, numSamples, amounts);
}
