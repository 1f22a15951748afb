#pragma once

#include "PluginLoader.h"

/** The `render` mode: one audio file through the plug-in, with a report of what it did. */
namespace Renderer
{
struct Settings
{
    juce::File input, output;
    juce::StringArray parameters; // "id=value" in the parameter's own units
    int blockSize = 512;
    bool align = false; // drop the latency from the start of the output, which then lines up with the input
};

/** Reads a WAV file as two channels (a mono file fills both); false when it cannot be read. */
bool readStereo(const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate);

/** Renders and prints peak and RMS in and out, the latency and the time taken; returns an exit code. */
int render(PluginLoader& loader, const Settings& settings);
} // namespace Renderer
