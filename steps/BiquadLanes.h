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

    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    std::vector<GroupState> groups;

    void processGroup(ChannelLanes lanes, GroupState& state, int length) const;
};
