#pragma once

#include "KnobPainter.h"
#include <vector>

/** Where everything sits on the 2500 x 400 design canvas, and what each knob's strip and legend show. */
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

/** The centre of a knob on the canvas, found by its strip name. */
juce::Point<float> knobCentre(const juce::String& stripName);

/** Pairs of knobs (by strip name) that work on the same filter band and are linked on the panel. */
const std::vector<std::pair<juce::String, juce::String>>& knobLinks();

/** The two on/off switches. */
const std::vector<SwitchSpec>& switches();

inline const juce::Rectangle<int> canvas{0, 0, 2500, 400};

inline const juce::Rectangle<int> orderSelector{1991, 32, 60, 339};
inline const juce::Rectangle<int> ledMeter{1234, 276, 300, 35};
inline const juce::Rectangle<int> infoButton{2449, 50, 31, 30};

// The displays beneath the panel, as the editor places them (design bounds after pixel rounding).
inline const juce::Rectangle<int> inputMeter{72, 52, 48, 298};
inline const juce::Rectangle<int> outputMeter{2382, 54, 46, 294};
inline const juce::Rectangle<int> compressorMeter{1206, 114, 344, 44};
inline const juce::Rectangle<int> bandDisplay{1720, 326, 190, 50};
inline const juce::Rectangle<int> spectrum{159, 61, 554, 276};

// The windows through which the displays show.
inline const juce::Rectangle<int> inputMeterWindow{73, 53, 44, 293};
inline const juce::Rectangle<int> outputMeterWindow{2384, 55, 43, 290};
inline const juce::Rectangle<int> compressorMeterWindow{1207, 114, 340, 40};
inline const juce::Rectangle<int> bandWindow{1725, 330, 181, 43};
inline const juce::Rectangle<int> spectrumWindow{159, 61, 554, 276};

/** The processing orders by choice index, as the host lists them. */
inline const juce::StringArray orderTexts{"Comp > EQ > De-esser", "Comp > De-esser > EQ",
                                          "De-esser > EQ > Comp", "De-esser > Comp > EQ",
                                          "EQ > De-esser > Comp", "EQ > Comp > De-esser"};

/** Vertical centre, within the selector, of the position that a vertical slider gives a choice index. */
float orderPositionY(int choiceIndex);
} // namespace ArtworkLayout
