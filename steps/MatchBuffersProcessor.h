#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

/**
    Runs a processor that works on frames of a fixed length inside a host that delivers blocks of
    any length.

    Host samples are collected into non-overlapping frames; each full frame goes through the frame
    callback, and the processed samples come back in blocks of the host's length, delayed by a
    latency announced through the latency callback. The latency is fixed by the first block after a
    reset; should a later block be one that latency cannot fill, the delay grows once to a whole
    frame, which fills any block, and the stream goes on with a single gap of silence.

    At every block boundary inputFifoCount + outputFifoCount equals the latency.
*/
class MatchBuffersProcessor
{
public:
    using FrameCallback = std::function<void(juce::AudioBuffer<float>&)>;
    using LatencyCallback = std::function<void(int)>;

    /** Builds a matcher for blocks of `numChannels` channels and frames of `frameSize` samples. */
    MatchBuffersProcessor(int numChannels, int frameSize, FrameCallback frameCallback,
                          LatencyCallback latencyCallback);

    /**
        Makes room for host blocks of up to `blockLength` samples and, on the first call after a
        reset, fixes and announces the latency for that block length.
    */
    void resizeBuffers(int blockLength, int numChannels);

    /** Drops everything buffered; the next block (or resizeBuffers) fixes the latency anew. */
    void reset();

    /**
        Replaces the host block with the processed samples that are due. A block with fewer channels
        than the matcher is delayed alike, the missing channels taken as silence; one with more
        channels passes untouched.
    */
    void process(juce::AudioBuffer<float>& buffer);

    /** The delay in samples currently applied (0 until it is fixed). */
    int getLatency() const { return latency; }

    int getNumChannels() const { return inputFifo.getNumChannels(); }

    /** The delay that blocks of `blockLength` samples need with frames of `frameSize` samples. */
    static int latencyFor(int frameSize, int blockLength);

    /** Removes the first n samples of every channel, moving the rest to the start and zeroing the end. */
    static void removeFromStart(juce::AudioBuffer<float>& buffer, int n);

private:
    FrameCallback frameCallback;
    LatencyCallback latencyCallback;
    juce::AudioBuffer<float> inputFifo;
    int inputFifoCount = 0;
    juce::AudioBuffer<float> outputFifo;
    int outputFifoCount = 0;
    juce::AudioBuffer<float> frameBuffer;
    int frameSize;
    int frameFill = 0;
    juce::AudioBuffer<float> outputBlock;
    int outputWritten = 0;
    int lastBlockSize = 0;
    int latency = 0;

    void fixLatency(int blockLength);
    bool canFill(int blockLength) const;
    void growLatencyToOneFrame();
    void announceLatency();
    void processSpan(juce::AudioBuffer<float>& buffer, int start, int length);
    void drainOutputFifo(int length);
    int processFrame(const juce::AudioBuffer<float>& host, int start, int length, int consumed);
    void keepRemainingInput(const juce::AudioBuffer<float>& host, int start, int length, int consumed);
};
