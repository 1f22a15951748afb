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
    jassert(stages[0].numUpSections() == firstUpSections && stages[0].numDownSections() == firstDownSections);
    jassert(stages[1].numUpSections() == secondUpSections &&
            stages[1].numDownSections() == secondDownSections);

    fractionalDelays.assign((size_t)numPairs, {});
    designFractionalDelay(numChannels);
    fourTimesRate.assign(2 * factor * (size_t)maximumBlockSize, 0.0f);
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
    thiranAlpha = (1.0f - fraction) / (1.0f + fraction);
}

void FourTimesOversampler::reset() noexcept
{
    for (auto& stage : stages)
        stage.reset();
    std::fill(fractionalDelays.begin(), fractionalDelays.end(), FractionalDelay{});
}

// Each frame feeds both paths of a stage, whose outputs are its even and its odd output frame.
float* FourTimesOversampler::up(int pair, const float* frames, size_t numFrames) noexcept
{
    auto first = stages[0].upRunner<firstUpSections>(pair);
    auto second = stages[1].upRunner<secondUpSections>(pair);
    float* out = fourTimesRate.data();

    for (size_t i = 0; i < numFrames; ++i)
    {
        const FourLanes twice = first(FourLaneOps::loadFrameTwice(frames + 2 * i));
        second(FourLaneOps::lowerFrames(twice, twice)).store_unaligned(out + 8 * i);
        second(FourLaneOps::upperFrames(twice, twice)).store_unaligned(out + 8 * i + 4);
    }

    first.finish();
    second.finish();
    return out;
}

// Each stage sends its even input frames through the direct path and its odd ones through the
// delayed path.
void FourTimesOversampler::down(int pair, float* frames, size_t numFrames) noexcept
{
    auto second = stages[1].downRunner<secondDownSections>(pair);
    auto first = stages[0].downRunner<firstDownSections>(pair);
    FourLanes secondDelayed = stages[1].lastDelayedOutput(pair),
              firstDelayed = stages[0].lastDelayedOutput(pair);
    FractionalDelay delay = fractionalDelays[(size_t)pair];
    const bool delaying = fraction > 0.0f;
    const FourLanes alpha(thiranAlpha);
    const float* in = fourTimesRate.data();

    for (size_t i = 0; i < numFrames; ++i)
    {
        using Stage = HalfBandAllpassStage;
        const FourLanes even = Stage::decimate(second(FourLanes::load_unaligned(in + 8 * i)), secondDelayed);
        const FourLanes odd =
            Stage::decimate(second(FourLanes::load_unaligned(in + 8 * i + 4)), secondDelayed);
        FourLanes output = Stage::decimate(first(FourLaneOps::lowerFrames(even, odd)), firstDelayed);

        if (delaying)
        {
            const FourLanes input = output;
            output = delay.lastInput + alpha * (input - delay.lastOutput);
            delay.lastInput = input;
            delay.lastOutput = output;
        }
        FourLaneOps::storeLowerFrame(frames + 2 * i, output);
    }

    second.finish();
    first.finish();
    // Carried values that are not finite are dropped (the filters' states see to their own), and with
    // them the samples they hold, which were due within the latency: the fractional delay would feed
    // them back forever.
    stages[1].lastDelayedOutput(pair) = FourLaneOps::zeroIfNotFinite(secondDelayed);
    stages[0].lastDelayedOutput(pair) = FourLaneOps::zeroIfNotFinite(firstDelayed);
    delay.lastInput = FourLaneOps::zeroIfNotFinite(delay.lastInput);
    delay.lastOutput = FourLaneOps::zeroIfNotFinite(delay.lastOutput);
    fractionalDelays[(size_t)pair] = delay;
}
