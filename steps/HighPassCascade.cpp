#include "steps/HighPassCascade.h"

#include <cmath>

void HighPassCascade::prepare(double newSampleRate, int numChannels)
{
    sampleRate = newSampleRate;
    groups.assign((size_t)ChannelLanes::groupsFor(numChannels), GroupState{});
}

// The single-precision products and the double-precision sums are those of the reference design of
// the filter, so the coefficients match it to the last bit.
void HighPassCascade::setStages(float cutoffHz, const PerStage& resonances)
{
    const auto g = (float)std::tan(juce::MathConstants<double>::pi * cutoffHz / sampleRate);

    for (size_t k = 0; k < stages.size(); ++k)
    {
        const auto damping = (float)(1.0 / resonances[k]);
        stages[k].g = g;
        stages[k].gPlusDamping = g + damping;
        stages[k].h = (float)(1.0 / (1.0 + damping * g + g * g));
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

    for (int i = 0; i < length; ++i)
    {
        Lanes x = lanes.read(i);

        for (size_t k = 0; k < settings.size(); ++k)
        {
            const auto& stage = settings[k];
            const Lanes g(stage.g);
            const Lanes highPass = Lanes(stage.h) * (x - s1[k] * Lanes(stage.gPlusDamping) - s2[k]);
            const Lanes bandPass = highPass * g + s1[k];
            s1[k] = highPass * g + bandPass;
            const Lanes lowPass = bandPass * g + s2[k];
            s2[k] = bandPass * g + lowPass;

            if (stage.mixes)
                x = x * Lanes(stage.dry) + highPass * Lanes(stage.wet);
            else if (stage.takesFiltered)
                x = highPass;
        }

        lanes.write(i, x);
    }

    for (size_t k = 0; k < stages.size(); ++k)
    {
        state.s1[k] = ChannelLanes::snappedToZero(s1[k]);
        state.s2[k] = ChannelLanes::snappedToZero(s2[k]);
    }
}
