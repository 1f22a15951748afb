/*
 * Maps the slope choice to a position from 0 to 2 and smooths it together with the cutoff. Each
 * position becomes per-stage resonances and weights for a HighPassCascade. process goes through
 * SubBlocks::processGated with the silence gate, handing it a cascade reset and a sub-block
 * callback. The cascade's coefficients are recomputed only while the cutoff or the position is
 * still ramping. The two static helpers work directly on JUCE state-variable filters, apart from
 * the cascade.
 */
#include "steps/LowCutFilterStep.h"

#include "core/ParameterIds.h"
#include "steps/SubBlocks.h"

#include <cmath>

namespace
{
using Resonances = std::array<float, 4>;

// Per stage, for the slopes "12", "24" and "48" dB per octave.
constexpr Resonances resonances12 = {0.9f, 0.7f, 0.7f, 0.7f};
constexpr Resonances resonances24 = {0.756f, 0.684f, 0.7f, 0.7f};
constexpr Resonances resonances48 = {0.73278f, 0.66906f, 0.60534f, 0.54162f};

// Linear interpolation per stage: amount 0 gives from, 1 gives to. For example, halfway between
// the 12 and 24 sets, stage 0 gets (0.9 + 0.756) / 2 = 0.828.
Resonances blend(const Resonances& from, const Resonances& to, float amount)
{
    Resonances result{};
    for (size_t stage = 0; stage < result.size(); ++stage)
        result[stage] = (1.0f - amount) * from[stage] + amount * to[stage];
    return result;
}

Resonances resonancesAt(float position)
{
    // Positions at or below 0.001 count as slope 12, the same threshold weightsAt uses for
    // switching stage 1 off.
    if (position <= 0.001f)
        return resonances12;
    if (position == 1.0f)
        return resonances24;
    if (position >= 2.0f)
        return resonances48;
    // For example, position 0.5 blends the 12 and 24 sets halfway, while 1.5 blends the 24 and 48
    // sets halfway.
    if (position < 1.0f)
        return blend(resonances12, resonances24, position);
    if (position < 2.0f)
        return blend(resonances24, resonances48, position - 1.0f);
    return {0.7f, 0.7f, 0.7f, 0.7f}; // not a number
}

std::array<float, 4> weightsAt(float position)
{
    // The negated test also sends NaN to the slope-12 weights, since NaN fails every comparison.
    if (!(position > 0.001f))
        return {1.0f, 0.0f, 0.0f, 0.0f};
    if (position <= 1.0f)
        return {1.0f, position, 0.0f, 0.0f};
    // For example, position 1.5 gives {1, 1, 0.5, 0.5}: stages 2 and 3 are each half mixed in.
    if (position <= 2.0f)
        return {1.0f, 1.0f, position - 1.0f, position - 1.0f};
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

// The slope choice index, truncated toward zero, as a position: "24" is 1, "48" is 2, anything else 0.
float positionOfSlope(float choiceIndex)
{
    // For example, 1.7 maps to 1, while 3.0 or a negative index maps to 0.
    if (choiceIndex >= 1.0f && choiceIndex < 2.0f)
        return 1.0f;
    if (choiceIndex >= 2.0f && choiceIndex < 3.0f)
        return 2.0f;
    return 0.0f;
}

// processSample takes the channel index, so the same stage filters each channel separately. The
// states are snapped once, after all channels of the span.
void runStageInPlace(LowCutFilterStep::Stage& stage, juce::AudioBuffer<float>& io, int start, int numSamples,
                     int numChannels)
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = io.getWritePointer(channel, start);
        for (int i = 0; i < numSamples; ++i)
            samples[i] = stage.processSample(channel, samples[i]);
    }
    stage.snapToZero();
}
} // namespace

LowCutFilterStep::LowCutFilterStep(AppState& state)
    : lowCutFrequencyValue(state.parameters, ParameterIds::lowCutFrequency)
    , lowCutSlopeValue(state.parameters, ParameterIds::lowCutSlope)
{
}

LowCutFilterStep::~LowCutFilterStep() = default;

