#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/**
    A folder of the real-host check's material, laid out as its recorders lay it out, in which every
    check passes: the hosts' outputs are made from a model of the plug-in (a delay of its latency, and
    the output level's gain) as they come from the unmodified one. A test plants one fault in it and
    asks quorlane_host's judge.
*/
class RealHostMaterial
{
public:
    RealHostMaterial();
    ~RealHostMaterial();

    static constexpr double sampleRate = 48000.0;
    static constexpr int latency = 262;
    /** The output level the hosts are given: -6 dB. */
    static const float outputGain;

    juce::File file(const juce::String& path) const { return root.getChildFile(path); }
    void write(const juce::String& path, const juce::String& text) const;
    void append(const juce::String& path, const juce::String& text) const;
    /** Copies a saved file of tests/tools/host/material/ (real logs and gdb reports) into the material. */
    void copySaved(const juce::String& saved, const juce::String& path) const;
    juce::AudioBuffer<float> audio(const juce::String& path) const;
    void writeAudio(const juce::String& path, const juce::AudioBuffer<float>& audio) const;

    struct Judgement
    {
        int exitCode = -1;
        juce::String report;
        juce::StringArray lines(const juce::String& tag) const;
    };
    /** quorlane_host judge on the material. */
    Judgement judge() const;
    /** quorlane_host judge --again on a take or try of the material: whether it is to be recorded again. */
    bool recordAgain(const juce::String& folder) const;

    /** A take of jalv in the first session; takes are numbered from 1. */
    void addJalvTake(int number, const juce::String& jackLog = {}) const;

private:
    juce::File root;

    void writeRun(const juce::String& folder, bool mayHoldPlugin, const juce::String& log = {}) const;
    void writeStandalone() const;
    void writeJalv() const;
    void writeArdour() const;
    void writeArdourFormat(const juce::String& format, const juce::String& settings,
                           const juce::String& defaults) const;
    void writeAudacity() const;
};
