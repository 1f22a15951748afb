#include "steps/FourTimesOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
struct StageDesign
{
    float transitionUp, stopbandUpDb, transitionDown, stopbandDownDb;
};

constexpr std::array<StageDesign, 2> stageDesigns{
    {{0.05f, -90.0f, 0.06f, -75.0f}, {0.10f, -80.0f, 0.12f, -65.0f}}};
} // namespace

void FourTimesOversampler::prepare(int numChannels, int maximumBlockSize)
{
    const int numPairs = (numChannels + 1) / 2;
    for (size_t s = 0; s < stages.size(); ++s)
    {
        const auto& d = stageDesigns[s];
        stages[s].prepare(d.transitionUp, d.stopbandUpDb, d.transitionDown, d.stopbandDownDb, numPairs);
    }

    fractionalDelays.assign((size_t)numPairs, {});
    designFractionalDelay(numChannels);

    twiceRate.assign(2 * 2 * (size_t)maximumBlockSize, 0.0f);
    fourTimesRate.assign(2 * 4 * (size_t)maximumBlockSize, 0.0f);
}

// The stages' latency is measured from their designs exactly as JUCE measures it (by building its
// oversampler without the integer-latency delay); the delay that completes it follows JUCE's rule.
void FourTimesOversampler::designFractionalDelay(int numChannels)
{
    using Reference = juce::dsp::Oversampling<float>;
    Reference reference((size_t)std::max(numChannels, 1));
    reference.clearOversamplingStages();
    for (const auto& d : stageDesigns)
        reference.addOversamplingStage(Reference::filterHalfBandPolyphaseIIR, d.transitionUp, d.stopbandUpDb,
                                       d.transitionDown, d.stopbandDownDb);
    reference.setUsingIntegerLatency(false);
    const float stagesLatency = reference.getLatencyInSamples();

    fraction = 1.0f - (stagesLatency - std::floor(stagesLatency));
    if (fraction == 1.0f)
        fraction = 0.0f;
    else if (fraction < 0.618f)
        fraction += 1.0f;
    latency = stagesLatency + fraction;

    // A Thiran allpass of delay d in [0.618, 1.618): y[n] = x[n - 1] + alpha (x[n] - y[n - 1]).
    float whole = std::floor(fraction);
    float part = fraction - whole;
    if (part < 0.618f && whole >= 1.0f)
        part += 1.0f;
    thiranAlpha = (1.0f - part) / (1.0f + part);
}

void FourTimesOversampler::reset() noexcept
{
    for (auto& stage : stages)
        stage.reset();
    std::fill(fractionalDelays.begin(), fractionalDelays.end(), FractionalDelay{});
}

float* FourTimesOversampler::up(int pair, const float* frames, size_t numFrames) noexcept
{
    stages[0].up(pair, frames, twiceRate.data(), numFrames);
    stages[1].up(pair, twiceRate.data(), fourTimesRate.data(), 2 * numFrames);
    return fourTimesRate.data();
}

void FourTimesOversampler::down(int pair, float* frames, size_t numFrames) noexcept
{
    stages[1].down(pair, fourTimesRate.data(), twiceRate.data(), 2 * numFrames);
    stages[0].down(pair, twiceRate.data(), frames, numFrames);

    if (fraction > 0.0f)
        delayByFraction(fractionalDelays[(size_t)pair], frames, numFrames);
}

void FourTimesOversampler::delayByFraction(FractionalDelay& state, float* frames,
                                           size_t numFrames) const noexcept
{
    const FourLanes alpha(thiranAlpha);
    FourLanes lastInput = state.lastInput, lastOutput = state.lastOutput;

    for (size_t i = 0; i < numFrames; ++i)
    {
        const FourLanes input = FourLaneOps::loadFrameTwice(frames + 2 * i);
        lastOutput = lastInput + alpha * (input - lastOutput);
        lastInput = input;
        FourLaneOps::storeLowerFrame(frames + 2 * i, lastOutput);
    }

    state.lastInput = lastInput;
    state.lastOutput = lastOutput;
}
