// Compiled with AVX2 enabled (and without FMA, so every value rounds as in the baseline code). It
// includes nothing but xsimd, whose instantiations here are for AVX2 vectors only, so no function
// compiled for AVX2 can stand in for one of the baseline code's.
#include "steps/AnalogShaper.h"

namespace
{
#if defined(__AVX2__)
using Lanes = xsimd::batch<float, xsimd::avx2>;
#else
using Lanes = xsimd::batch<float>; // built without AVX2 (not on x86-64): the baseline width
#endif
} // namespace

void AnalogShaper::shapeAtAmountAvx2(float* samples, size_t numSamples, float a) noexcept
{
    shapeAtAmountWith<Lanes>(samples, numSamples, a);
}

void AnalogShaper::shapeAtAmountsAvx2(float* samples, size_t numSamples, const float* amounts) noexcept
{
    shapeAtAmountsWith<Lanes>(samples, numSamples, amounts);
}
