#pragma once

#include "core/AppState.h"
#include "editor/StyledComponent.h"
#include "editor/viewers/FilterVisualizer.h"
#include "editor/viewers/VisualizerScale.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/**
    The equaliser group's response curve: low cut, bell and high shelf at the parameters' current
    values, measured with the same low-cut stages as the audio step and the same bell and shelf
    coefficients. It follows the seven equaliser parameters: a change, from any thread, only
    schedules a redraw on the message thread. It paints no background.
*/
class EqVisualizationPanel : public StyledComponent,
                             public juce::Component,
                             public juce::AudioProcessorParameter::Listener,
                             public juce::AsyncUpdater
{
public:
    /** Listens to the equaliser parameters of `appState`, which must outlive the panel; the provider
        gives the sample rate to draw the curve for (rates of 0 or less are ignored). */
    EqVisualizationPanel(const StylesStore& styles, AppState& appState,
                         std::function<double()> sampleRateProvider);
    ~EqVisualizationPanel() override;

    /** Runs `buffer` in place through low cut, bell and high shelf set to the current parameter values. */
    void processImpulse(juce::AudioBuffer<float>& buffer) const;

    void resized() override;
    void parameterValueChanged(int parameterIndex, float newValue) override;
    void parameterGestureChanged(int parameterIndex, bool gestureIsStarting) override;
    void handleAsyncUpdate() override;

private:
    std::function<double()> sampleRateProvider;
    VisualizerScale scale;
    std::unique_ptr<FilterVisualizer> filterVisualizer;
    juce::RangedAudioParameter* lowCutFrequencyParameter = nullptr;
    juce::AudioParameterChoice* lowCutSlopeParameter = nullptr;
    juce::RangedAudioParameter* bellFrequencyParameter = nullptr;
    juce::RangedAudioParameter* bellGainParameter = nullptr;
    juce::RangedAudioParameter* bellQParameter = nullptr;
    juce::RangedAudioParameter* highShelfFrequencyParameter = nullptr;
    juce::RangedAudioParameter* highShelfGainParameter = nullptr;

    void initEQVisualizer();
    void updateVisualizer();

    /** The seven parameters in listening order; missing ones are null. */
    std::array<juce::AudioProcessorParameter*, 7> equaliserParameters() const;

    void applyLowCut(juce::AudioBuffer<float>& buffer) const;
    void applyBell(juce::AudioBuffer<float>& buffer) const;
    void applyHighShelf(juce::AudioBuffer<float>& buffer) const;
};
