#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <functional>
#include <utility>

/**
    The base of the strip's processing steps.

    A step that delays the signal tells its owner through the latency callback given at
    construction (empty for steps without latency).
*/
class AudioProcessingStep
{
public:
    explicit AudioProcessingStep(std::function<void(int)> latencyCallback = {})
        : onLatencyChanged(std::move(latencyCallback))
    {
    }

    virtual ~AudioProcessingStep() = default;

    virtual void prepare(const juce::dsp::ProcessSpec&) {}

    /** Processes the block in place. */
    virtual void process(juce::AudioBuffer<float>& buffer)
    {
        juce::ignoreUnused(buffer);
        juce::Logger::outputDebugString("This processing step does not support in-place processing");
    }

    virtual void prepareBuffers(int, int) {}

    /** Processes from one buffer into another. */
    virtual void process(const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output)
    {
        juce::ignoreUnused(input, output);
        juce::Logger::outputDebugString(
            "This processing step does not support separate input/output processing");
    }

    virtual void reset() {}

    virtual double getTailLengthSeconds() const { return 0.0; }

protected:
    /** Tells the owner how many samples this step delays the signal. */
    void reportLatency(int samples)
    {
        if (onLatencyChanged)
            onLatencyChanged(samples);
    }

private:
    std::function<void(int)> onLatencyChanged;
};
