#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    A host's saved state wraps the plug-in's own state block in the format's envelope: VST3 hosts
    keep it as the component state inside JUCE's host-side XML, LV2 hosts as a text property of a
    state description. This puts another block in the plug-in's place, so that the battery can hand
    the plug-in blocks of its choosing through the format's state API.
*/
namespace StateEnvelope
{
/** `hostState` (as the format's host gave it) with `pluginBlock` in place of the plug-in's block; empty on
 * failure. */
juce::MemoryBlock withPluginBlock(const juce::String& formatName, const juce::MemoryBlock& hostState,
                                  const juce::MemoryBlock& pluginBlock);

/** The plug-in's own block inside `hostState`; empty when it cannot be found. */
juce::MemoryBlock pluginBlock(const juce::String& formatName, const juce::MemoryBlock& hostState);
} // namespace StateEnvelope
