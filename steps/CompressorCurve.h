#pragma once

#include <xsimd/xsimd.hpp>

/**
    The compressor's gain computer in vector form: above the threshold the gain is
    (envelope / threshold)^(1/ratio - 1), below it unity. The vector code is built for SSE2, which
    every x86-64 processor has, and for AVX2 with FMA; each call runs the widest the processor offers.
*/
class CompressorCurve
{
public:
    static constexpr float ratio = 3.0f;

    /** The envelope buffers that `apply` reads hold whole vectors of the widest instruction set. */
    static constexpr int envelopePadding = 8;

    void setThreshold(float thresholdDb);

    /**
        Multiplies the samples by the gain that their envelope calls for and returns the peak magnitude
        of the result. `envelope` holds `length` values rounded up to a multiple of `envelopePadding`,
        zero past `length`.
    */
    float apply(float* samples, int length, const float* envelope);

    struct Kernel
    {
        template <class Arch>
        float operator()(Arch, float* samples, int length, const float* envelope, float threshold,
                         float thresholdInverse) const;
    };

private:
    float threshold = 1.0f; // linear
    float thresholdInverse = 1.0f;
};

// Each instruction set's kernel is compiled in its own file, with that set enabled.
extern template float CompressorCurve::Kernel::operator()(xsimd::sse2, float*, int, const float*, float,
                                                          float) const;
extern template float CompressorCurve::Kernel::operator()(xsimd::fma3<xsimd::avx2>, float*, int, const float*,
                                                          float, float) const;

template <class Arch>
float CompressorCurve::Kernel::operator()(Arch, float* samples, int length, const float* envelope,
                                          float threshold, float thresholdInverse) const
{
    // Only Arch-specific templates and plain loops here: an inline function shared with other files
    // could be linked from the AVX2 build into code that runs on any processor.
    using Batch = xsimd::batch<float, Arch>;
    constexpr int size = (int)Batch::size;
    constexpr float exponent = 1.0f / ratio - 1.0f;
    auto outputPeak = Batch(0.0f);

    for (int start = 0; start < length; start += size)
    {
        const auto level = Batch::load_unaligned(envelope + start);
        const auto below = level < Batch(threshold);
        auto gain = Batch(1.0f);

        if (!xsimd::all(below))
            gain = xsimd::select(below, gain, xsimd::exp2(exponent * xsimd::log2(level * thresholdInverse)));

        Batch output;

        if (start + size <= length)
        {
            output = Batch::load_unaligned(samples + start) * gain;
            output.store_unaligned(samples + start);
        }
        else
        {
            // The last vector reaches past the samples: it works on a zero-padded copy.
            alignas(Batch::arch_type::alignment()) float lanes[size] = {};
            for (int i = start; i < length; ++i)
                lanes[i - start] = samples[i];
            output = Batch::load_aligned(lanes) * gain;
            output.store_aligned(lanes);
            for (int i = start; i < length; ++i)
                samples[i] = lanes[i - start];
        }

        outputPeak = xsimd::max(outputPeak, xsimd::abs(output));
    }

    alignas(Batch::arch_type::alignment()) float lanes[size];
    outputPeak.store_aligned(lanes);
    float peak = 0.0f;
    for (int i = 0; i < size; ++i)
        peak = lanes[i] > peak ? lanes[i] : peak;
    return peak;
}
