#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace HostBlocks
{
/** The number of samples that `rounds` passes through the block lengths cover. */
inline int totalLength(const std::vector<int>& lengths, int rounds)
{
    return rounds * std::accumulate(lengths.begin(), lengths.end(), 0);
}

/**
    Processes `audio` in place in consecutive blocks whose lengths cycle through `lengths`, each
    handed over as a view into `audio`, the way a host splits its stream. Allocates nothing, so it
    may run under a RealtimeGuard.
*/
template <typename Process>
void processInPlace(juce::AudioBuffer<float>& audio, const std::vector<int>& lengths, Process&& process)
{
    int start = 0;
    for (size_t i = 0; start < audio.getNumSamples(); ++i)
    {
        const int length = std::min(lengths[i % lengths.size()], audio.getNumSamples() - start);
        juce::AudioBuffer<float> block(audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                       length);
        process(block);
        start += length;
    }
}

/** Records announced latencies without allocating, so a callback may fill it on the audio thread. */
struct LatencyLog
{
    std::array<int, 8> values{};
    int count = 0;

    void add(int latency)
    {
        if (count < (int)values.size())
            values[(size_t)count++] = latency;
    }

    std::vector<int> all() const { return {values.begin(), values.begin() + count}; }
};
} // namespace HostBlocks
