#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/**
    Loads a built plug-in from its bundle (a .vst3 or .lv2 folder) the way a DAW does, through JUCE's
    plug-in formats, and opens as many instances of it as asked.
*/
class PluginLoader
{
public:
    /** Finds the plug-in in the bundle; `error` is empty on success. */
    PluginLoader(const juce::File& bundle, juce::String& error);

    /** A new instance prepared for nothing yet, or nullptr with `error` set. */
    std::unique_ptr<juce::AudioPluginInstance> open(double sampleRate, int blockSize, juce::String& error);

    /** "VST3" or "LV2". */
    juce::String formatName() const { return description.pluginFormatName; }
    juce::File bundle() const { return bundleFolder; }

private:
    juce::File bundleFolder;
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;

    juce::String describeVst3();
    juce::String describeLv2();
    static juce::String lv2UriIn(const juce::File& bundle);
};
