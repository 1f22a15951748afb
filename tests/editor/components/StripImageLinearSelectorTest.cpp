/*
 * Checks that the strip-image linear selector shows the frame for its six-choice parameter,
 * inverted or not and from a horizontal or stacked strip. It also checks that pressing its inner
 * slider sets the parameter, and that it releases its look-and-feel before destroying it. Each
 * test sets the parameter through the test app state and reads back the frame drawn at a pixel.
 */
#include "editor/components/StripImageLinearSelector.h"

#include "FilmStripTestImages.h"
#include "LookAndFeelProbe.h"
#include "helpers/GuiTestSupport.h"
#include "helpers/TestProcessor.h"

#include <gtest/gtest.h>

using namespace FilmStripTestImages;

namespace
{
class StripImageLinearSelectorTest : public testing::Test
{
protected:
    std::unique_ptr<StripImageLinearSelector> makeSelector(bool inverted, bool vertical = false)
    {
        auto selector = std::make_unique<StripImageLinearSelector>(
            app.state, styles, "dspOrderSelector", makeStrip(6, 20, 60, vertical, 0, Marker::slot), 6,
            vertical, inverted);
        // These 20 x 60 bounds match each cell of the snapshot sheet in the first test, which
        // steps 20 pixels per choice.
        selector->setBounds(0, 0, 20, 60);
        return selector;
    }

    TestAppState app;
    StylesStore styles;
};
} // namespace

TEST_F(StripImageLinearSelectorTest, InvertedShowsFrameFiveMinusTheIndex)
{
    auto selector = makeSelector(true);
    juce::Image sheet(juce::Image::ARGB, 20 * 6, 60, true);
    juce::Graphics g(sheet);

    for (int index = 0; index < 6; ++index)
    {
        app.set("dspOrderSelector", (float)index);
        EXPECT_EQ(frameShownAt(*selector), 5 - index) << "choice " << index;
        EXPECT_EQ(frameShownAt(*selector, {17, 57}), 5 - index) << "the frame fills the selector";
        g.drawImageAt(selector->createComponentSnapshot(selector->getLocalBounds()), index * 20, 0);
    }

    saveSnapshot(sheet, "StripImageLinearSelector_choices_0_to_5");
}

TEST_F(StripImageLinearSelectorTest, NotInvertedShowsTheIndexFrameOfAStackedStrip)
{
    auto selector = makeSelector(false, true);

    for (int index : {0, 2, 5})
    {
        app.set("dspOrderSelector", (float)index);
        EXPECT_EQ(frameShownAt(*selector), index) << "choice " << index;
    }
}

TEST_F(StripImageLinearSelectorTest, PressingTheTopSelectsTheLastChoiceAndShowsFrameZero)
{
    auto selector = makeSelector(true);
    auto& slider = *selector->getChildComponent(0);
    app.set("dspOrderSelector", 0.0f);

    // The value starts at 0. Pressing at y = 0, the slider's top edge, moves it to the last
    // choice, 5, which the inverted strip shows as frame 5 - 5 = 0.
    slider.mouseDown(mouseEventAt(slider, {10.0f, 0.0f}));
    slider.mouseUp(mouseEventAt(slider, {10.0f, 0.0f}));

    EXPECT_EQ(app.get("dspOrderSelector"), 5.0f);
    EXPECT_EQ(frameShownAt(*selector), 0);
}

TEST_F(StripImageLinearSelectorTest, ReleasesItsLookAndFeelBeforeDestroyingIt)
{
    EXPECT_TRUE(releasesLookAndFeelBeforeDestroyingIt(makeSelector(true)));
}
