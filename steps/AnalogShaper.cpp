#include "steps/AnalogShaper.h"

#include "steps/FourLanes.h"

bool AnalogShaper::usesAvx2() noexcept
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool available = __builtin_cpu_supports("avx2"); // also asks whether the OS saves AVX state
    return available;
#else
    return false;
#endif
}

void AnalogShaper::shapeAtAmount(float* samples, size_t numSamples, float a) noexcept
{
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
