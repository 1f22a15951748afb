#include "editor/viewers/LevelMeterViewer.h"
#include "editor/viewers/OptoMeterViewer.h"

#include "MeterTestSupport.h"
#include "helpers/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace MeterTestSupport;

namespace
{
const juce::Colour grey(0xfff1f1f1);
const juce::Colour red(0xffe10000);
const juce::Colour amber(0xffe0931f);
const juce::Colour black(0xff000000);

/** Number of rows, from the top, whose middle pixel shows this colour before the first that does not. */
int rowsOfColourFromTop(const juce::Image& image, juce::Colour colour)
{
    int row = 0;
    while (row < image.getHeight() && image.getPixelAt(image.getWidth() / 2, row) == colour)
        ++row;
    return row;
}

/** Number of columns, from the left, whose middle pixel shows this colour before the first that does not. */
int columnsOfColourFromLeft(const juce::Image& image, juce::Colour colour)
{
    int column = 0;
    while (column < image.getWidth() && image.getPixelAt(column, image.getHeight() / 2) == colour)
        ++column;
    return column;
}

class GradientMeterViewerTest : public testing::Test
{
protected:
    template <typename Meter>
    std::unique_ptr<Meter> make(float value, int width, int height)
    {
        source.hold(value);
        auto meter = std::make_unique<Meter>(styles, source.monitor);
        meter->setSize(width, height);
        return meter;
    }

    SteppedMonitor source;
    StylesStore styles = builtInStyles();
};
} // namespace

TEST(GradientMeterMaskTest, CoversTheUnlitPartOfTheBoundsGrownByOnePixel)
{
    struct Case
    {
        bool vertical, inverted;
        float proportion;
        juce::Rectangle<int> expected;
    };

    const float halfVolt = ValueMonitorViewer::levelProportion(0.5f, -60.0f, 0.0f); // about 0.8997

    const Case cases[] = {
        // Level meter, 24 x 149: nearest(0.1003 x 151) = 15 rows from the top.
        {true, false, halfVolt, {-1, -1, 26, 15}},
        {true, false, 1.0f, {-1, -1, 26, 0}},
        {true, false, 0.0f, {-1, -1, 26, 151}},
        {true, false, 1.7f, {-1, -1, 26, 0}}, // over the top: empty, never negative
        // Filling downward: the mask runs from nearest(p x 151) to the bottom.
        {true, true, 0.5f, {-1, 76, 26, 74}},
        {true, true, 1.7f, {-1, 151, 26, 0}},
        {true, true, 0.0f, {-1, 0, 26, 150}},
        // Filling rightward: from nearest(p x 26) to the right.
        {false, false, 0.5f, {13, -1, 12, 151}},
        {false, false, 1.7f, {26, -1, 0, 151}},
        // Compressor style, filling leftward from the right: amber from the left.
        {false, true, 0.25f, {-1, -1, 20, 151}}, // nearest(0.75 x 26) = 19.5 -> 20, half away from zero
        {false, true, 1.0f, {-1, -1, 0, 151}},
        {false, true, 2.0f, {-1, -1, 0, 151}},
        {false, true, std::numeric_limits<float>::infinity(), {-1, -1, 0, 151}},
    };

    for (const auto& c : cases)
        EXPECT_EQ(GradientMeterViewer::maskBounds(24, 149, c.proportion, c.vertical, c.inverted), c.expected)
            << "vertical " << c.vertical << ", inverted " << c.inverted << ", p " << c.proportion;

    EXPECT_EQ(GradientMeterViewer::maskBounds(-5, -5, 0.0f, true, false), juce::Rectangle<int>(-1, -1, 0, 0))
        << "a negative size grows to no more than nothing";
}

TEST_F(GradientMeterViewerTest, LevelMeterAtHalfAmplitudeMasksTheTopFourteenRows)
{
    auto meter = make<LevelMeterViewer>(0.5f, 24, 149);
    const auto image = meter->createComponentSnapshot(meter->getLocalBounds());
    saveSnapshot(image, "LevelMeterViewer_half_amplitude");

    // The mask (-1, -1, 26, 15) reaches down to row 13.
    EXPECT_EQ(rowsOfColourFromTop(image, black), 14);
    EXPECT_NE(image.getPixelAt(0, 14), black);
    EXPECT_EQ(image.getPixelAt(0, 13), black) << "the mask covers the full width";
    EXPECT_EQ(image.getPixelAt(23, 13), black);

    // Row y shows the gradient at (149 - y) / 149: 0.87 at row 20 (grey), 0.906 at row 14 (blending).
    EXPECT_EQ(image.getPixelAt(12, 20), grey);
    EXPECT_EQ(image.getPixelAt(12, 148), grey);
    const auto blend = image.getPixelAt(12, 14);
    EXPECT_GT(blend.getGreen(), red.getGreen());
    EXPECT_LT(blend.getGreen(), grey.getGreen());
}

