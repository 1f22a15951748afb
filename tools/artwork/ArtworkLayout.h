#pragma once

#include "KnobPainter.h"
#include "core/DspOrderValuesParameter.h"
#include "editor/panels/PanelLayout.h"
#include <vector>

/** The panel's layout as the artwork needs it, and what each knob's strip and legend show. */
namespace ArtworkLayout
{
struct KnobSpec
{
    juce::String stripName;
    juce::Rectangle<int> bounds;
    int numFrames;
    KnobLook look;
    juce::String name;
    juce::StringArray scaleTexts;  // from the left end to the right end of the travel
    juce::Point<float> nameOffset; // from the knob's centre to the centre of its name
};

struct SwitchSpec
{
    juce::String stripName;
    juce::Rectangle<int> bounds;
    juce::String text;
    juce::Colour accent;
};

/** The thirteen knobs, in the order their strips are written. */
const std::vector<KnobSpec>& knobs();

/** Pairs of knobs that work on the same filter band and are linked on the panel. */
const std::vector<std::pair<PanelLayout::Control, PanelLayout::Control>>& knobLinks();

/** The two on/off switches. */
const std::vector<SwitchSpec>& switches();

/** A display's rectangle where the editor places it: each design value rounded to whole pixels and back. */
inline juce::Rectangle<int> asPlaced(const PanelLayout::Display& display)
{
    const auto placed = [](int designValue)
    {
        constexpr auto scale = PanelLayout::builtInScale;
        return (int)((float)std::lround((float)designValue * scale) / scale);
    };
    const auto& b = display.bounds;
    return {placed(b.x), placed(b.y), placed(b.width), placed(b.height)};
}

inline const auto canvas = PanelLayout::rectangle(PanelLayout::canvas);

inline const auto orderSelector = PanelLayout::rectangle(PanelLayout::dspOrderSelector.bounds);
inline const auto ledMeter = PanelLayout::rectangle(PanelLayout::deEsserMeter);
inline const auto infoButton = PanelLayout::rectangle(PanelLayout::infoButton);

// The displays beneath the panel.
inline const auto inputMeter = asPlaced(PanelLayout::inputLevelMeter);
inline const auto outputMeter = asPlaced(PanelLayout::outputLevelMeter);
inline const auto compressorMeter = asPlaced(PanelLayout::compressorMeter);
inline const auto bandDisplay = asPlaced(PanelLayout::deEsserRangeMeter);
inline const auto spectrum = asPlaced(PanelLayout::spectrum);

// The windows through which the displays show.
inline const auto inputMeterWindow = PanelLayout::rectangle(PanelLayout::inputLevelMeter.window);
inline const auto outputMeterWindow = PanelLayout::rectangle(PanelLayout::outputLevelMeter.window);
inline const auto compressorMeterWindow = PanelLayout::rectangle(PanelLayout::compressorMeter.window);
inline const auto bandWindow = PanelLayout::rectangle(PanelLayout::deEsserRangeMeter.window);
inline const auto spectrumWindow = PanelLayout::rectangle(PanelLayout::spectrum.window);

/** The processing orders by choice index, as the host lists them. */
inline const juce::StringArray orderTexts(dspOrderValues, (int)std::size(dspOrderValues));

/** Vertical centre, within the selector, of the position that a vertical slider gives a choice index. */
float orderPositionY(int choiceIndex);
} // namespace ArtworkLayout
