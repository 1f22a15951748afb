#pragma once

#include "core/ParameterIds.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>
#include <iterator>

/**
    The main panel on its design canvas: where each control and display sits, and which parameter and
    film strip each control shows. The panel, the artwork generator and the tests all read this table;
    the generator includes it without linking the plug-in's code, so it stays header-only.
*/
namespace PanelLayout
{
/** A rectangle on the design canvas, in design units. */
struct Bounds
{
    int x;
    int y;
    int width;
    int height;
};

/** The same rectangle as JUCE's rectangle, still in design units. */
inline juce::Rectangle<int> rectangle(const Bounds& bounds)
{
    return {bounds.x, bounds.y, bounds.width, bounds.height};
}

/** A control bound to a parameter, drawn from a film strip of `numFrames` frames of the control's size. */
struct Control
{
    const char* parameterId;
    const char* strip; // the embedded image's name, without ".png"
    int numFrames;
    Bounds bounds;
};

/** A display beneath the background, seen through the window the background leaves over it. */
struct Display
{
    Bounds bounds;
    Bounds window;
};

/** The canvas, the size of the background artwork. */
inline constexpr Bounds canvas{0, 0, 2500, 400};

/** Pixels per design unit in the editor as built. */
inline constexpr float builtInScale = 0.5f;

inline constexpr int knobFrames = 100;

inline constexpr Control lowCutFrequencyKnob{
    ParameterIds::lowCutFrequency, "lowCutFrequencyKnobStrip", knobFrames, {860, 29, 60, 60}};
inline constexpr Control lowCutSlopeKnob{
    ParameterIds::lowCutSlope, "lowCutSlopeKnobStrip", 3, {760, 72, 60, 60}};
inline constexpr Control bellFrequencyKnob{
    ParameterIds::bellFrequency, "bellFrequencyKnobStrip", knobFrames, {850, 170, 60, 60}};
inline constexpr Control bellGainKnob{
    ParameterIds::bellGain, "bellGainKnobStrip", knobFrames, {987, 111, 60, 60}};
inline constexpr Control bellQKnob{ParameterIds::bellQ, "bellQKnobStrip", knobFrames, {987, 230, 60, 60}};
inline constexpr Control highShelfFrequencyKnob{
    ParameterIds::highShelfFrequency, "highShelfFrequencyKnobStrip", knobFrames, {860, 312, 60, 60}};
inline constexpr Control highShelfGainKnob{
    ParameterIds::highShelfGain, "highShelfGainKnobStrip", knobFrames, {760, 269, 60, 60}};
inline constexpr Control compressorThresholdKnob{
    ParameterIds::compressorThreshold, "compressorThresholdKnobStrip", knobFrames, {1618, 31, 130, 130}};
inline constexpr Control compressorOutputGainKnob{
    ParameterIds::compressorOutputGain, "compressorOutputGainKnobStrip", knobFrames, {1790, 31, 130, 130}};
inline constexpr Control deEsserLeftCrossoverKnob{
    ParameterIds::deEsserLeftCrossover, "deEsserLeftCrossoverKnobStrip", knobFrames, {1719, 215, 75, 75}};
inline constexpr Control deEsserRightCrossoverKnob{
    ParameterIds::deEsserRightCrossover, "deEsserRightCrossoverKnobStrip", knobFrames, {1831, 215, 75, 75}};
inline constexpr Control deEsserReductionKnob{
    ParameterIds::deEsserReduction, "deEsserReductionKnobStrip", knobFrames, {1579, 244, 100, 100}};
inline constexpr Control isolateDeEssedSwitch{
    ParameterIds::isolateDeEssed, "isolateDeEssedSwitchStrip", 2, {1336, 329, 96, 37}};
inline constexpr Control dspOrderSelector{
    ParameterIds::dspOrderSelector, "dspOrderSelectorStrip", 6, {1991, 32, 60, 339}};
inline constexpr Control analogEnabledSwitch{
    ParameterIds::analogEnabled, "analogEnabledSwitchStrip", 2, {2180, 98, 95, 39}};
inline constexpr Control outputLevelKnob{
    ParameterIds::outputLevel, "outputLevelKnobStrip", knobFrames, {2168, 236, 115, 115}};

/** The knobs of the equaliser, the compressor and the de-esser, which the panel stacks one after the other.
 */
inline constexpr Control bandKnobs[] = {lowCutFrequencyKnob,
                                        lowCutSlopeKnob,
                                        bellFrequencyKnob,
                                        bellGainKnob,
                                        bellQKnob,
                                        highShelfFrequencyKnob,
                                        highShelfGainKnob,
                                        compressorThresholdKnob,
                                        compressorOutputGainKnob,
                                        deEsserLeftCrossoverKnob,
                                        deEsserRightCrossoverKnob,
                                        deEsserReductionKnob};

/** The controls the panel stacks after the band knobs, in that order. */
inline constexpr Control laterControls[] = {isolateDeEssedSwitch, dspOrderSelector, analogEnabledSwitch,
                                            outputLevelKnob};

/** Every control, in the order the panel stacks them. */
inline constexpr auto controls = []
{
    std::array<Control, std::size(bandKnobs) + std::size(laterControls)> all{};
    std::size_t next = 0;
    for (const auto& control : bandKnobs)
        all[next++] = control;
    for (const auto& control : laterControls)
        all[next++] = control;
    return all;
}();

/** The info button's place; the panel sizes it from its image, which the generator draws this size. */
inline constexpr Bounds infoButton{2449, 50, 31, 30};

/** The de-esser's LED meter, which lies over the background like the controls. */
inline constexpr Bounds deEsserMeter{1234, 276, 300, 35};

inline constexpr Display inputLevelMeter{{71, 51, 48, 298}, {73, 53, 44, 293}};
inline constexpr Display outputLevelMeter{{2382, 54, 46, 293}, {2384, 55, 43, 290}};
inline constexpr Display compressorMeter{{1205, 113, 343, 43}, {1207, 114, 340, 40}};
inline constexpr Display deEsserRangeMeter{{1720, 326, 190, 49}, {1725, 330, 181, 43}};

/** The two spectrum analysers and the equaliser curve share one area, behind tinted glass as large. */
inline constexpr Display spectrum{{159, 61, 554, 276}, {159, 61, 554, 276}};

inline constexpr Display displays[] = {inputLevelMeter, outputLevelMeter, compressorMeter, deEsserRangeMeter,
                                       spectrum};
} // namespace PanelLayout
