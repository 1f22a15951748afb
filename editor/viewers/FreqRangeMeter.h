#pragma once

#include "core/AppState.h"
#include "editor/StyledComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/**
    The de-esser's detection band: a dark field with the band between the two crossover frequencies
    and both frequencies written at its ends. The left crossover moves the band's left edge across
    the left half, the right crossover its right edge across the right half, each linear in its own
    range. Repaints on the message thread whenever either crossover changes.
*/
class FreqRangeMeter : public StyledComponent,
                       public juce::Component,
                       public juce::AudioProcessorParameter::Listener,
                       public juce::AsyncUpdater
{
public:
    /** Where the band and the two labels lie. */
    struct Layout
    {
        juce::Rectangle<float> band;
        juce::Rectangle<float> leftLabel;
        juce::Rectangle<float> rightLabel;
    };

    /** Listens to the two crossover parameters of the state's tree. */
    FreqRangeMeter(const StylesStore& styles, AppState& appState);
    ~FreqRangeMeter() override;

    /** Only schedules a repaint on the message thread; safe on any thread. */
    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override;
    void handleAsyncUpdate() override;
    void paint(juce::Graphics& g) override;

    /** The band and label boxes in an area of this size, for the proportions of the two crossovers
        within their ranges (0 at the range start, 1 at its end). */
    static Layout layoutFor(float width, float height, float leftProportion, float rightProportion);

    /** A parameter's current value in its own units, snapped to its range's step. */
    static float currentValueOf(const juce::RangedAudioParameter& parameter);

    /** Where a parameter's current value lies in its range, 0 at the start and 1 at the end. */
    static float proportionOf(const juce::RangedAudioParameter& parameter);

    /** The label of a frequency: the number as the library writes a float, then " Hz". */
    static juce::String labelFor(float hertz);

private:
    void drawLabel(juce::Graphics& g, const juce::RangedAudioParameter& parameter, juce::Rectangle<float> box,
                   juce::Justification justification) const;

    AppState& appState;
    juce::Colour bandColour;
    juce::RangedAudioParameter* leftCrossoverParameter = nullptr;
    juce::RangedAudioParameter* rightCrossoverParameter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FreqRangeMeter)
};
