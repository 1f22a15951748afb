/*
 * Declares the processor the host drives: audio arrives through processBlock and
 * processBlockBypassed, saved state through getStateInformation and setStateInformation, and the
 * editor through createEditor. It owns an AppState, handed out by reference, and a DspPipeline
 * held through a pointer to a type this header only forward-declares. It neither takes nor makes
 * MIDI.
 */
#pragma once

#include "core/AppState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class DspPipeline;

/** The plug-in's audio processor: what the host talks to. */
class Processor : public juce::AudioProcessor
{
public:
    Processor();
    /* Declared here and defined elsewhere because std::unique_ptr must see DspPipeline complete
       where it deletes it, and this header only forward-declares it. */
    ~Processor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    /* A single fixed program: selecting and renaming do nothing, so the current index is always 0. */
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int index) override;
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    /* A reference to the member, valid only while this processor lives. */
    AppState& getAppState() { return appState; }

private:
    AppState appState;
    std::unique_ptr<DspPipeline> dspPipeline;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Processor)
};
