#pragma once

#include "steps/FourLanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <vector>

/**
    A group of up to four of a buffer's channels seen as a run of frames, each frame one sample of
    every channel of the group in the lanes of one SIMD vector, so that a filter runs the channels
    with the same instructions. Lanes without a channel carry zeros and their results are dropped.
*/
class ChannelLanes
{
public:
    using Lanes = FourLanes;
    static constexpr int width = 4;

    /** The number of groups that numChannels channels take. */
    static constexpr int groupsFor(int numChannels) { return (numChannels + width - 1) / width; }

    /** Group `group` of the first numChannels channels of buffer, from sample `start` on. */
    ChannelLanes(juce::AudioBuffer<float>& buffer, int numChannels, int group, int start)
    {
        for (int lane = 0; lane < width; ++lane)
        {
            const int channel = group * width + lane;
            channels[(size_t)lane] = channel < numChannels ? buffer.getWritePointer(channel, start) : nullptr;
        }
    }

    /**
        Replaces frames 0 .. length - 1 in order by what frameFunction(frame) returns. The frames
        are read and written four at a time, turned from and back into channels in registers.
    */
    template <typename FrameFunction>
    void transform(int length, FrameFunction&& frameFunction)
    {
        int done = 0;
        for (; done + width <= length; done += width)
        {
            Square square = load(done);
            transformSquare(square, width, frameFunction);
            store(done, square);
        }

        if (done < length)
            transformRest(done, length - done, frameFunction);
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

private:
    /** Four vectors of four: four channels of four samples, or, transposed, four frames. */
    using Square = std::array<Lanes, (size_t)width>;

    std::array<float*, (size_t)width> channels{}; // null for a lane without a channel

    Square load(int index) const
    {
        Square square;
        for (size_t lane = 0; lane < square.size(); ++lane)
            square[lane] =
                channels[lane] != nullptr ? Lanes::load_unaligned(channels[lane] + index) : Lanes(0.0f);
        return square;
    }

    void store(int index, const Square& square)
    {
        for (size_t lane = 0; lane < square.size(); ++lane)
            if (channels[lane] != nullptr)
                square[lane].store_unaligned(channels[lane] + index);
    }

    template <typename FrameFunction>
    static void transformSquare(Square& square, int numFrames, FrameFunction& frameFunction)
    {
        transpose(square);
        for (int frame = 0; frame < numFrames; ++frame)
            square[(size_t)frame] = frameFunction(square[(size_t)frame]);
        transpose(square);
    }

    // The last frames, fewer than four, through a zero-padded copy.
    template <typename FrameFunction>
    void transformRest(int index, int numFrames, FrameFunction& frameFunction)
    {
        alignas(16) std::array<std::array<float, (size_t)width>, (size_t)width> padded{};
        Square square;
        for (size_t lane = 0; lane < square.size(); ++lane)
        {
            if (channels[lane] != nullptr)
                std::copy(channels[lane] + index, channels[lane] + index + numFrames, padded[lane].begin());
            square[lane] = Lanes::load_aligned(padded[lane].data());
        }

        transformSquare(square, numFrames, frameFunction);

        for (size_t lane = 0; lane < square.size(); ++lane)
        {
            square[lane].store_aligned(padded[lane].data());
            if (channels[lane] != nullptr)
                std::copy(padded[lane].begin(), padded[lane].begin() + numFrames, channels[lane] + index);
        }
    }

    /** Swaps rows and columns: element j of vector i becomes element i of vector j. */
    static void transpose(Square& square)
    {
        using Pairs = xsimd::make_sized_batch_t<double, 2>; // two floats moved as one
        const auto low01 = xsimd::bitwise_cast<Pairs>(xsimd::zip_lo(square[0], square[1]));
        const auto high01 = xsimd::bitwise_cast<Pairs>(xsimd::zip_hi(square[0], square[1]));
        const auto low23 = xsimd::bitwise_cast<Pairs>(xsimd::zip_lo(square[2], square[3]));
        const auto high23 = xsimd::bitwise_cast<Pairs>(xsimd::zip_hi(square[2], square[3]));
        square[0] = xsimd::bitwise_cast<Lanes>(xsimd::zip_lo(low01, low23));
        square[1] = xsimd::bitwise_cast<Lanes>(xsimd::zip_hi(low01, low23));
        square[2] = xsimd::bitwise_cast<Lanes>(xsimd::zip_lo(high01, high23));
        square[3] = xsimd::bitwise_cast<Lanes>(xsimd::zip_hi(high01, high23));
    }
};
