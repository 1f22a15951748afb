#pragma once

#include <xsimd/xsimd.hpp>

#include <cstddef>

/**
    The "Analog" wave shaper: tanh((1 + a) x) / (1 + 0.4 a), a touch of x |x|, a make-up gain, mixed
    with the dry sample by the amount a. Written once for any width of vector, so the baseline (SSE2)
    and the AVX2 code compute the same values. This header includes no JUCE, so that the AVX2 file
    compiles nothing a baseline file shares.
*/
class AnalogShaper
{
public:
    static constexpr float inputDriveFactor = 0.0f;
    static constexpr float tanhDriveFactor = 1.0f;
    static constexpr float tanhDivisorFactor = 0.4f;
    static constexpr float squareTermFactor = 0.2f;
    static constexpr float fullAmountMakeupGain = 1.3803843f; // about +2.8 dB
    static constexpr float wetMixFactor = 1.0f;

    /** The shaper, lane by lane: x the samples, a their amounts. */
    template <typename Lanes>
    static Lanes shape(Lanes x, Lanes a) noexcept
    {
        const Lanes u = x * (inputDriveFactor * a + 1.0f);
        const Lanes t = xsimd::tanh(u * (tanhDriveFactor * a + 1.0f)) / (tanhDivisorFactor * a + 1.0f);
        const Lanes s = (squareTermFactor * 0.6f + 1.0f) * t - ((xsimd::abs(u) * u) * a) * squareTermFactor;
        const Lanes y = ((fullAmountMakeupGain - 1.0f) * a + 1.0f) * s;
        const Lanes m = a * wetMixFactor;
        return (1.0f - m) * x + m * y;
    }

    /** Shapes numSamples samples in place at one amount, with AVX2 where the CPU has it. */
    static void shapeAtAmount(float* samples, size_t numSamples, float a) noexcept;

    /**
        Shapes numFrames interleaved stereo frames in place, frame i at amounts[i]; frames whose
        amount is not above 0 are left as they are.
    */
    static void shapeFramesAtAmounts(float* frames, size_t numFrames, const float* amounts) noexcept;

    /** Whether shapeAtAmount runs its AVX2 code on this CPU. */
    static bool usesAvx2() noexcept;

private:
    static void shapeAtAmountAvx2(float* samples, size_t numSamples, float a) noexcept;
};
