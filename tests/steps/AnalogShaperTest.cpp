#include "steps/AnalogShaper.h"

#include "steps/FourLanes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
float shapedOne(float x, float a)
{
    return AnalogShaper::shape(FourLanes(x), FourLanes(a)).get(0);
}

// Across both branches of the vector tanh (|x| below and above 0.625) and into its saturation;
// an odd count leaves a tail shorter than a vector.
std::vector<float> sweep()
{
    std::vector<float> values;
    for (int i = -3000; i <= 3000; ++i)
        values.push_back((float)i * 0.002f);
    return values;
}
} // namespace

// The block loops (AVX2 on CPUs that have it) must give exactly the values of the baseline vector
// code that the shaper's closed-form tests check.
TEST(AnalogShaperTest, BlockLoopsGiveTheValuesOfTheSingleSampleShaper)
{
    const auto input = sweep();
    for (const float a : {0.4f, 0.137f})
    {
        auto samples = input;
        AnalogShaper::shapeAtAmount(samples.data(), samples.size(), a);
        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_EQ(samples[i], shapedOne(input[i], a))
                << "x " << input[i] << ", amount " << a << (AnalogShaper::usesAvx2() ? " (AVX2)" : "");
    }
}

TEST(AnalogShaperTest, SamplesTakeTheirOwnAmountAndThoseNotAboveZeroStayDry)
{
    const auto input = sweep();
    std::vector<float> amounts(input.size());
    for (size_t i = 0; i < amounts.size(); ++i)
        amounts[i] = i % 7 == 3 ? 0.0f : i % 11 == 5 ? -0.1f : 0.4f * (float)i / (float)amounts.size();

    auto samples = input;
    AnalogShaper::shapeAtAmounts(samples.data(), samples.size(), amounts.data());
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const float expected = amounts[i] > 0.0f ? shapedOne(input[i], amounts[i]) : input[i];
        ASSERT_EQ(samples[i], expected) << "sample " << i << ", amount " << amounts[i];
    }
}
