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

    /** The largest magnitude whose square is finite: the shaped part sees at most this much. */
    static constexpr float largestSquarable = 0x1.fffffep+63f;

    /**
        The shaper, lane by lane: x the samples, a their amounts. A sample so large that its square
        would overflow is shaped as the largest one that does not (tanh is ±1 there all the same), so
        that a finite sample always gives a finite one.
    */
    template <typename Lanes>
    static Lanes shape(Lanes x, Lanes a) noexcept
    {
        const Lanes u =
            xsimd::clip(x * (inputDriveFactor * a + 1.0f), Lanes(-largestSquarable), Lanes(largestSquarable));
        // A product with the divisor's reciprocal, which a loop at one amount computes once: a
        // division per vector less, for at most one ulp of difference.
        const Lanes t =
            xsimd::tanh(u * (tanhDriveFactor * a + 1.0f)) * (1.0f / (tanhDivisorFactor * a + 1.0f));
        const Lanes s = (squareTermFactor * 0.6f + 1.0f) * t - ((xsimd::abs(u) * u) * a) * squareTermFactor;
        const Lanes y = ((fullAmountMakeupGain - 1.0f) * a + 1.0f) * s;
        const Lanes m = a * wetMixFactor;
        return (1.0f - m) * x + m * y;
    }

    /** Shapes numSamples samples in place at one amount, with AVX2 where the CPU has it. */
    static void shapeAtAmount(float* samples, size_t numSamples, float a) noexcept;

    /**
        Shapes numSamples samples in place, sample i at amounts[i], with AVX2 where the CPU has it;
        samples whose amount is not above 0 are left as they are.
    */
    static void shapeAtAmounts(float* samples, size_t numSamples, const float* amounts) noexcept;

    /** Whether the block loops run their AVX2 code on this CPU. */
    static bool usesAvx2() noexcept;

private:
    static void shapeAtAmountAvx2(float* samples, size_t numSamples, float a) noexcept;
    static void shapeAtAmountsAvx2(float* samples, size_t numSamples, const float* amounts) noexcept;

    /** The block loops for one width of vector (each file that uses them compiles them for its own). */
    template <typename Lanes>
    static void shapeAtAmountWith(float* samples, size_t numSamples, float a) noexcept
    {
        forEachVector<Lanes>(samples, numSamples, &a, 0,
                             [](Lanes x, Lanes amount) { return shape(x, amount); });
    }

    template <typename Lanes>
    static void shapeAtAmountsWith(float* samples, size_t numSamples, const float* amounts) noexcept
    {
        forEachVector<Lanes>(samples, numSamples, amounts, 1,
                             [](Lanes x, Lanes a) { return xsimd::select(a > 0.0f, shape(x, a), x); });
    }

    // Runs `apply` over whole vectors of samples and amounts (amounts advance by amountStep per
    // sample: 0 for one amount), then over the rest padded with zeros.
    template <typename Lanes, typename Apply>
    static void forEachVector(float* samples, size_t numSamples, const float* amounts, size_t amountStep,
                              Apply&& apply) noexcept
    {
        constexpr size_t width = Lanes::size;
        auto amountsAt = [amounts, amountStep](size_t i)
        { return amountStep == 0 ? Lanes(*amounts) : Lanes::load_unaligned(amounts + i); };

        size_t i = 0;
        for (; i + width <= numSamples; i += width)
            apply(Lanes::load_unaligned(samples + i), amountsAt(i)).store_unaligned(samples + i);

        if (i == numSamples)
            return;

        alignas(Lanes::arch_type::alignment()) float rest[width] = {}, restAmounts[width] = {};
        for (size_t k = 0; i + k < numSamples; ++k)
        {
            rest[k] = samples[i + k];
            restAmounts[k] = amounts[amountStep * (i + k)];
        }
        const Lanes shaped = apply(Lanes::load_aligned(rest), Lanes::load_aligned(restAmounts));
        shaped.store_aligned(rest);
        for (size_t k = 0; i + k < numSamples; ++k)
            samples[i + k] = rest[k];
    }
};
