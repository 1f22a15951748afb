#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The `compare` mode: how one recording relates to another of the same material. */
namespace WavComparison
{
struct Result
{
    bool finite = true;      // every sample of the candidate is a number
    int lag = 0;             // the candidate runs this many samples behind the reference (negative: ahead)
    double gainDb = 0.0;     // the candidate's RMS over the reference's, both over their common length
    double residualDb = 0.0; // what is left of the candidate once the reference, shifted by the lag and
                             // scaled by the gain, is taken away, relative to the candidate's RMS
};

/** Compares over lags within +-maxLag; both buffers must have the same number of channels. */
Result compare(const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& candidate,
               int maxLag);

/** Reads both files, prints the result as "key value" lines and returns an exit code. */
int compareFiles(const juce::File& reference, const juce::File& candidate, int maxLag);
} // namespace WavComparison
