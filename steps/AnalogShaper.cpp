#include "steps/AnalogShaper.h"

#include "steps/FourLanes.h"

namespace
{
bool detectAvx2() noexcept
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // The first call may come before the runtime's own detection has run; the answer also says
    // whether the OS saves the AVX registers.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

// Detected when the library loads, so that no first call on the audio thread initialises it.
const bool avx2Available = detectAvx2();
} // namespace

bool AnalogShaper::usesAvx2() noexcept
{
    return avx2Available;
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
