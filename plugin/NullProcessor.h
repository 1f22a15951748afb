/*
 * Declares a processor that answers every AudioProcessor override with a no-op or a fixed value.
 * It has no buses and no editor, reports a single program, ignores saved state and accepts no
 * MIDI.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The inert processor handed to a host on a system that is too old: no buses, no parameters, no editor. */
class NullProcessor : public juce::AudioProcessor
{
public:
    NullProcessor();
    ~NullProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    /* The buffer is left exactly as the host passed it. */
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    /* A single program is reported, and getCurrentProgram matches it by returning 0. Setting or
       renaming programs does nothing. */
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    /* Nothing is saved, and setStateInformation discards whatever is loaded. */
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
};
