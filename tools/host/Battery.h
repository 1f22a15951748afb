#pragma once

#include "PluginLoader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

/** The conditions a finding was made under, printed with it. */
struct Where
{
    Where(double rate = 0.0, int block = 0, juce::String text = {})
        : sampleRate(rate)
        , blockSize(block)
        , detail(std::move(text))
    {
    }

    double sampleRate; // 0: not tied to a rate
    int blockSize;     // 0: not tied to a block size; -1: randomly varying lengths
    juce::String detail;
};

/** What one check of the battery works with: the plug-in to open, and the place to report findings. */
class CheckContext
{
public:
    CheckContext(PluginLoader& loader, const juce::String& checkName);

    /** A new instance of the plug-in; nullptr, reported as a failure, when it cannot be opened. */
    std::unique_ptr<juce::AudioPluginInstance> open(double sampleRate = 48000.0, int blockSize = 512);

    /** Records a failure when `condition` is false; returns `condition`. */
    bool expect(bool condition, const juce::String& what, const Where& where = {});

    /** Prints a line that is not a failure (e.g. what a format cannot report). */
    void note(const juce::String& text) const;

    juce::String formatName() const { return loader.formatName(); }
    PluginLoader& pluginLoader() { return loader; }
    int failures() const { return failureCount; }

private:
    PluginLoader& loader;
    juce::String name;
    int failureCount = 0;

    static juce::String describe(const Where& where);
};

/**
    A named check of the battery. Each file in checks/ defines its checks and registers them with a
    file-level `Battery::Registration`; the build picks up new files there, so adding a check takes
    nothing else.
*/
struct Check
{
    const char* name;
    std::function<void(CheckContext&)> run;
};

namespace Battery
{
/** Adds a check; used through a file-level `Battery::Registration` object. */
struct Registration
{
    Registration(const char* name, std::function<void(CheckContext&)> run);
};

/** Every registered check, in the order they run. */
const std::vector<Check>& checks();

/**
    Runs every check whose name contains `only` (all when empty) against the plug-in, printing each
    check's result and every failure. Returns the number of failed checks.
*/
int run(PluginLoader& loader, const juce::String& only);
} // namespace Battery
