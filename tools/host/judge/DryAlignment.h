#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/**
    A host's output against the dry input it was made from, where the plug-in's render cannot be the
    reference (it shares the plug-in's own timing): each 100 ms window of the dry input must find its
    best match in the output at lag 0, so that the host has compensated exactly the latency the
    plug-in declares.
*/
namespace DryAlignment
{
struct Result
{
    int windows = 0;      // windows judged
    juce::String offLag0; // "start:lag" for each window not at lag 0
    bool aligned() const { return windows > 0 && offLag0.isEmpty(); }
    juce::String describe() const;
};

/** Windows of silence in the dry input are left out, and so are a window across the dry input's end
    (the plug-in's filters ring on where the dry input stops) and a last window shorter than half a
    window, too short to find a lag in. */
Result measure(const juce::AudioBuffer<float>& dry, const juce::AudioBuffer<float>& wet);
} // namespace DryAlignment
