#pragma once

#include "steps/ChannelLanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/**
    Four second-order state-variable high-pass stages (trapezoidal, zero-delay feedback) in series at
    one cutoff, over any number of channels, several channels at once in SIMD lanes.

    Each stage enters the signal with a weight: at full weight (0.999 and above) its output replaces
    the signal; at weight 0 it runs beside the signal, which passes unchanged; in between the signal
    becomes (1 - weight) x dry + weight x filtered. Stage 0 always runs at full weight.
*/
class HighPassCascade
{
public:
    static constexpr int numStages = 4;
    using PerStage = std::array<float, (size_t)numStages>;

    /** Sizes the states for numChannels channels, zeroes them and keeps the rate for the coefficients. */
    void prepare(double sampleRate, int numChannels);

    /** Sets every stage's cutoff and its own resonance. */
    void setStages(float cutoffHz, const PerStage& resonances);

    void setWeights(const PerStage& weights);

    /** Zeroes the stages' states. */
    void reset();

    /** Filters samples start .. start + length - 1 of the first numChannels channels in place. */
    void process(juce::AudioBuffer<float>& buffer, int numChannels, int start, int length);

private:
    using Lanes = ChannelLanes::Lanes;
    using StageLanes = std::array<Lanes, (size_t)numStages>;

    struct Stage
    {
        float h = 0.0f, c1 = 0.0f, twoG = 0.0f, twoGSquared = 0.0f;
        bool takesFiltered = true, mixes = false;
        float dry = 0.0f, wet = 1.0f;
    };

    struct GroupState
    {
        StageLanes s1{}, s2{};
    };

    using Stages = std::array<Stage, (size_t)numStages>;

    double sampleRate = 44100.0;
    Stages stages;
    std::vector<GroupState> groups;

    void processGroup(ChannelLanes lanes, GroupState& state, int length) const;

    /** Runs one frame through the stages in series. */
    static Lanes filterFrame(Lanes x, const Stages& settings, StageLanes& s1, StageLanes& s2);
};
