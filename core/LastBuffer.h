#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <vector>

/**
    A mono ring of the most recent audio, written by the audio thread and copied by the editor.

    Writer and readers share no lock: a sequence counter, odd while a write or clear is in
    progress, tells a reader whether its copy may have overlapped a write. The ring's elements
    are relaxed atomics so that such overlapping accesses are well defined; a torn copy is
    detected and dropped.
*/
class LastBuffer
{
public:
    explicit LastBuffer(int size);

    /** Appends the channel average of every sample frame. Audio thread; lock- and allocation-free. */
    void addBlockFromAudioBuffer(const juce::AudioBuffer<float>& buffer);

    /** Zeroes the ring; the write position stays. Audio thread. */
    void clear();

    void setSampleRate(float rate) { sampleRate.store(rate); }
    float getSampleRate() const { return sampleRate.load(); }
    int getSize() const { return bufferSize; }

    /** A count that changes with every write and clear: readers compare it to see whether new audio came. */
    uint64_t getWriteSequence() const { return writeSequence.load(); }

    /** Copies the ring oldest sample first into destination[0 .. size-1]; false when the copy may be torn. */
    bool copyLatestSamples(float* destination) const;

private:
    friend struct LastBufferTestAccess;

    std::vector<std::atomic<float>> samples;
    std::atomic<int> writeIndex{0};
    const int bufferSize;
    std::atomic<float> sampleRate{44100.0f};
    std::atomic<uint64_t> writeSequence{0};

    void beginWrite();
    void endWrite();
};
