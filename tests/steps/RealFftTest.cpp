#include "steps/RealFft.h"

#include <gtest/gtest.h>

#include <cmath>

// Against a direct DFT in double precision, on a signal with energy in every bin.
TEST(RealFftTest, MatchesADirectTransformInEveryBin)
{
    RealFft fft(5);
    const int size = fft.getSize();
    ASSERT_EQ(size, 32);

    auto signal = [](int i) { return std::sin(0.37 * i * i) + 0.25; };
    for (int i = 0; i < size; ++i)
        fft.getInput()[i] = (float)signal(i);

    const float* spectrum = fft.perform();

    for (int bin = 0; bin <= size / 2; ++bin)
    {
        double real = 0.0, imaginary = 0.0;
        for (int i = 0; i < size; ++i)
        {
            const double angle = -2.0 * M_PI * bin * i / size;
            real += signal(i) * std::cos(angle);
            imaginary += signal(i) * std::sin(angle);
        }
        // Float input and arithmetic over 32 terms of magnitude up to about 1.25.
        EXPECT_NEAR(spectrum[2 * bin], real, 1e-4) << "bin " << bin;
        EXPECT_NEAR(spectrum[2 * bin + 1], imaginary, 1e-4) << "bin " << bin;
    }
}
