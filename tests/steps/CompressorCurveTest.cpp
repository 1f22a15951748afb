#include "steps/CompressorCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double thresholdDb = -20.0;

/** The 3:1 gain above a -20 dB threshold, in double precision. */
double referenceGain(double envelope)
{
    const double threshold = std::pow(10.0, thresholdDb / 20.0);
    return envelope < threshold ? 1.0 : std::pow(envelope / threshold, 1.0 / 3.0 - 1.0);
}

struct Result
{
    std::vector<float> samples;
    float peak;
};

/** Runs one instruction set's kernel on a ramp of envelopes that crosses the threshold. */
template <class Arch>
Result runKernel(int length)
{
    std::vector<float> envelope((size_t)(length + CompressorCurve::envelopePadding), 0.0f);
    Result result{std::vector<float>((size_t)length), 0.0f};

    for (int i = 0; i < length; ++i)
    {
        envelope[(size_t)i] = 0.05f + 0.9f * (float)i / (float)length; // -26 dB to about -1 dB
        result.samples[(size_t)i] = (i % 2 == 0 ? 1.0f : -1.0f) * envelope[(size_t)i];
    }

    const float threshold = std::pow(10.0f, (float)thresholdDb / 20.0f);
    result.peak = CompressorCurve::Kernel{}(Arch{}, result.samples.data(), length, envelope.data(), threshold,
                                            1.0f / threshold);
    return result;
}

template <class Arch>
void expectMatchesReference(const char* name)
{
    // Lengths around the vector widths: whole vectors, a short tail, a single sample.
    for (int length : {1, 3, 4, 5, 8, 13, 32})
    {
        const auto result = runKernel<Arch>(length);
        double peak = 0.0;

        for (int i = 0; i < length; ++i)
        {
            const double envelope = 0.05 + 0.9 * i / (double)length;
            const double expected = (i % 2 == 0 ? 1.0 : -1.0) * envelope * referenceGain(envelope);
            peak = std::max(peak, std::abs(expected));
            // Float inputs and vector log/exp: a few parts in ten million.
            ASSERT_NEAR(result.samples[(size_t)i], expected, 1e-6 * std::abs(expected))
                << name << ", length " << length << ", sample " << i;
        }

        EXPECT_NEAR(result.peak, peak, 1e-6 * peak) << name << ", length " << length;
    }
}
} // namespace

TEST(CompressorCurveTest, EveryInstructionSetFollowsTheThreeToOneLawAndKeepsTails)
{
    expectMatchesReference<xsimd::sse2>("SSE2");

    if (xsimd::fma3<xsimd::avx2>::available())
        expectMatchesReference<xsimd::fma3<xsimd::avx2>>("AVX2");
    else
        GTEST_LOG_(INFO) << "this processor has no AVX2: only the SSE2 kernel was checked";
}
