#pragma once

#include <xsimd/xsimd.hpp>

#include <cmath>
#include <cstring>

/**
    Four floats in one SIMD register, on every target (SSE2 on any x86-64, NEON on ARM). The
    saturation stage fills them with a stereo pair twice over: two frames, or the two polyphase paths
    of one frame; the equaliser filters with one frame of four channels.
*/
using FourLanes = xsimd::make_sized_batch_t<float, 4>;

namespace FourLaneOps
{
using PairLanes = xsimd::batch<double, FourLanes::arch_type>; // a stereo frame per 64-bit lane

/** [p[0], p[1], p[0], p[1]]: one stereo frame in both halves. */
inline FourLanes loadFrameTwice(const float* p) noexcept
{
    double frame;
    std::memcpy(&frame, p, sizeof(frame));
    return xsimd::bitwise_cast<FourLanes>(PairLanes(frame));
}

/** Stores lanes 0 and 1 to p[0] and p[1]. */
inline void storeLowerFrame(float* p, FourLanes v) noexcept
{
    const double frame = xsimd::bitwise_cast<PairLanes>(v).get(0);
    std::memcpy(p, &frame, sizeof(frame));
}

/** [a0, a1, b0, b1] */
inline FourLanes lowerFrames(FourLanes a, FourLanes b) noexcept
{
    return xsimd::bitwise_cast<FourLanes>(
        xsimd::zip_lo(xsimd::bitwise_cast<PairLanes>(a), xsimd::bitwise_cast<PairLanes>(b)));
}

/** [a2, a3, b2, b3] */
inline FourLanes upperFrames(FourLanes a, FourLanes b) noexcept
{
    return xsimd::bitwise_cast<FourLanes>(
        xsimd::zip_hi(xsimd::bitwise_cast<PairLanes>(a), xsimd::bitwise_cast<PairLanes>(b)));
}

/**
    Filter states within 1e-8 of zero become 0, as JUCE's filters leave theirs after a block; so do
    states that are not finite, which the filter could never leave again: it starts afresh instead.
*/
inline FourLanes snapToZero(FourLanes state) noexcept
{
    const FourLanes magnitude = xsimd::abs(state);
    return xsimd::select((magnitude > FourLanes(1.0e-8f)) && (magnitude < FourLanes(INFINITY)), state,
                         FourLanes(0.0f));
}

/** Values that are not finite become 0; all others stay as they are. */
inline FourLanes zeroIfNotFinite(FourLanes value) noexcept
{
    return xsimd::select(xsimd::abs(value) < FourLanes(INFINITY), value, FourLanes(0.0f));
}
} // namespace FourLaneOps
