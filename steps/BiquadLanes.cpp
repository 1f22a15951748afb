#include "steps/BiquadLanes.h"

void BiquadLanes::prepare(int numChannels)
{
    groups.assign((size_t)ChannelLanes::groupsFor(numChannels), GroupState{});
}

void BiquadLanes::setCoefficients(const juce::dsp::IIR::Coefficients<float>& coefficients)
{
    jassert(coefficients.getFilterOrder() == 2);

    // Normalised by a0, which the set no longer holds: b0, b1, b2, a1, a2.
    const float* raw = coefficients.getRawCoefficients();
    b0 = raw[0];
    b1 = raw[1];
    b2 = raw[2];
    a1 = raw[3];
    a2 = raw[4];
}

void BiquadLanes::reset()
{
    for (auto& group : groups)
        group = GroupState{};
}

void BiquadLanes::process(juce::AudioBuffer<float>& buffer, int numChannels, int start, int length)
{
    ChannelLanes::forEachGroup(buffer, numChannels, start, groups,
                               [this, length](ChannelLanes lanes, GroupState& state)
                               { processGroup(lanes, state, length); });
}

void BiquadLanes::processGroup(ChannelLanes lanes, GroupState& state, int length) const
{
    // Locals, so that writing the samples cannot be taken to change them.
    const Lanes vb0(b0), vb1(b1), vb2(b2), va1(a1), va2(a2);
    Lanes s1 = state.s1, s2 = state.s2;

    for (int i = 0; i < length; ++i)
    {
        const Lanes input = lanes.read(i);
        const Lanes output = input * vb0 + s1;
        s1 = (input * vb1 + s2) - output * va1; // the output's term last: fewer steps wait on it
        s2 = input * vb2 - output * va2;
        lanes.write(i, output);
    }

    state.s1 = ChannelLanes::snappedToZero(s1);
    state.s2 = ChannelLanes::snappedToZero(s2);
}
