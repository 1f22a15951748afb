#include "editor/viewers/DESMeterViewer.h"

#include "MeterTestSupport.h"
#include "helpers/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace MeterTestSupport;

namespace
{
// Frames 0 to 3 of the synthetic strip: off, two intermediate states, fully lit.
const juce::Colour frameColours[] = {juce::Colours::blue, juce::Colour(0xffffff00), juce::Colour(0xffff0000),
                                     juce::Colour(0xff00ff00)};

constexpr int frameWidth = 53; // the size of the real artwork's frames
constexpr int frameHeight = 45;

/** A four-frame LED strip, each frame a solid colour, side by side or stacked. */
juce::Image makeLedStrip(bool vertical = false)
{
    juce::Image strip(juce::Image::ARGB, vertical ? frameWidth : frameWidth * 4,
                      vertical ? frameHeight * 4 : frameHeight, true);
    juce::Graphics g(strip);

    for (int frame = 0; frame < 4; ++frame)
    {
        g.setColour(frameColours[frame]);
        g.fillRect(vertical ? 0 : frame * frameWidth, vertical ? frame * frameHeight : 0, frameWidth,
                   frameHeight);
    }

    return strip;
}

/** The linear value at which numLeds x p equals `litLeds` on a scale from minDb to 0 dB. */
float valueLighting(double litLeds, double minDb, int numLeds = 9)
{
    return (float)std::pow(10.0, minDb * (1.0 - litLeds / numLeds) / 20.0);
}

/** What a pixel shows over black after frame `lower` at opacity 1 - fraction and frame `upper` at
    opacity fraction are drawn over it, one after the other. */
juce::Colour expectedOverBlack(int lower, int upper, double fraction)
{
    auto channel = [&](juce::uint8 (juce::Colour::*get)() const)
    {
        const double first = (1.0 - fraction) * (frameColours[lower].*get)();
        return (int)std::lround(fraction * (frameColours[upper].*get)() + (1.0 - fraction) * first);
    };
    return juce::Colour((juce::uint8)channel(&juce::Colour::getRed),
                        (juce::uint8)channel(&juce::Colour::getGreen),
                        (juce::uint8)channel(&juce::Colour::getBlue));
}

class LedMeterViewerTest : public testing::Test
{
protected:
    /** A meter whose LEDs (26 x 22 pixels at uiScale 0.5) sit apart in slots 30 pixels wide. */
    std::unique_ptr<LedMeterViewer> make(float value, LedMeterViewer::Settings settings = {},
                                         juce::Image strip = makeLedStrip(), int width = 270, int height = 30)
    {
        source.hold(value);
        auto meter = std::make_unique<LedMeterViewer>(styles, source.monitor, std::move(strip), settings);
        meter->setSize(width, height);
        return meter;
    }

    static LedMeterViewer::Settings withFloor(float minDb)
    {
        LedMeterViewer::Settings settings;
        settings.minDb = minDb;
        return settings;
    }

    /** The middle pixel of LED slot `slot` (0 to 8) in the 270 x 30 layout. */
    static juce::Colour slotCentre(const juce::Image& image, int slot)
    {
        return image.getPixelAt(slot * 30 + 14, 14);
    }

    SteppedMonitor source;
    StylesStore styles = builtInStyles();
};
} // namespace

TEST_F(LedMeterViewerTest, LedsLightOneAfterAnother)
{
    const double halfAmplitudeDb = 20.0 * std::log10(0.5);
    const double ledsAtHalf = 9.0 * (24.0 + halfAmplitudeDb) / 24.0; // about 6.742

    auto meter = make(0.5f, withFloor(-24.0f));
    for (int led = 0; led < 6; ++led)
        EXPECT_EQ(meter->ledLevel(led), 1.0f) << led;
    // Single-precision level arithmetic: a few float ulps from the double reference.
    EXPECT_NEAR(meter->ledLevel(6), ledsAtHalf - 6.0, 1e-5);
    EXPECT_EQ(meter->ledLevel(7), 0.0f);
    EXPECT_EQ(meter->ledLevel(8), 0.0f);

    auto halfway = make(valueLighting(4.5, -60.0));
    EXPECT_NEAR(halfway->ledLevel(4), 0.5, 1e-5) << "the same float tolerance";
    EXPECT_EQ(halfway->ledLevel(3), 1.0f);
    EXPECT_EQ(halfway->ledLevel(5), 0.0f);
}

