/*
 * Checks the main panel as a whole: the types and order of its children, displays first, then
 * background, info button and controls, with the de-esser meter last. It also checks how design
 * coordinates become pixels, and that each control sits where the layout puts it and drives its
 * own parameter. Further tests cover each display covering its window in the background art, the
 * timer tick that reanalyses the spectra, the sample rate the panel reports and the info callback.
 * The fixture builds one 1250 x 200 panel over a test app state and counts info clicks.
 */
#include "editor/panels/MainPanel.h"
#include "editor/components/ExtendedImageComponent.h"
#include "editor/components/StripImageLinearSelector.h"
#include "editor/components/StripImageRotary.h"
#include "editor/components/StripImageSwitch.h"
#include "editor/panels/InfoButton.h"
#include "editor/panels/PanelLayout.h"
#include "editor/viewers/DESMeterViewer.h"
#include "editor/viewers/EqVisualizationPanel.h"
#include "editor/viewers/FreqRangeMeter.h"
#include "editor/viewers/LevelMeterViewer.h"
#include "editor/viewers/MeterTestSupport.h"
#include "editor/viewers/OptoMeterViewer.h"
#include "editor/viewers/SpectrumVisualizer.h"
#include "helpers/Signals.h"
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

    // In the expected type list, children 0 to 6 are displays, 7 the background image and 8 the
    // info button, so the controls start at index 9.
    static constexpr int firstControl = 9;

    TestAppState fixture;
    StylesStore styles;
    int infoClicks = 0;
    std::unique_ptr<MainPanel> panel;
};

/** A design rectangle as the panel's pixels show it at the built-in scale, before any rounding. */
juce::Rectangle<float> scaled(const PanelLayout::Bounds& bounds)
{
    // Position and size are scaled alike and keep their fractions; only the pointer test rounds,
    // and only the centre it probes.
    return juce::Rectangle<float>((float)bounds.x, (float)bounds.y, (float)bounds.width,
                                  (float)bounds.height) *
           PanelLayout::builtInScale;
}

/** A design rectangle in the panel's pixels: each value scaled and rounded on its own, halves away from zero.
 */
juce::Rectangle<int> pixels(const PanelLayout::Bounds& bounds)
{
    // std::lround takes halves away from zero. Rounding x and width apart means x + width need not
    // equal the rounded design right edge.
    const auto round = [](int value) { return (int)std::lround((double)value * PanelLayout::builtInScale); };
    return {round(bounds.x), round(bounds.y), round(bounds.width), round(bounds.height)};
}
} // namespace

TEST_F(MainPanelTest, StacksEveryChildFromTheDisplaysUpToTheLedMeter)
{
    const std::type_info* expected[] = {
        &typeid(LevelMeterViewer),   &typeid(LevelMeterViewer),         &typeid(OptoMeterViewer),
        &typeid(SpectrumVisualizer), &typeid(SpectrumVisualizer),       &typeid(EqVisualizationPanel),
        &typeid(FreqRangeMeter),     &typeid(ExtendedImageComponent),   &typeid(InfoButton),
        &typeid(StripImageRotary),   &typeid(StripImageRotary),         &typeid(StripImageRotary),
        &typeid(StripImageRotary),   &typeid(StripImageRotary),         &typeid(StripImageRotary),
        &typeid(StripImageRotary),   &typeid(StripImageRotary),         &typeid(StripImageRotary),
        &typeid(StripImageRotary),   &typeid(StripImageRotary),         &typeid(StripImageRotary),
        &typeid(StripImageSwitch),   &typeid(StripImageLinearSelector), &typeid(StripImageSwitch),
        &typeid(StripImageRotary),   &typeid(DESMeterViewer),
    };

    // This is an ASSERT so the loop below never indexes past the expected list.
    ASSERT_EQ(panel->getNumChildComponents(), (int)std::size(expected));
    for (int i = 0; i < panel->getNumChildComponents(); ++i)
    {
        EXPECT_EQ(typeid(child(i)), *expected[i]) << "child " << i;
        EXPECT_TRUE(child(i).isVisible()) << "child " << i;
    }
    // Child 7 is the background image, which must span the whole panel.
    EXPECT_EQ(child(7).getBounds(), panel->getLocalBounds()) << "the background covers the panel";
}

// At half scale the knob's x goes 1719 -> 859.5 -> 860 and its width 75 -> 37.5 -> 38, so its
// right edge is 898, while half the design right edge 1794 is 897. The info button's 31 x 30 at
// 0.5 gives 15.5 -> 16 by 15.
TEST_F(MainPanelTest, RoundsEachDesignValueOnItsOwnWithHalvesAwayFromZero)
{
    // The left crossover knob (1719, 215, 75, 75): its right edge lands one pixel beyond half the design
    // edge.
    EXPECT_EQ(child(firstControl + 9).getBounds(), juce::Rectangle<int>(860, 108, 38, 38));
    // The info button takes its 31 x 30 image's size at the button's own scale.
    EXPECT_EQ(child(8).getBounds(), juce::Rectangle<int>(1225, 25, 16, 15));
}

