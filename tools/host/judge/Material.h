#pragma once

#include "Facts.h"

#include <juce_audio_basics/juce_audio_basics.h>

/**
    What the real-host check's recorders kept, under one folder, for the judge: takes, exports,
    renders, logs, exit statuses and gdb's reports, laid out as the recorders in tools/realhosts/
    describe. Its file "environment" names the plug-in's bundles ("plugin-bundle <name>", one line
    each) and what the machine allowed ("realtime yes|no", "core-dumps yes|no").
*/
class Material
{
public:
    explicit Material(const juce::File& root);

    juce::File file(const juce::String& path) const { return root.getChildFile(path); }
    /** The facts file of a folder: `<path>/facts`. */
    Facts facts(const juce::String& folder) const { return Facts::read(file(folder).getChildFile("facts")); }
    juce::String text(const juce::String& path) const { return file(path).loadFileAsString(); }
    /** Reads a WAV file as two channels (a mono file fills both); false when it cannot. */
    bool audio(const juce::String& path, juce::AudioBuffer<float>& buffer, double& sampleRate) const;

    /** Parts of a path that mark a library as the plug-in's: "/<bundle>/" for each bundle. */
    const juce::StringArray& pluginMarks() const { return marks; }
    const Facts& environment() const { return environmentFacts; }
    /** The plug-in's latency a render's report (quorlane_host render's output) gives; -1 without one. */
    int renderedLatency(const juce::String& reportPath) const
    {
        return numberAfter(text(reportPath), "latency ");
    }
    /** The whole number that follows the first `marker` in `text`; -1 when no digit follows it. */
    static int numberAfter(const juce::String& text, const juce::String& marker);

    /** Folders `<prefix>1`, `<prefix>2`, ... inside `folder`, in order, as paths from the root. */
    juce::StringArray numbered(const juce::String& folder, const juce::String& prefix) const;

private:
    juce::File root;
    Facts environmentFacts;
    juce::StringArray marks;
};
