#include "editor/panels/MainPanel.h"
#include "editor/components/ExtendedImageComponent.h"
#include "editor/components/StripImageLinearSelector.h"
#include "editor/components/StripImageRotary.h"
#include "editor/components/StripImageSwitch.h"
#include "editor/panels/InfoButton.h"
#include "editor/viewers/DESMeterViewer.h"
#include "editor/viewers/EqVisualizationPanel.h"
#include "editor/viewers/FreqRangeMeter.h"
#include "editor/viewers/LevelMeterViewer.h"
#include "editor/viewers/OptoMeterViewer.h"
#include "editor/viewers/SpectrumVisualizer.h"
#include "helpers/TestProcessor.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{
class MainPanelTest : public testing::Test
{
protected:
    MainPanelTest()
    {
        styles.fillFromStylesheet();
        panel = std::make_unique<MainPanel>(styles, fixture.state, [this] { ++infoClicks; });
        panel->setBounds(0, 0, 1250, 200);
    }

    juce::Component& child(int index) { return *panel->getChildComponent(index); }

    TestAppState fixture;
    StylesStore styles;
    int infoClicks = 0;
    std::unique_ptr<MainPanel> panel;
};

struct ExpectedChild
{
    const std::type_info& type;
    juce::Rectangle<int> bounds;
};
} // namespace

TEST_F(MainPanelTest, StacksAndPlacesEveryChild)
{
    using R = juce::Rectangle<int>;
    const ExpectedChild expected[] = {
        {typeid(LevelMeterViewer), R(36, 26, 24, 149)},          // input level
        {typeid(LevelMeterViewer), R(1191, 27, 23, 147)},        // output level
        {typeid(OptoMeterViewer), R(603, 57, 172, 22)},          // compressor
        {typeid(SpectrumVisualizer), R(80, 31, 277, 138)},       // input spectrum
        {typeid(SpectrumVisualizer), R(80, 31, 277, 138)},       // output spectrum
        {typeid(EqVisualizationPanel), R(80, 31, 277, 138)},     // equaliser curve
        {typeid(FreqRangeMeter), R(860, 163, 95, 25)},           // de-esser band
        {typeid(ExtendedImageComponent), R(0, 0, 1250, 200)},    // background
        {typeid(InfoButton), R(1225, 25, 16, 15)},               // info
        {typeid(StripImageRotary), R(430, 15, 30, 30)},          // low cut frequency
        {typeid(StripImageRotary), R(380, 36, 30, 30)},          // low cut slope
        {typeid(StripImageRotary), R(425, 85, 30, 30)},          // bell frequency
        {typeid(StripImageRotary), R(494, 56, 30, 30)},          // bell gain
        {typeid(StripImageRotary), R(494, 115, 30, 30)},         // bell Q
        {typeid(StripImageRotary), R(430, 156, 30, 30)},         // shelf frequency
        {typeid(StripImageRotary), R(380, 135, 30, 30)},         // shelf gain
        {typeid(StripImageRotary), R(809, 16, 65, 65)},          // threshold
        {typeid(StripImageRotary), R(895, 16, 65, 65)},          // compressor output gain
        {typeid(StripImageRotary), R(860, 108, 38, 38)},         // left crossover
        {typeid(StripImageRotary), R(916, 108, 38, 38)},         // right crossover
        {typeid(StripImageRotary), R(790, 122, 50, 50)},         // reduction
        {typeid(StripImageSwitch), R(668, 165, 48, 19)},         // isolate
        {typeid(StripImageLinearSelector), R(996, 16, 30, 170)}, // order
        {typeid(StripImageSwitch), R(1090, 49, 48, 20)},         // analog
        {typeid(StripImageRotary), R(1084, 118, 58, 58)},        // output level
        {typeid(DESMeterViewer), R(617, 138, 150, 18)},          // de-esser activity
    };

    ASSERT_EQ(panel->getNumChildComponents(), (int)std::size(expected));
    for (int i = 0; i < panel->getNumChildComponents(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "child " << i);
        EXPECT_EQ(typeid(child(i)), expected[i].type);
        EXPECT_EQ(child(i).getBounds(), expected[i].bounds);
        EXPECT_TRUE(child(i).isVisible());
    }
}

TEST_F(MainPanelTest, FirstTickPassesThirtyAndLaterTicksTheElapsedTime)
{
    EXPECT_TRUE(panel->isTimerRunning());
    EXPECT_FLOAT_EQ(panel->tick(10000.0), 30.0f);
    EXPECT_FLOAT_EQ(panel->tick(10045.0), 45.0f);
    EXPECT_FLOAT_EQ(panel->tick(10075.5), 30.5f);
}

TEST_F(MainPanelTest, SampleRateProviderAnswersTheOutputRing)
{
    EXPECT_DOUBLE_EQ(panel->currentSampleRate(), 44100.0) << "the rings' rate before any preparation";
    fixture.state.outputLastBuffer->setSampleRate(96000.0f);
    fixture.state.inputLastBuffer->setSampleRate(48000.0f);
    EXPECT_DOUBLE_EQ(panel->currentSampleRate(), 96000.0);
}

TEST_F(MainPanelTest, InfoButtonOpensThroughTheGivenCallback)
{
    auto* info = dynamic_cast<InfoButton*>(&child(8));
    ASSERT_NE(info, nullptr);
    info->getButton().onClick();
    EXPECT_EQ(infoClicks, 1);
}
