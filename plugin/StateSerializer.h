#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    Saves the parameter tree into the host's state block and restores it.

    The block is JUCE's binary XML wrapper around a root "State" holding the parameter tree and an
    empty "InternalState" element.
*/
class StateSerializer
{
public:
    /** Replaces the content of `destination` with the state block. */
    static void write(juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destination);

    /** Restores the parameters from a block, or logs why it cannot and changes nothing. */
    static void read(juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes);
};
