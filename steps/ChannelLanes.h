#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <xsimd/xsimd.hpp>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

/**
    A group of a buffer's channels seen one sample at a time as a SIMD vector, one channel per lane,
    so that a filter runs every channel of the group with the same instructions. Lanes beyond the
    buffer's channels read zeros and their results are dropped.
*/
class ChannelLanes
{
public:
    using Lanes = xsimd::batch<float>;
    static constexpr int width = (int)Lanes::size;

    /** The number of groups that numChannels channels take. */
    static constexpr int groupsFor(int numChannels) { return (numChannels + width - 1) / width; }

    /** Group `group` of the first numChannels channels of buffer, from sample `start` on. */
    ChannelLanes(juce::AudioBuffer<float>& buffer, int numChannels, int group, int start)
    {
        for (int lane = 0; lane < width; ++lane)
        {
            const int channel = group * width + lane;
            const bool exists = channel < numChannels;
            sources[(size_t)lane] = exists ? buffer.getWritePointer(channel, start) : &silence;
            destinations[(size_t)lane] = exists ? buffer.getWritePointer(channel, start) : &discarded;
            indexMasks[(size_t)lane] = exists ? ~0 : 0;
        }
    }

    /**
        Calls processGroup(lanes, state) for each group of the first numChannels channels of buffer,
        from sample `start` on, with the group's own state; groups beyond the states are left alone.
    */
    template <typename GroupState, typename Function>
    static void forEachGroup(juce::AudioBuffer<float>& buffer, int numChannels, int start,
                             std::vector<GroupState>& states, Function&& processGroup)
    {
        const int numGroups = std::min((int)states.size(), groupsFor(numChannels));
        for (int group = 0; group < numGroups; ++group)
            processGroup(ChannelLanes(buffer, numChannels, group, start), states[(size_t)group]);
    }

    /** Sample i of every lane's channel. */
    Lanes read(int i) const { return gather(i, std::make_index_sequence<(size_t)width>()); }

    /** Writes sample i of every lane's channel. */
    void write(int i, const Lanes& values)
    {
        alignas(Lanes::arch_type::alignment()) std::array<float, (size_t)width> scattered;
        values.store_aligned(scattered.data());
        for (size_t lane = 0; lane < (size_t)width; ++lane)
            destinations[lane][i & indexMasks[lane]] = scattered[lane];
    }

    /**
        The value with magnitudes up to 1e-8, and anything that is not a number, flushed to zero: a
        filter cleans its states so after every run, so that a decaying filter never reaches denormals.
    */
    static Lanes snappedToZero(const Lanes& state)
    {
        const auto audible = (state < Lanes(-1.0e-8f)) | (state > Lanes(1.0e-8f));
        return xsimd::select(audible, state, Lanes(0.0f));
    }

private:
    std::array<const float*, (size_t)width> sources{};
    std::array<float*, (size_t)width> destinations{};
    std::array<int, (size_t)width> indexMasks{}; // 0 for a missing channel, whose lane uses index 0 only
    float silence = 0.0f;
    float discarded = 0.0f;

    template <size_t... lane>
    Lanes gather(int i, std::index_sequence<lane...>) const
    {
        return Lanes{sources[lane][i & indexMasks[lane]]...};
    }
};
