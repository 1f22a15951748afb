// Compiled with AVX2 enabled (and without FMA, so every value rounds as in the baseline code). It
// includes nothing but xsimd, whose instantiations here are for AVX2 vectors only, so no function
// compiled for AVX2 can stand in for one of the baseline code's.
#include "steps/AnalogShaper.h"

void AnalogShaper::shapeAtAmountAvx2(float* samples, size_t numSamples, float a) noexcept
{
#if defined(__AVX2__)
    using Lanes = xsimd::batch<float, xsimd::avx2>;
#else
    using Lanes = xsimd::batch<float>; // built without AVX2 (not on x86-64): the baseline width
#endif
    const Lanes amount(a);
    size_t i = 0;
    for (; i + Lanes::size <= numSamples; i += Lanes::size)
        shape(Lanes::load_unaligned(samples + i), amount).store_unaligned(samples + i);

    // The rest, fewer than a vector, padded with zeros.
    alignas(Lanes::arch_type::alignment()) float rest[Lanes::size] = {};
    const size_t remaining = numSamples - i;
    for (size_t k = 0; k < remaining; ++k)
        rest[k] = samples[i + k];
    shape(Lanes::load_aligned(rest), amount).store_aligned(rest);
    for (size_t k = 0; k < remaining; ++k)
        samples[i + k] = rest[k];
}
