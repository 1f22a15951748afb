#pragma once

#include "steps/ChannelLanes.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

/**
    One biquad (transposed direct form II) per channel, all on one set of coefficients, over any
    number of channels, several channels at once in SIMD lanes.
*/
class BiquadLanes
{
public:
    /** Sizes the states for numChannels channels and zeroes them. */
    void prepare(int numChannels);

    /** Takes the coefficients of a second-order set; the states stay as they are. */
    void setCoefficients(const juce::dsp::IIR::Coefficients<float>& coefficients);

    /** Zeroes the states. */
    void reset();

    /** Filters samples start .. start + length - 1 of the first numChannels channels in place. */
    void process(juce::AudioBuffer<float>& buffer, int numChannels, int start, int length);

private:
    using Lanes = ChannelLanes::Lanes;

    struct GroupState
    {
        Lanes s1{}, s2{};
    };

    // The output is b0 x + s1. The states take the output's part through its terms, the input's and
    // the old s1's, so a state no longer waits on the output: s1 = (b1 - a1 b0) x + s2 - a1 s1 and
    // s2 = (b2 - a2 b0) x - a2 s1. The values are those of the usual transposed form to rounding.
    float inputToOutput = 0.0f, inputToFirst = 0.0f, inputToSecond = 0.0f, a1 = 0.0f, a2 = 0.0f;
    std::vector<GroupState> groups;

    void processGroup(ChannelLanes lanes, GroupState& state, int length) const;
};