void LowCutFilterStep::prepare(const juce::dsp::ProcessSpec& spec)
{
    // The gate is given this step's tail length of 0.3 seconds.
    silenceGate.prepare(spec.sampleRate, getTailLengthSeconds());
    preparedChannels = (int)spec.numChannels;

    // The ramp lengths must be set before the targets. setCurrentAndTargetValue then jumps
    // straight to them, so the first block has no ramp.
    cutoffFrequency.reset(spec.sampleRate, (double)rampLengthSeconds);
    slopePosition.reset(spec.sampleRate, (double)rampLengthSeconds);
    updateSmoothingParameters();
    cutoffFrequency.setCurrentAndTargetValue(cutoffFrequency.getTargetValue());
    slopePosition.setCurrentAndTargetValue(slopePosition.getTargetValue());

    // The cascade is prepared first because setStages divides by the sample rate that prepare
    // stores.
    cascade.prepare(spec.sampleRate, preparedChannels);
    setCascade(cutoffFrequency.getCurrentValue(), slopePosition.getCurrentValue());
}

void LowCutFilterStep::process(juce::AudioBuffer<float>& buffer)
{
    SubBlocks::processGated(
        buffer, preparedChannels, silenceGate, [this] { cascade.reset(); },
        [this, &buffer](int start, int length) { processSubBlock(buffer, start, length); });
}

void LowCutFilterStep::processSubBlock(juce::AudioBuffer<float>& buffer, int start, int length)
{
    updateSmoothingParameters();
    // Checked before skip: the sub-block in which a ramp reaches its target still gets
    // coefficients from the final values, and later sub-blocks keep them without recomputing.
    const bool ramping = cutoffFrequency.isSmoothing() || slopePosition.isSmoothing();
    const float cutoff = cutoffFrequency.skip(length);
    const float position = slopePosition.skip(length);

    if (ramping)
        setCascade(cutoff, position);

    // Only channels that are both in the buffer and prepared are filtered. Any further buffer
    // channels pass unchanged.
    cascade.process(buffer, std::min(buffer.getNumChannels(), preparedChannels), start, length);
}

void LowCutFilterStep::setCascade(float cutoff, float position)
{
    cascade.setStages(cutoff, resonancesAt(position));
    cascade.setWeights(weightsAt(position));
}

void LowCutFilterStep::reset()
{
    cascade.reset();
    silenceGate.reset();
}

void LowCutFilterStep::updateSmoothingParameters()
{
    cutoffFrequency.setTargetValue(lowCutFrequencyValue.get());
    slopePosition.setTargetValue(positionOfSlope(lowCutSlopeValue.get()));
}

void LowCutFilterStep::updateFilterParameters(std::array<Stage, 4>& stages, float cutoffHz,
                                              float slopePosition)
{
    // All four stages share one cutoff, and only the resonances depend on the position.
    const auto resonances = resonancesAt(slopePosition);
    for (size_t k = 0; k < stages.size(); ++k)
    {
        stages[k].setCutoffFrequency(cutoffHz);
        stages[k].setResonance(resonances[k]);
    }
}

void LowCutFilterStep::processFilterStageWithWeight(Stage& stage, juce::AudioBuffer<float>& stageBuffer,
                                                    int stageIndex, float weight,
                                                    juce::AudioBuffer<float>& io, int startSample,
                                                    int numSamples, int numChannels)
{
    jassert(numChannels <= stageBuffer.getNumChannels() && numSamples <= stageBuffer.getNumSamples());

    // An empty span still snaps the stage's states.
    if (numChannels <= 0 || numSamples <= 0)
    {
        stage.snapToZero();
        return;
    }

    for (int channel = 0; channel < numChannels; ++channel)
        stageBuffer.copyFrom(channel, 0, io, channel, startSample, numSamples);
    // The stage runs on the copy, so io keeps the dry signal for the mix below.
    runStageInPlace(stage, stageBuffer, 0, numSamples, numChannels);

    // For example, stage 1 at weight 0.25 leaves io = 0.75 × dry + 0.25 × filtered. Stage 0 zeroes
    // the dry part, so io becomes weight × filtered.
    const float dryGain = stageIndex == 0 ? 0.0f : 1.0f - weight;
    for (int channel = 0; channel < numChannels; ++channel)
    {
        io.applyGain(channel, startSample, numSamples, dryGain);
        io.addFrom(channel, startSample, stageBuffer, channel, 0, numSamples, weight);
    }
}
