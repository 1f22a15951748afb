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
        return shapeAtAmountAvx2(samples, numSamples, a);

    const FourLanes amount(a);
    size_t i = 0;
    for (; i + FourLanes::size <= numSamples; i += FourLanes::size)
        shape(FourLanes::load_unaligned(samples + i), amount).store_unaligned(samples + i);
    for (; i < numSamples; ++i)
        samples[i] = shape(FourLanes(samples[i]), amount).get(0);
}

void AnalogShaper::shapeFramesAtAmounts(float* frames, size_t numFrames, const float* amounts) noexcept
{
    size_t i = 0;
    for (; i + 2 <= numFrames; i += 2)
    {
        const FourLanes pairOfAmounts = FourLaneOps::loadFrameTwice(amounts + i);
        const FourLanes a =
            xsimd::zip_lo(pairOfAmounts, pairOfAmounts); // each frame's amount in both its lanes
        const FourLanes x = FourLanes::load_unaligned(frames + 2 * i);
        xsimd::select(a > 0.0f, shape(x, a), x).store_unaligned(frames + 2 * i);
    }
    for (; i < numFrames; ++i)
        for (size_t lane = 0; lane < 2; ++lane)
            if (amounts[i] > 0.0f)
                frames[2 * i + lane] = shape(FourLanes(frames[2 * i + lane]), FourLanes(amounts[i])).get(0);
}
