/*
 * Checks three things. JuceCompat::FontOptions builds juce::Font objects with the requested
 * height, bold and underline, whether these come from a style name or from Font flags. Its default
 * height is 14 and each chained setter changes only its own field. doubleToString keeps a trailing
 * .0 on whole numbers.
 */
#include "core/JuceCompat.h"

#include <gtest/gtest.h>

TEST(JuceCompatTest, FontOptionsGiveFontsOfTheirHeightAndStyle)
{
    const juce::Font plain = JuceCompat::FontOptions(12.0f);
    const juce::Font bold = JuceCompat::FontOptions(18.0f).withStyle("Bold");
    const juce::Font underlined = JuceCompat::FontOptions(12.0f).withUnderline(true);
    // The flags combine with bitwise or, and both styles must come through together.
    const juce::Font fromFlags = JuceCompat::FontOptions(13.2f, juce::Font::bold | juce::Font::underlined);

    EXPECT_FLOAT_EQ(plain.getHeight(), 12.0f);
    EXPECT_FALSE(plain.isBold());
    EXPECT_FALSE(plain.isUnderlined());

    EXPECT_FLOAT_EQ(bold.getHeight(), 18.0f);
    EXPECT_TRUE(bold.isBold());
    EXPECT_FALSE(bold.isUnderlined());

    EXPECT_TRUE(underlined.isUnderlined());
    EXPECT_FALSE(underlined.isBold());

    EXPECT_FLOAT_EQ(fromFlags.getHeight(), 13.2f);
    EXPECT_TRUE(fromFlags.isBold());
    EXPECT_TRUE(fromFlags.isUnderlined());
}

TEST(JuceCompatTest, FontOptionsDefaultToFourteenPixelsAndChangeOnlyWhatIsAsked)
{
    const auto options = JuceCompat::FontOptions().withStyle("Bold").withUnderline().withHeight(20.0f);

    EXPECT_FLOAT_EQ(JuceCompat::FontOptions().getHeight(), 14.0f);
    EXPECT_FLOAT_EQ(options.getHeight(), 20.0f);
    EXPECT_EQ(options.getStyle(), "Bold");
    EXPECT_TRUE(options.getUnderline());
}

TEST(JuceCompatTest, WholeDoublesKeepTheirFraction)
{
    // A whole sample rate such as 44100 must keep its fraction rather than print as 44100.
    EXPECT_EQ(JuceCompat::doubleToString(44100.0), "44100.0");
    EXPECT_EQ(JuceCompat::doubleToString(44100.5), "44100.5");
    EXPECT_EQ(JuceCompat::doubleToString(22050.0), "22050.0");
}
