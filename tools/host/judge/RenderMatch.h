#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>
#include <vector>

/**
    A host's output against the plug-in's own render of the same input with the same settings, in
    windows of 100 ms at 48 kHz: what the output differs from the render by, window by window.

    The plug-in's de-esser turns each frame of 256 samples down by a gain that changes linearly across
    it, and whether a frame takes the attack's ramp or the release's can turn on a rounding. The output
    also depends a little on the plug-in's history (its equaliser steps do not advance their smoothing
    through silence): Ardour's processing of the same input and settings comes out -85 dB apart from
    quorlane_host's, and where the de-esser then takes another ramp, up to -49 dB apart in a window. So each
    stretch of 32 samples of the output is compared with the render after the gain, changing linearly
    across the stretch, that fits it best; that gain must stay within 1 dB of unity (the de-esser at its
    gentlest cuts 0.5 dB at the most; 0.16 dB were seen), and what it leaves is the difference.
*/
namespace RenderMatch
{
/**
    The most a window of a host's output may differ from the render: the difference's power in the
    window, over the render's there (or over the render's mean power where the window is quieter:
    filter tails in the gaps of a click do not count their last bits). Measured on the unmodified
    plug-in: Ardour's exports and roll differ by -82 dB at most (their start aside, see
    ArdourTolerance.h), jalv's take by -88 dB, Audacity's output not at all. One sample missing from a
    window of the check's pink noise stands at -37 dB, a click of a hundredth of full scale at about
    -53 dB, a block of zeros takes the gain to nothing.
*/
constexpr double toleranceDb = -70.0;
constexpr double gainToleranceDb = 1.0;
constexpr int stretchLength = 32;
constexpr int windowLength = 4800;
/** Lags searched for a window that misses, to tell a late stretch from a changed one. */
constexpr int maxLag = 512;

struct Window
{
    int start = 0;
    int length = 0;
    double residualDb = 0.0;
    double gainDb = 0.0; // the stretch's gain furthest from unity
    int lag = 0;         // the window's own best lag, found for a window that misses
};

struct Result
{
    bool finite = true;
    int windows = 0;
    double worstDb = -std::numeric_limits<double>::infinity(); // the first window left out when it has a
                                                               // tolerance of its own
    double worstGainDb = 0.0;
    double firstWindowDb = 0.0;
    double firstWindowToleranceDb = toleranceDb;
    std::vector<Window> misses;

    bool matches() const { return windows > 0 && misses.empty(); }
    /** "31 of 31 windows of 100 ms within -70 dB of the render and 1 dB of its gain, the worst -83.1 dB
        and 0.02 dB", with the misses as "sample:lag:dB:gain dB". */
    juce::String describe() const;
};

struct Options
{
    int from = 0; // the first sample compared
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
