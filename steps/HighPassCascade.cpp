#include "steps/HighPassCascade.h"

#include <cmath>

void HighPassCascade::prepare(double newSampleRate, int numChannels)
{
    sampleRate = newSampleRate;
    groups.assign((size_t)ChannelLanes::groupsFor(numChannels), GroupState{});
}

// With g = tan(pi fc / fs), damping 1 / resonance and h = 1 / (1 + damping g + g^2), a stage gives
// high-pass = h (x - s2) - h (g + damping) s1, and its integrators' states move on as
// s1 += 2 g high-pass and s2 += 2 g s1 + 2 g^2 high-pass (the old s1). Each state moves by an increment,
// which keeps low cutoffs precise, and a state waits on fewer operations in a row than in the usual
// band-pass and low-pass order. The derived coefficients are rounded once, from double precision.
void HighPassCascade::setStages(float cutoffHz, const PerStage& resonances)
{
    const double g = std::tan(juce::MathConstants<double>::pi * cutoffHz / sampleRate);

    for (size_t k = 0; k < stages.size(); ++k)
    {
        const double damping = 1.0 / resonances[k];
        const double h = 1.0 / (1.0 + damping * g + g * g);
        stages[k].h = (float)h;
        stages[k].c1 = (float)(h * (g + damping));
        stages[k].twoG = (float)(2.0 * g);
        stages[k].twoGSquared = (float)(2.0 * g * g);
    }
}

void HighPassCascade::setWeights(const PerStage& weights)
{
    jassert(weights[0] >= 0.999f);

    for (size_t k = 0; k < stages.size(); ++k)
    {
        auto& stage = stages[k];
        stage.takesFiltered = k == 0 || weights[k] >= 0.999f;
        stage.mixes = !stage.takesFiltered && weights[k] != 0.0f;
        stage.dry = 1.0f - weights[k];
        stage.wet = weights[k];
    }
}

void HighPassCascade::reset()
{
    for (auto& group : groups)
        group = GroupState{};
}

void HighPassCascade::process(juce::AudioBuffer<float>& buffer, int numChannels, int start, int length)
{
    ChannelLanes::forEachGroup(buffer, numChannels, start, groups,
                               [this, length](ChannelLanes lanes, GroupState& state)
                               { processGroup(lanes, state, length); });
}

void HighPassCascade::processGroup(ChannelLanes lanes, GroupState& state, int length) const
{
    // A local copy, which writing the samples cannot be taken to change.
    const auto settings = stages;
    StageLanes s1 = state.s1, s2 = state.s2;

    lanes.transform(length, [&](const Lanes& x) { return filterFrame(x, settings, s1, s2); });

    for (size_t k = 0; k < stages.size(); ++k)
    {
        state.s1[k] = FourLaneOps::snapToZero(s1[k]);
        state.s2[k] = FourLaneOps::snapToZero(s2[k]);
    }
}

inline HighPassCascade::Lanes HighPassCascade::filterFrame(Lanes x, const Stages& settings, StageLanes& s1,
                                                           StageLanes& s2)
{
    for (size_t k = 0; k < settings.size(); ++k)
    {
        const auto& stage = settings[k];
        const Lanes highPass = Lanes(stage.h) * (x - s2[k]) - Lanes(stage.c1) * s1[k];
        s2[k] = (s2[k] + Lanes(stage.twoG) * s1[k]) + Lanes(stage.twoGSquared) * highPass;
        s1[k] = s1[k] + Lanes(stage.twoG) * highPass;

        if (stage.mixes)
            x = x * Lanes(stage.dry) + highPass * Lanes(stage.wet);
        else if (stage.takesFiltered)
            x = highPass;
    }
    return x;
}