TEST_F(LedMeterViewerTest, CrossFadesBetweenNeighbouringFrames)
{
    struct Case
    {
        const char* name;
        float value;
        float minDb;
        int fadingLed;
        int lower, upper;
        double fraction; // opacity of the upper frame
    };

    const double ledsAtHalf = 9.0 * (24.0 + 20.0 * std::log10(0.5)) / 24.0;
    const Case cases[] = {
        // LED 6 at f = 3 x 0.742 = 2.227: frame 2 at about 0.77, frame 3 over it at about 0.23.
        {"half_amplitude_at_minus_24_dB", 0.5f, -24.0f, 6, 2, 3, 3.0 * (ledsAtHalf - 6.0) - 2.0},
        // 4.5 LEDs lit: LED 4 at f = 1.5 shows frames 1 and 2 at 0.5 each.
        {"four_and_a_half_leds", valueLighting(4.5, -60.0), -60.0f, 4, 1, 2, 0.5},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto meter = make(c.value, withFloor(c.minDb));
        const auto image = renderOverBlack(*meter);
        saveSnapshot(image, juce::String("LedMeterViewer_") + c.name);

        for (int led = 0; led < 9; ++led)
        {
            const auto expected = led < c.fadingLed   ? frameColours[3]
                                  : led > c.fadingLed ? frameColours[0]
                                                      : expectedOverBlack(c.lower, c.upper, c.fraction);
            const auto shown = slotCentre(image, led);
            // Opacities are applied as 8-bit alpha, twice over for a cross-fade: up to 3 steps per channel.
            EXPECT_NEAR(shown.getRed(), expected.getRed(), 3) << "LED " << led;
            EXPECT_NEAR(shown.getGreen(), expected.getGreen(), 3) << "LED " << led;
            EXPECT_NEAR(shown.getBlue(), expected.getBlue(), 3) << "LED " << led;
        }
    }
}

TEST_F(LedMeterViewerTest, EmptyValuesShowEveryLedOffAndValuesOverTheTopEveryLedLit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        float value;
        int frame;
    };

    const Case cases[] = {{0.0f, 0}, {-0.5f, 0}, {nan, 0}, {1e-4f, 0}, {1.0f, 3}, {2.0f, 3}};

    for (const auto& c : cases)
    {
        auto meter = make(c.value);
        const auto image = meter->createComponentSnapshot(meter->getLocalBounds());
        for (int led = 0; led < 9; ++led)
            EXPECT_EQ(slotCentre(image, led), frameColours[c.frame]) << c.value << ", LED " << led;
    }
}

TEST_F(LedMeterViewerTest, TheDirectionSetsWhereLedZeroSits)
{
    struct Case
    {
        int direction;
        int width, height;
        juce::Point<int> firstLed, lastLed;
    };

    const Case cases[] = {
        {LedMeterViewer::leftToRight, 270, 30, {14, 14}, {254, 14}},
        {LedMeterViewer::rightToLeft, 270, 30, {254, 14}, {14, 14}},
        {LedMeterViewer::topToBottom, 30, 270, {14, 14}, {14, 254}},
        {LedMeterViewer::bottomToTop, 30, 270, {14, 254}, {14, 14}},
    };

    for (const auto& c : cases)
    {
        auto settings = withFloor(-60.0f);
        settings.direction = c.direction;
        auto meter = make(valueLighting(1.5, -60.0), settings, makeLedStrip(), c.width, c.height);
        const auto image = meter->createComponentSnapshot(meter->getLocalBounds());
        saveSnapshot(image, "LedMeterViewer_direction_" + juce::String(c.direction));

        EXPECT_EQ(image.getPixelAt(c.firstLed.x, c.firstLed.y), frameColours[3])
            << "direction " << c.direction;
        EXPECT_EQ(image.getPixelAt(c.lastLed.x, c.lastLed.y), frameColours[0]) << "direction " << c.direction;
    }
}

TEST_F(LedMeterViewerTest, AnUnknownDirectionDrawsEveryLedOverTheWholeComponent)
{
    auto settings = withFloor(-60.0f);
    settings.direction = 7;
    auto meter = make(1.0f, settings, makeLedStrip(), 40, 20);
    const auto image = meter->createComponentSnapshot(meter->getLocalBounds());

    EXPECT_EQ(meter->ledDestination(3), juce::Rectangle<int>(0, 0, 40, 20));
    EXPECT_EQ(image.getPixelAt(0, 0), frameColours[3]);
    EXPECT_EQ(image.getPixelAt(39, 19), frameColours[3]);
}

