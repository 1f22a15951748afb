#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <functional>

/**
    Runs a processor that works on frames of a fixed length inside a host that delivers blocks of
    any length.

    Host samples are collected into non-overlapping frames; each full frame goes through the frame
    callback, and the processed samples come back delayed by exactly one frame. A frame is complete
    by the time its first sample is due, so that delay fills blocks of every length, however they
    vary: the latency is the same from preparation on and never changes while audio runs. Hosts
    read it at the start of a roll or an export and align the track by it.
*/
class MatchBuffersProcessor
{
public:
    using FrameCallback = std::function<void(juce::AudioBuffer<float>&)>;
    using LatencyCallback = std::function<void(int)>;

    /** Builds a matcher for blocks of `numChannels` channels and frames of `frameSize` samples. */
    MatchBuffersProcessor(int numChannels, int frameSize, FrameCallback frameCallback,
                          LatencyCallback latencyCallback);

    /** Tells the latency callback the delay: one whole frame. */
    void announceLatency();

    /** Drops everything buffered: the next frame starts with the next host sample. */
    void reset();

    /**
        Replaces the host block with the processed samples that are due. A block with fewer channels
        than the matcher is delayed alike, the missing channels taken as silence; one with more
        channels passes untouched.
    */
    void process(juce::AudioBuffer<float>& buffer);

    /** The delay in samples: one frame. */
    int getLatency() const { return frameSize; }

    int getNumChannels() const { return frames[0].getNumChannels(); }

private:
    FrameCallback frameCallback;
    LatencyCallback latencyCallback;
    int frameSize;
    // One frame being filled with host samples while the other, processed, is played out; a sample
    // leaves from the same position that its successor one frame later enters.
    std::array<juce::AudioBuffer<float>, 2> frames;
    int fillingFrame = 0;
    int frameFill = 0;

    void processSpan(juce::AudioBuffer<float>& buffer, int start, int length);
};
