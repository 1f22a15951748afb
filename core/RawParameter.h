#pragma once

#include "core/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/**
    A parameter's live value as the audio thread reads it: the tree's raw atomic value, looked up
    once by ID, and always one the parameter can hold. Hosts may set parameters from several threads
    at once, and the tree can then keep, for a while, a value its parameter never kept; a read turns
    a value that is not a number into the default and one past an end into that end. A tree without
    the ID gives the parameter's default instead, and nothing is read.
*/
class RawParameter
{
public:
    RawParameter(juce::AudioProcessorValueTreeState& tree, const char* id);

    /** The value in real-world units (Hz, dB, choice index, 0 or 1). */
    float get() const noexcept
    {
        return value != nullptr ? bounds.keep(value->load(std::memory_order_relaxed)) : bounds.fallback;
    }

    bool exists() const noexcept { return value != nullptr; }

private:
    std::atomic<float>* value;
    ParameterTable::Bounds bounds;
};