TEST_F(LedMeterViewerTest, FramesComeFromStackedOrReversedStrips)
{
    struct Case
    {
        bool verticalStrip, reverseFrames;
        float value;
        int frame;
    };

    const Case cases[] = {
        {true, false, 1.0f, 3}, {true, false, 0.0f, 0}, {false, true, 1.0f, 0},
        {false, true, 0.0f, 3}, {true, true, 1.0f, 0},
    };

    for (const auto& c : cases)
    {
        LedMeterViewer::Settings settings;
        settings.verticalStrip = c.verticalStrip;
        settings.reverseFrames = c.reverseFrames;
        auto meter = make(c.value, settings, makeLedStrip(c.verticalStrip));
        const auto image = meter->createComponentSnapshot(meter->getLocalBounds());

        EXPECT_EQ(meter->ledDestination(0), juce::Rectangle<int>(1, 3, 26, 22)) << "frames of 53 x 45 at 0.5";
        EXPECT_EQ(slotCentre(image, 4), frameColours[c.frame])
            << "vertical " << c.verticalStrip << ", reversed " << c.reverseFrames << ", value " << c.value;
    }
}

TEST_F(LedMeterViewerTest, LedPositionsAreTruncatedTowardZero)
{
    // Nine 26.5-pixel LEDs in a 150 x 18 meter: slots of 16.67, so LED 0 starts at (16.67 - 26.5) / 2 =
    // -4.92 and its top at (18 - 22.5) / 2 = -2.25.
    auto settings = withFloor(-24.0f);
    settings.direction = LedMeterViewer::rightToLeft;
    auto meter = make(valueLighting(8.5, -24.0), settings, makeLedStrip(), 150, 18);

    EXPECT_EQ(meter->ledDestination(8), juce::Rectangle<int>(-4, -2, 26, 22))
        << "LED 8 sits in the first slot";
    EXPECT_EQ(meter->ledDestination(7), juce::Rectangle<int>(11, -2, 26, 22)) << "11.75 becomes 11";
    EXPECT_EQ(meter->ledDestination(0), juce::Rectangle<int>(128, -2, 26, 22)) << "128.42 becomes 128";

    // LED 8, half lit, is drawn last over the fully lit LED 7: it ends at -4 + 26 = 22, where flooring
    // the start to -5 would have ended it at 21.
    const auto image = meter->createComponentSnapshot(meter->getLocalBounds());
    saveSnapshot(image, "LedMeterViewer_overlapping_right_to_left");
    EXPECT_NE(image.getPixelAt(21, 9), frameColours[3]);
    EXPECT_EQ(image.getPixelAt(22, 9), frameColours[3]);
}

TEST_F(LedMeterViewerTest, NothingIsDrawnWithoutAnImage)
{
    auto meter = make(1.0f, {}, juce::Image());
    const auto image = meter->createComponentSnapshot(meter->getLocalBounds());

    EXPECT_EQ(meter->ledDestination(0).getWidth(), 0);
    EXPECT_EQ(image.getPixelAt(14, 14).getAlpha(), 0);
}

TEST_F(LedMeterViewerTest, DeEsserMeterLightsFromMinus24Decibels)
{
    source.hold(0.5f);
    DESMeterViewer meter(styles, source.monitor);
    meter.setSize(150, 18);

    const double ledsAtHalf = 9.0 * (24.0 + 20.0 * std::log10(0.5)) / 24.0;
    EXPECT_EQ(meter.ledLevel(5), 1.0f);
    EXPECT_NEAR(meter.ledLevel(6), ledsAtHalf - 6.0, 1e-5) << "single-precision level arithmetic";
    EXPECT_EQ(meter.ledLevel(7), 0.0f);

    if (!DESMeterViewer::loadLedStrip().isValid())
        GTEST_SKIP() << "this build carries no LED artwork";

    EXPECT_EQ(meter.ledDestination(0), juce::Rectangle<int>(-4, -2, 26, 22)) << "frames of 53 x 45 at 0.5";
    saveSnapshot(meter.createComponentSnapshot(meter.getLocalBounds()), "DESMeterViewer_half_amplitude");
}
