#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/**
    A parameter's live value as the audio thread reads it: the tree's raw atomic value, looked up
    once by ID. A tree without the ID gives the parameter's default instead, and nothing is read.
*/
class RawParameter
{
public:
    RawParameter(juce::AudioProcessorValueTreeState& tree, const char* id);

    /** The value in real-world units (Hz, dB, choice index, 0 or 1). */
    float get() const noexcept
    {
        return value != nullptr ? value->load(std::memory_order_relaxed) : fallback;
    }

    bool exists() const noexcept { return value != nullptr; }

private:
    std::atomic<float>* value;
    float fallback;
};
