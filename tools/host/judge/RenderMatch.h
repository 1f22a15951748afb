#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/**
    A host's output against the plug-in's own render of the same input with the same settings, in
    windows of 100 ms at 48 kHz: what the output differs from the render by, window by window.
*/
namespace RenderMatch
{
/**
    The most a window of a host's output may differ from the render: the difference's power in the
    window, over the render's there (or over the render's mean power where the window is quieter:
    filter tails in the gaps of a click do not count their last bits). Measured on the unmodified
    plug-in: jalv's take differs from the render by -88 dB, Audacity's output not at all (Ardour, see
    ArdourTolerance.h). One sample missing from a window of the check's pink noise stands at -37 dB, a
    block of 1024 zeros at -7 dB or above, a click of a hundredth of full scale at about -53 dB.
*/
constexpr double toleranceDb = -70.0;
constexpr int windowLength = 4800;
/** Lags searched for a window that misses, to tell a late stretch from a changed one. */
constexpr int maxLag = 512;

struct Window
{
    int start = 0;
    int length = 0;
    double residualDb = 0.0;
    int lag = 0; // the window's own best lag, found for a window that misses
};

struct Result
{
    bool finite = true;
    int windows = 0;
    double worstDb = -std::numeric_limits<double>::infinity(); // the first window left out when it has a
                                                               // tolerance of its own
    double firstWindowDb = 0.0;
    double windowToleranceDb = toleranceDb;
    double firstWindowToleranceDb = toleranceDb;
    std::vector<Window> misses;

    bool matches() const { return windows > 0 && misses.empty(); }
    /** "31 of 31 windows of 100 ms within -70 dB of the render, the worst -83.1 dB", with the misses
        as "sample:lag:dB". */
    juce::String describe() const;
};

struct Options
{
    int from = 0; // the first sample compared
    double windowToleranceDb = toleranceDb;
    double firstWindowToleranceDb = toleranceDb;
};

/** Compares the candidate with the reference from sample `from` to the reference's end, the
    candidate at lag 0; samples the candidate lacks count as silence. */
Result compare(const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& candidate,
               const Options& options = {});

/** The candidate's level over the reference's in dB, from sample `from` over their common length. */
double levelDb(const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& candidate,
               int from = 0);
} // namespace RenderMatch
