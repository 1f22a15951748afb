#pragma once

#include "core/AppState.h"
#include "plugin/NullProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** An application state attached to a processor that does nothing, for tests that need only the state. */
struct TestAppState
{
    NullProcessor processor;
    AppState state{processor};

    /** Sets a parameter by ID to a value in its own units (Hz, dB, choice index, 0/1). */
    void set(const juce::String& id, float value)
    {
        auto* parameter = state.parameters.getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }

    float get(const juce::String& id) const { return state.parameters.getRawParameterValue(id)->load(); }
};