TEST_F(MainPanelTest, EveryControlDrivesItsParameterWhereThePointerFindsIt)
{
    panel->setVisible(true);
    for (const auto& control : PanelLayout::controls)
    {
        SCOPED_TRACE(control.parameterId);
        // Probing at the control's scaled centre finds the innermost slider or button under the
        // pointer. Its parent is the strip control, whose bounds are compared with the layout.
        auto* hit = panel->getComponentAt(scaled(control.bounds).getCentre().roundToInt());
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->getParentComponent()->getBounds(), pixels(control.bounds))
            << "the control sits at its place in the layout";

        // Both ends of the range, so a control bound to another parameter cannot match by chance.
        auto* parameter = fixture.state.parameters.getParameter(control.parameterId);
        for (const float end : {1.0f, 0.0f})
        {
            // setValueNotifyingHost takes a normalised value, so 1 and 0 are the range's ends. The
            // slider check allows a millionth of the slider's range.
            parameter->setValueNotifyingHost(end);
            if (auto* slider = dynamic_cast<juce::Slider*>(hit))
                EXPECT_NEAR(slider->getValue(), end > 0.5f ? slider->getMaximum() : slider->getMinimum(),
                            1e-6 * (slider->getMaximum() - slider->getMinimum()));
            else if (auto* button = dynamic_cast<juce::Button*>(hit))
                EXPECT_EQ(button->getToggleState(), end > 0.5f);
            else
                ADD_FAILURE() << "the pointer finds no slider or button";
        }
    }
}

TEST_F(MainPanelTest, EveryDisplayFillsTheBackgroundsWindowOverIt)
{
    // Children 3 and 4 are the two spectra and 5 the equaliser curve, all stacked over the same
    // spectrum window.
    const std::pair<int, PanelLayout::Display> displays[] = {
        {0, PanelLayout::inputLevelMeter},   {1, PanelLayout::outputLevelMeter},
        {2, PanelLayout::compressorMeter},   {3, PanelLayout::spectrum},
        {4, PanelLayout::spectrum},          {5, PanelLayout::spectrum},
        {6, PanelLayout::deEsserRangeMeter},
    };

    // The windows fade in over their outermost design units; what shows through must cover the rest.
    constexpr int fadingEdge = 3;
    for (const auto& [index, display] : displays)
    {
        // Shrinking by the fading edge times the scale means a display need only cover the window
        // inside its fading rim.
        const auto window = scaled(display.window).reduced(fadingEdge * PanelLayout::builtInScale);
        EXPECT_TRUE(child(index).getBounds().toFloat().contains(window))
            << "child " << index << " at " << child(index).getBounds().toString() << ", window "
            << window.toString();
    }
}

TEST_F(MainPanelTest, FirstTickPassesThirtyAndLaterTicksTheElapsedTime)
{
    EXPECT_TRUE(panel->isTimerRunning());
    // With no earlier tick the first call returns 30. Later calls return the gap since the
    // previous tick: 10045 - 10000 = 45, then 10075.5 - 10045 = 30.5.
    EXPECT_FLOAT_EQ(panel->tick(10000.0), 30.0f);
    EXPECT_FLOAT_EQ(panel->tick(10045.0), 45.0f);
    EXPECT_FLOAT_EQ(panel->tick(10075.5), 30.5f);
}

TEST_F(MainPanelTest, TicksRepaintASpectrumOnlyWhileItsTraceChanges)
{
    std::vector<MeterTestSupport::RepaintCounter*> counters; // input spectrum, then output spectrum
    for (auto* candidate : panel->getChildren())
        if (dynamic_cast<SpectrumVisualizer*>(candidate) != nullptr)
            counters.push_back(&MeterTestSupport::RepaintCounter::attachTo(*candidate));
    ASSERT_EQ(counters.size(), 2u);
    const auto repaints = [&] { return std::vector<int>{counters[0]->repaints, counters[1]->repaints}; };

    double now = 10000.0;
    panel->tick(now);
    EXPECT_EQ(repaints(), (std::vector<int>{1, 1})) << "the first tick analyses both rings";
    for (int tick = 0; tick < 10; ++tick)
        panel->tick(now += 30.0);
    EXPECT_EQ(repaints(), (std::vector<int>{1, 1})) << "silent rings, settled traces: no repaint";

    // Only the output ring gets noise, so only the second counter may rise.
    fixture.state.outputLastBuffer->addBlockFromAudioBuffer(Signals::noise(2, 512));
    panel->tick(now += 30.0);
    EXPECT_EQ(repaints(), (std::vector<int>{1, 2})) << "new audio in the output ring only";
}

TEST_F(MainPanelTest, SampleRateProviderAnswersTheOutputRing)
{
    EXPECT_DOUBLE_EQ(panel->currentSampleRate(), 44100.0) << "the rings' rate before any preparation";
    // The input ring is given a different rate, so 96000 can only come from the output ring.
    fixture.state.outputLastBuffer->setSampleRate(96000.0f);
    fixture.state.inputLastBuffer->setSampleRate(48000.0f);
    EXPECT_DOUBLE_EQ(panel->currentSampleRate(), 96000.0);
}

TEST_F(MainPanelTest, InfoButtonOpensThroughTheGivenCallback)
{
    // Child 8 is the info button. Its click should reach the lambda given to the panel's
    // constructor, which counts into infoClicks.
    auto* info = dynamic_cast<InfoButton*>(&child(8));
    ASSERT_NE(info, nullptr);
    info->getButton().onClick();
    EXPECT_EQ(infoClicks, 1);
}
