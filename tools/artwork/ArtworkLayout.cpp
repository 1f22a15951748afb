/*
 * Builds the static tables of knobs, linked knob pairs and switches from PanelLayout's controls
 * and ArtworkStyle's section colours, and places the order selector's choices vertically. Each
 * table is a function-local static, built on the first call, so the returned references stay valid
 * for the whole run.
 */
#include "ArtworkLayout.h"
#include "ArtworkStyle.h"
#include "core/FilterSlopeValuesParameter.h"

namespace ArtworkLayout
{
namespace
{
/** A knob of the layout with its look: a frame the knob's size, its value arc from the left end or the top.
 */
KnobSpec knob(const PanelLayout::Control& control, juce::Colour accent, bool bipolar, const char* name,
              const juce::StringArray& scaleTexts, juce::Point<float> nameOffset)
{
    KnobLook look;
    // The knob's look is square and sized by its control's width; the height of the bounds is not
    // read.
    look.size = control.bounds.width;
    look.accent = accent;
    look.bipolar = bipolar;
    return {control.strip, PanelLayout::rectangle(control.bounds), control.numFrames, look, name, scaleTexts,
            nameOffset};
}

/** A knob that switches between a few steps: a shorter sweep and only its pointer. */
KnobSpec steppedKnob(const PanelLayout::Control& control, juce::Colour accent, const char* name,
                     const juce::StringArray& scaleTexts, juce::Point<float> nameOffset)
{
    auto result = knob(control, accent, false, name, scaleTexts, nameOffset);
    // Narrows the sweep to 90 degrees and hides the value arc, so only the pointer shows the step.
    result.look.sweepDegrees = 90.0f;
    result.look.showsValueArc = false;
    return result;
}

// The name offset shared by six knobs: the name is centred 47 units straight below the knob's
// centre.
const juce::Point<float> below60{0.0f, 47.0f};
} // namespace

const std::vector<KnobSpec>& knobs()
{
    using namespace ArtworkStyle;
    using namespace PanelLayout;
    // The slope knob's scale labels are the filter slope values themselves, one label per step.
    static const std::vector<KnobSpec> all{
        knob(outputLevelKnob, outputAccent, true, "LEVEL", {"-6", "0", "+6"}, {0.0f, 72.0f}),
        knob(highShelfGainKnob, eqAccent, true, "GAIN", {"-6", "+6"}, below60),
        knob(highShelfFrequencyKnob, eqAccent, false, "FREQ", {"5k", "20k"}, {62.0f, 12.0f}),
        knob(bellGainKnob, eqAccent, true, "GAIN", {"-6", "+6"}, below60),
        knob(bellFrequencyKnob, eqAccent, false, "FREQ", {"150", "5k"}, below60),
        knob(bellQKnob, eqAccent, false, "Q", {"0.1", "3"}, below60),
        steppedKnob(lowCutSlopeKnob, eqAccent, "SLOPE",
                    juce::StringArray(filterSlopeValues, (int)std::size(filterSlopeValues)), below60),
        knob(lowCutFrequencyKnob, eqAccent, false, "FREQ", {"20", "250"}, below60),
        knob(deEsserLeftCrossoverKnob, deEsserAccent, false, "LOW", {"5k", "9k"}, {0.0f, 55.0f}),
        knob(deEsserRightCrossoverKnob, deEsserAccent, false, "HIGH", {"9k", "16k"}, {0.0f, 55.0f}),
        knob(deEsserReductionKnob, deEsserAccent, false, "REDUCTION", {"MIN", "MAX"}, {0.0f, 66.0f}),
        knob(compressorOutputGainKnob, compressorAccent, true, "GAIN", {"-20", "0", "+20"}, {0.0f, 80.0f}),
        knob(compressorThresholdKnob, compressorAccent, false, "THRESHOLD", {"-40", "0"}, {0.0f, 80.0f}),
    };
    return all;
}

const std::vector<std::pair<PanelLayout::Control, PanelLayout::Control>>& knobLinks()
{
    using namespace PanelLayout;
    // The bell's frequency knob is linked to both its gain and its Q, so one control can appear in
    // more than one pair.
    static const std::vector<std::pair<Control, Control>> all{
        {lowCutSlopeKnob, lowCutFrequencyKnob},
        {bellFrequencyKnob, bellGainKnob},
        {bellFrequencyKnob, bellQKnob},
        {highShelfGainKnob, highShelfFrequencyKnob},
    };
    return all;
}

const std::vector<SwitchSpec>& switches()
{
    // Each switch's strip name and bounds come from its panel control; only the text and the
    // accent are chosen here.
    const auto spec = [](const PanelLayout::Control& control, const char* text, juce::Colour accent) {
        return SwitchSpec{control.strip, PanelLayout::rectangle(control.bounds), text, accent};
    };
    static const std::vector<SwitchSpec> all{
        spec(PanelLayout::analogEnabledSwitch, "ANALOG", ArtworkStyle::analogAccent),
        spec(PanelLayout::isolateDeEssedSwitch, "ISOLATE", ArtworkStyle::deEsserAccent),
    };
    return all;
}

float orderPositionY(int choiceIndex)
{
    // A vertical slider keeps its thumb radius (12 px at the editor's half scale, 24 units here) clear of
    // both ends and puts its maximum at the top.
    constexpr float inset = 24.0f;
    const auto travel = (float)orderSelector.getHeight() - 2.0f * inset;
    const auto top = (float)(orderTexts.size() - 1);
    // Choice 0 lands at the bottom inset and the last choice at the top inset. For a selector 248
    // units high with six choices, travel is 200, so choice 5 sits at 24, choice 2 at 24 + 200 × 3
    // / 5 = 144, and choice 0 at 224.
    return inset + travel * (top - (float)choiceIndex) / top;
}
} // namespace ArtworkLayout
