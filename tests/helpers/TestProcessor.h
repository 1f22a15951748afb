#pragma once

#include "core/AppState.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** A do-nothing stereo processor for tests that need an AppState attached to a processor. */
class TestProcessor : public juce::AudioProcessor
{
public:
    TestProcessor()
        : juce::AudioProcessor(BusesProperties()
                                   .withInput("Input", juce::AudioChannelSet::stereo(), true)
                                   .withOutput("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "Test"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
};

/** A test processor together with the application state attached to it. */
struct TestAppState
{
    TestProcessor processor;
    AppState state{processor};

    /** Sets a parameter by ID to a value in its own units (Hz, dB, choice index, 0/1). */
    void set(const juce::String& id, float value)
    {
        auto* parameter = state.parameters.getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    }

    float get(const juce::String& id) const { return state.parameters.getRawParameterValue(id)->load(); }
};
