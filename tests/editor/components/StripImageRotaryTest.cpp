/*
 * Checks that the strip-image rotary picks its frame from the parameter's normalised position, as
 * round((frames - 1) x position), for linear, skewed and stepped parameters in either strip
 * orientation. It also checks that the rotary and its inner slider follow each other, and that it
 * copes with an unknown parameter or an empty image. A sweep writes a sheet of snapshots for a
 * person to look at.
 */
#include "editor/components/StripImageRotary.h"

#include "FilmStripTestImages.h"
#include "LookAndFeelProbe.h"
#include "helpers/GuiTestSupport.h"
#include "helpers/TestProcessor.h"

#include <gtest/gtest.h>

using namespace FilmStripTestImages;

namespace
{
class StripImageRotaryTest : public testing::Test
{
protected:
    std::unique_ptr<StripImageRotary> makeKnob(const juce::String& id, int frames, bool vertical = false)
    {
        auto knob = std::make_unique<StripImageRotary>(app.state, styles, id,
                                                       makeStrip(frames, 40, 40, vertical), frames, vertical);
        knob->setBounds(0, 0, 60, 60);
        return knob;
    }

    TestAppState app;
    StylesStore styles;
};
} // namespace

TEST_F(StripImageRotaryTest, ShowsTheFrameOfTheKnobsNormalisedPosition)
{
    struct Case
    {
        const char* id;
        int frames;
        bool vertical;
        float value; // in the parameter's own units
        int expectedFrame;
    };

    // The three-step slope parameter normalises 0, 1 and 2 to 0, 0.5 and 1, so 2 x position gives
    // frames 0, 1 and 2 exactly. The vertical case shows that orientation does not change which
    // frame is chosen.
    const Case cases[] = {
        {"bellGain", 100, false, -6.0f, 0},
        {"bellGain", 100, false, 0.0f, 50}, // 99 x 0.5 = 49.5, rounded half away from zero
        {"bellGain", 100, false, 6.0f, 99},
        {"bellGain", 100, true, 6.0f, 99},
        {"bellFrequency", 100, false, 344.0f,
         20}, // skewed: ((344 - 150) / 4850)^0.5 = 0.2; linear would be 4
        {"lowCutSlope", 3, false, 0.0f, 0},
        {"lowCutSlope", 3, false, 1.0f, 1},
        {"lowCutSlope", 3, false, 2.0f, 2},
    };

    for (const auto& c : cases)
    {
        auto knob = makeKnob(c.id, c.frames, c.vertical);
        app.set(c.id, c.value);
        EXPECT_EQ(frameShownAt(*knob), c.expectedFrame) << c.id << " at " << c.value;
        EXPECT_EQ(frameShownAt(*knob, {57, 57}), c.expectedFrame) << "the frame fills the knob";
    }
}

TEST_F(StripImageRotaryTest, FollowsTheParameterAndMovesIt)
{
    auto knob = makeKnob("outputLevel", 100);
    // The knob's first child is the slider it wraps; a dynamic_cast to a reference throws
    // std::bad_cast if it is anything else, which fails the test.
    auto& slider = dynamic_cast<juce::Slider&>(*knob->getChildComponent(0));

    app.set("outputLevel", 6.0f);
    EXPECT_DOUBLE_EQ(slider.getValue(), 6.0);

    // Synchronous notification makes the parameter and the frame shown already updated when they
    // are read on the next lines.
    slider.setValue(-6.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(app.get("outputLevel"), -6.0f);
    EXPECT_EQ(frameShownAt(*knob), 0);
}

TEST_F(StripImageRotaryTest, AnUnknownParameterLeavesTheKnobUnboundAtItsOwnValue)
{
    auto knob = makeKnob("noSuchParameter", 100);
    EXPECT_EQ(frameShownAt(*knob), 0);
}

TEST_F(StripImageRotaryTest, AnInvalidStripDrawsNothing)
{
    StripImageRotary knob(app.state, styles, "bellGain", juce::Image(), 100, false);
    knob.setBounds(0, 0, 60, 60);
    EXPECT_EQ(knob.createComponentSnapshot(knob.getLocalBounds()).getPixelAt(30, 30).getARGB(), 0u);
}

TEST_F(StripImageRotaryTest, ReleasesItsLookAndFeelBeforeDestroyingIt)
{
    EXPECT_TRUE(releasesLookAndFeelBeforeDestroyingIt(makeKnob("bellGain", 100)));
}

TEST_F(StripImageRotaryTest, SweepsThroughTheStripAndSavesASnapshotSheet)
{
    struct Step
    {
        float gain;
        int expectedFrame; // lroundf(99 x normalised gain)
    };

    // The gains step 3 dB across -6 to 6, normalising to 0, 0.25, 0.5, 0.75 and 1. For example, 99
    // x 0.25 = 24.75 rounds to 25 and 99 x 0.75 = 74.25 rounds to 74.
    const Step steps[] = {{-6.0f, 0}, {-3.0f, 25}, {0.0f, 50}, {3.0f, 74}, {6.0f, 99}};
    juce::Image sheet(juce::Image::ARGB, 60 * 5, 60, true);
    juce::Graphics g(sheet);
    auto knob = makeKnob("bellGain", 100);

    for (int i = 0; i < 5; ++i)
    {
        app.set("bellGain", steps[i].gain);
        EXPECT_EQ(frameShownAt(*knob), steps[i].expectedFrame) << steps[i].gain << " dB";
        g.drawImageAt(knob->createComponentSnapshot(knob->getLocalBounds()), i * 60, 0);
    }

    saveSnapshot(sheet, "StripImageRotary_bellGain");
}
