/*
 * Runs one shared biquad over channels in groups of four. prepare gives each group its own pair of
 * states, and setCoefficients turns a normalised set into the feed terms. process walks each group
 * through ChannelLanes, carrying s1 and s2 from one block to the next.
 */
#include "steps/BiquadLanes.h"

void BiquadLanes::prepare(int numChannels)
{
    // assign replaces every element, so the states start at zero even when the channel count has
    // not changed.
    groups.assign((size_t)ChannelLanes::groupsFor(numChannels), GroupState{});
}

void BiquadLanes::setCoefficients(const juce::dsp::IIR::Coefficients<float>& coefficients)
{
    jassert(coefficients.getFilterOrder() == 2);

    // Normalised by a0, which the set no longer holds: b0, b1, b2, a1, a2.
    const float* raw = coefficients.getRawCoefficients();
    const double b0 = raw[0], b1 = raw[1], b2 = raw[2];
    a1 = raw[3];
    a2 = raw[4];
    inputToOutput = raw[0];
    // Folds the output's feedback into the state inputs. For example, b0 = 0.5, b1 = 0.2 and a1 =
    // -0.6 give 0.2 + 0.6 x 0.5 = 0.5.
    inputToFirst = (float)(b1 - a1 * b0);
    inputToSecond = (float)(b2 - a2 * b0);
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
    const Lanes b0(inputToOutput), c1(inputToFirst), c2(inputToSecond), va1(a1), va2(a2);
    // Held in registers for the whole block and written back once, so each group keeps its own
    // history.
    Lanes s1 = state.s1, s2 = state.s2;

    lanes.transform(length,
                    [&](const Lanes& input)
                    {
                        const Lanes output = input * b0 + s1;
                        const Lanes nextS1 = (input * c1 + s2) - va1 * s1;
                        s2 = input * c2 - va2 * s1;
                        s1 = nextS1;
                        return output;
                    });

    state.s1 = FourLaneOps::snapToZero(s1);
    state.s2 = FourLaneOps::snapToZero(s2);
}
