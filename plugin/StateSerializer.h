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

    /**
        Restores the parameters from a block, or logs why it cannot and changes nothing; returns whether
        it restored them. Only the plug-in's own parameters are taken from the block; a value that is not
        a number leaves its parameter at the default, and one out of range is clamped to it.
    */
    static bool read(juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes);
};
