#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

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

/** One stretch of the reference and where the candidate should hold it. */
struct Window
{
    int start = 0; // the window's first sample in the reference
    int length = 0;
    bool silent = false;     // the reference is all zeros here: nothing to measure
    int lag = 0;             // this window's own lag, found within +-maxLag
    double gainDb = 0.0;     // the candidate's RMS at the whole lag over the reference's, in this window
    double residualDb = 0.0; // what the whole lag and gain leave of the candidate here, relative to the
                             // reference scaled by the whole gain: a hole or a fade stands out
};

/** The lag within +-maxLag at which the candidate best matches the reference's samples [begin, end). */
int lagWithin(const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& candidate,
              int maxLag, int begin, int end);

/** Compares over lags within +-maxLag; both buffers must have the same number of channels. */
Result compare(const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& candidate,
               int maxLag);

/** Cuts the reference into windows of windowLength samples (the last one shorter) and measures each
    against the candidate, at the lag and gain of the whole comparison. */
std::vector<Window> compareWindows(const juce::AudioBuffer<float>& reference,
                                   const juce::AudioBuffer<float>& candidate, const Result& whole,
                                   int windowLength, int maxLag);

/** Reads both files, prints the result as "key value" lines (and one "window" line a window when
    windowLength > 0) and returns an exit code. */
int compareFiles(const juce::File& reference, const juce::File& candidate, int maxLag, int windowLength);
} // namespace WavComparison
