/*
 * Checks the static panel layout against the parameter table and against itself. Each parameter
 * must have exactly one control, with a strip used by no other control and a frame count that fits
 * the parameter's kind. Every overlay, whether a control, the info button or the de-esser meter,
 * must lie inside the canvas, apart from every other overlay and from every display window.
 */
#include "editor/panels/PanelLayout.h"
#include "core/ParameterTable.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
/** What lies over the background and takes its place on the panel's art: controls, info button, LEDs. */
std::vector<std::pair<std::string, juce::Rectangle<int>>> overlays()
{
    std::vector<std::pair<std::string, juce::Rectangle<int>>> all;
    for (const auto& control : PanelLayout::controls)
        all.emplace_back(control.parameterId, PanelLayout::rectangle(control.bounds));
    all.emplace_back("info button", PanelLayout::rectangle(PanelLayout::infoButton));
    all.emplace_back("de-esser meter", PanelLayout::rectangle(PanelLayout::deEsserMeter));
    return all;
}

// This is a linear search comparing C-string ids with strcmp; it returns null when no control
// matches, which the caller reports.
const PanelLayout::Control* controlOf(const char* parameterId)
{
    for (const auto& control : PanelLayout::controls)
        if (std::strcmp(control.parameterId, parameterId) == 0)
            return &control;
    return nullptr;
}
} // namespace

TEST(PanelLayoutTest, EveryParameterHasOneControlWithAFrameForEachOfItsSteps)
{
    ASSERT_EQ(std::size(PanelLayout::controls), ParameterTable::entries().size())
        << "one control per parameter";

    std::set<std::string> strips;
    for (const auto& entry : ParameterTable::entries())
    {
        const auto* control = controlOf(entry.id);
        ASSERT_NE(control, nullptr) << entry.id;
        // set::insert sets .second to false when the strip name is already present, catching two
        // parameters drawn with the same strip.
        EXPECT_TRUE(strips.insert(control->strip).second) << control->strip << " shown twice";

        switch (entry.kind)
        {
        case ParameterTable::Kind::choice:
            // A choice control needs one frame per choice and a toggle exactly two.
            EXPECT_EQ(control->numFrames, entry.numChoices) << entry.id;
            break;
        case ParameterTable::Kind::toggle:
            EXPECT_EQ(control->numFrames, 2) << entry.id;
            break;
        case ParameterTable::Kind::floating:
            EXPECT_GE(control->numFrames, 50) << entry.id << ": a continuous knob turns in fine steps";
            break;
        }
    }
}

TEST(PanelLayoutTest, OverlaysLieOnTheCanvasApartFromEachOtherAndFromEveryWindow)
{
    const auto canvas = PanelLayout::rectangle(PanelLayout::canvas);
    const auto all = overlays();

    for (size_t i = 0; i < all.size(); ++i)
    {
        const auto& [name, area] = all[i];
        EXPECT_TRUE(canvas.contains(area)) << name;

        // Starting j at i + 1 tests each pair of overlays once.
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(area.intersects(all[j].second)) << name << " overlaps " << all[j].first;

        // The background is opaque behind an overlay and clear or tinted in a window: they cannot share
        // pixels.
        for (const auto& display : PanelLayout::displays)
            EXPECT_FALSE(area.intersects(PanelLayout::rectangle(display.window)))
                << name << " covers the window " << PanelLayout::rectangle(display.window).toString();
    }
}
