/*
 * Checks that the strip-image switch shows one of its strip's two frames for a toggle parameter,
 * in either orientation and with or without inversion. It also checks that pressing its button
 * flips the parameter at once, and that it releases its look-and-feel before destroying it. A last
 * test lays the off and on states side by side and saves them.
 */
#include "editor/components/StripImageSwitch.h"

#include "FilmStripTestImages.h"
#include "LookAndFeelProbe.h"
#include "helpers/GuiTestSupport.h"
#include "helpers/TestProcessor.h"

#include <gtest/gtest.h>

using namespace FilmStripTestImages;

namespace
{
class StripImageSwitchTest : public testing::Test
{
protected:
    std::unique_ptr<StripImageSwitch> makeSwitch(const juce::String& id, bool inverted, bool vertical = false)
    {
        auto control = std::make_unique<StripImageSwitch>(
            app.state, styles, id, makeStrip(2, 30, 20, vertical, 0, Marker::slot), vertical, inverted);
        // These 45 x 30 bounds are 1.5 times the 30 x 20 passed to makeStrip, so the pixel probes
        // at (42, 27) reach past that size.
        control->setBounds(0, 0, 45, 30);
        return control;
    }

    static juce::ToggleButton& buttonOf(StripImageSwitch& control)
    {
        // The switch wraps a toggle button as its first child; tests reach its mouse handlers and
        // toggle state through it.
        return dynamic_cast<juce::ToggleButton&>(*control.getChildComponent(0));
    }

    TestAppState app;
    StylesStore styles;
};
} // namespace

TEST_F(StripImageSwitchTest, ShowsTheHalfOfTheStripThatMatchesTheParameter)
{
    struct Case
    {
        bool inverted, vertical, on;
        int expectedFrame;
    };

    // Without inversion, on shows frame 1 and off frame 0; inversion swaps them. The vertical
    // cases repeat the inverted ones, so orientation must not change the choice.
    const Case cases[] = {
        {true, false, true, 0},   {true, false, false, 1}, {false, false, true, 1},
        {false, false, false, 0}, {true, true, true, 0},   {true, true, false, 1},
    };

    for (const auto& c : cases)
    {
        auto control = makeSwitch("analogEnabled", c.inverted, c.vertical);
        app.set("analogEnabled", c.on ? 1.0f : 0.0f);
        EXPECT_EQ(frameShownAt(*control), c.expectedFrame)
            << "inverted " << c.inverted << ", vertical " << c.vertical << ", on " << c.on;
        EXPECT_EQ(frameShownAt(*control, {42, 27}), c.expectedFrame) << "the frame fills the switch";
    }
}

TEST_F(StripImageSwitchTest, FlipsTheParameterOnMouseDown)
{
    auto control = makeSwitch("isolateDeEssed", true);
    juce::Component& button = buttonOf(*control); // the mouse handlers are public on juce::Component
    // This is an ASSERT because the flip checks below only mean something if the parameter starts
    // off.
    ASSERT_EQ(app.get("isolateDeEssed"), 0.0f);

    button.mouseDown(mouseEventAt(button, {10.0f, 10.0f}));
    EXPECT_EQ(app.get("isolateDeEssed"), 1.0f) << "switched before the button is released";
    EXPECT_EQ(frameShownAt(*control), 0);

    button.mouseUp(mouseEventAt(button, {10.0f, 10.0f}));
    EXPECT_EQ(app.get("isolateDeEssed"), 1.0f) << "the release does not switch back";
}

TEST_F(StripImageSwitchTest, ReleasesItsLookAndFeelBeforeDestroyingIt)
{
    EXPECT_TRUE(releasesLookAndFeelBeforeDestroyingIt(makeSwitch("analogEnabled", true)));
}

TEST_F(StripImageSwitchTest, SavesASnapshotOfBothStates)
{
    auto control = makeSwitch("analogEnabled", true);
    // The sheet holds two 45 x 30 cells: off at x 0 and on at x 45, where the probes at (2, 2) and
    // (47, 2) land. The inverted switch shows frame 1 off and frame 0 on.
    juce::Image sheet(juce::Image::ARGB, 90, 30, true);
    juce::Graphics g(sheet);

    for (int on = 0; on < 2; ++on)
    {
        app.set("analogEnabled", (float)on);
        g.drawImageAt(control->createComponentSnapshot(control->getLocalBounds()), on * 45, 0);
    }

    EXPECT_EQ(frameShownBy(sheet.getPixelAt(2, 2)), 1) << "off";
    EXPECT_EQ(frameShownBy(sheet.getPixelAt(47, 2)), 0) << "on";
    saveSnapshot(sheet, "StripImageSwitch_analogEnabled_off_on");
}
