#pragma once

namespace juce
{
class AudioProcessor;
}

/**
    While one lives on a thread, the plug-in factory hands it each processor it creates on that thread.
    This is how the LV2 entry point learns which processor JUCE's wrapper made for an instance.
*/
class ProcessorCapture
{
public:
    ProcessorCapture();
    ~ProcessorCapture();
    ProcessorCapture(const ProcessorCapture&) = delete;
    ProcessorCapture& operator=(const ProcessorCapture&) = delete;

    /** The processor created on this thread since construction; nullptr if none. */
    juce::AudioProcessor* get() const { return captured; }

    /** Called by the factory with each processor it creates; does nothing when no capture is active. */
    static void offer(juce::AudioProcessor& processor);

private:
    juce::AudioProcessor* captured = nullptr;
    ProcessorCapture* outer;
};