TEST_F(GradientMeterViewerTest, LevelMeterAtFullScaleShowsTheWholeGradient)
{
    for (float value : {1.0f, 3.0f})
    {
        auto meter = make<LevelMeterViewer>(value, 24, 149);
        const auto image = meter->createComponentSnapshot(meter->getLocalBounds());
        saveSnapshot(image, "LevelMeterViewer_full_" + juce::String(value));

        // Red from -5 dB (the top 149 x 5/60, about 12 rows), grey below -6 dB (from row 15 down).
        EXPECT_EQ(rowsOfColourFromTop(image, red), 12) << value;
        EXPECT_EQ(image.getPixelAt(12, 16), grey) << value;
        EXPECT_EQ(image.getPixelAt(12, 148), grey) << value;
    }
}

TEST_F(GradientMeterViewerTest, EmptyValuesShowTheEmptyState)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    for (float value : {0.0f, -0.5f, nan, 1e-4f})
    {
        auto level = make<LevelMeterViewer>(value, 24, 149);
        const auto levelImage = level->createComponentSnapshot(level->getLocalBounds());
        EXPECT_EQ(rowsOfColourFromTop(levelImage, black), 149) << value << ": every pixel masked";

        auto opto = make<OptoMeterViewer>(value, 172, 22);
        const auto optoImage = opto->createComponentSnapshot(opto->getLocalBounds());
        EXPECT_EQ(columnsOfColourFromLeft(optoImage, amber), 172) << value << ": fully amber";
    }
}

TEST_F(GradientMeterViewerTest, OptoMeterGrowsAmberFromTheLeftAsTheGainFalls)
{
    struct Case
    {
        float gain;
        int amberColumns;
        const char* name;
    };

    // Gain 0.5 is -6.02 dB: p = 0.699, amber over nearest(0.301 x 174) = 52 columns from x = -1.
    const Case cases[] = {
        {0.1f, 172, "minus_20_dB"}, {0.05f, 172, "below_the_floor"}, {0.5f, 51, "minus_6_dB"},
        {1.0f, 0, "rest"},          {1.2f, 0, "above_unity"},
    };

    for (const auto& c : cases)
    {
        auto meter = make<OptoMeterViewer>(c.gain, 172, 22);
        const auto image = meter->createComponentSnapshot(meter->getLocalBounds());
        saveSnapshot(image, juce::String("OptoMeterViewer_") + c.name);

        EXPECT_EQ(columnsOfColourFromLeft(image, amber), c.amberColumns) << c.gain;
        if (c.amberColumns < 172)
        {
            EXPECT_EQ(image.getPixelAt(171, 11), black) << c.gain << ": the rest is the black gradient";
        }
    }
}

TEST_F(GradientMeterViewerTest, TheGradientFollowsTheComponentsSize)
{
    auto meter = make<LevelMeterViewer>(1.0f, 24, 149);
    meter->setSize(10, 300);
    const auto image = meter->createComponentSnapshot(meter->getLocalBounds());

    // Red over the top 300 x 5/60 = 25 rows now.
    EXPECT_EQ(rowsOfColourFromTop(image, red), 25);
    EXPECT_EQ(image.getPixelAt(5, 299), grey);
}

TEST_F(GradientMeterViewerTest, ANewValueRepaintsAndShowsOnTheNextPaint)
{
    auto meter = make<LevelMeterViewer>(0.0f, 24, 149);
    auto& counter = RepaintCounter::attachTo(*meter);

    source.send(1.0f);
    EXPECT_EQ(counter.repaints, 1);

    meter->setCachedComponentImage(nullptr);
    const auto image = meter->createComponentSnapshot(meter->getLocalBounds());
    EXPECT_EQ(image.getPixelAt(12, 148), grey);
    EXPECT_EQ(image.getPixelAt(12, 0), red);
}
