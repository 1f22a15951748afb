/*
 * An equaliser band reads its frequency, gain and optional Q parameters, smooths them, and
 * rebuilds its biquad coefficients only while a value is ramping. prepare snaps the smoothed
 * values to the current parameters and computes the coefficients once. process then hands each
 * block to SubBlocks::processGated along with the silence gate, a callback that zeroes the filter
 * and one that filters each sub-block.
 */
#include "steps/EqBandStep.h"

#include "core/AudioUtils.h"
#include "steps/SubBlocks.h"

namespace
{
std::optional<RawParameter> optionalParameter(AppState& state, const char* id)
{
    // Without a Q parameter, q keeps its initial 1, because updateSmoothingParameters never sets a
    // target for it.
    if (id == nullptr)
        return std::nullopt;
    return RawParameter(state.parameters, id);
}
} // namespace

EqBandStep::EqBandStep(AppState& state, const Design& design)
    : frequencyValue(state.parameters, design.frequencyId)
    , gainValue(state.parameters, design.gainId)
    , qValue(optionalParameter(state, design.qId))
    , formula(design.formula)
    , tailSeconds(design.tailSeconds)
{
}

EqBandStep::~EqBandStep() = default;

void EqBandStep::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    silenceGate.prepare(spec.sampleRate, getTailLengthSeconds());

    frequency.reset(spec.sampleRate, (double)rampLengthSeconds);
    gain.reset(spec.sampleRate, (double)rampLengthSeconds);
    q.reset(spec.sampleRate, (double)rampLengthSeconds);
    // The targets must be read first, so that the jumps below land on the parameters' present
    // values and the first block does not ramp.
    updateSmoothingParameters();
    frequency.setCurrentAndTargetValue(frequency.getTargetValue());
    gain.setCurrentAndTargetValue(gain.getTargetValue());
    q.setCurrentAndTargetValue(q.getTargetValue());

    updateCoefficients();
    filter.prepare((int)spec.numChannels);
    preparedChannels = (int)spec.numChannels;
}

void EqBandStep::process(juce::AudioBuffer<float>& buffer)
{
    SubBlocks::processGated(
        buffer, preparedChannels, silenceGate, [this] { filter.reset(); },
        [this, &buffer](int start, int length) { processSubBlock(buffer, start, length); });
}

void EqBandStep::processSubBlock(juce::AudioBuffer<float>& buffer, int start, int length)
{
    updateSmoothingParameters();
    // This is taken before skip, so the sub-block in which a ramp ends still recomputes the
    // coefficients at the final values.
    const bool ramping = frequency.isSmoothing() || q.isSmoothing() || gain.isSmoothing();
    frequency.skip(length);
    q.skip(length);
    gain.skip(length);

    if (ramping)
        updateCoefficients();

    // Buffer channels beyond those prepared pass through unfiltered.
    filter.process(buffer, std::min(preparedChannels, buffer.getNumChannels()), start, length);
}

void EqBandStep::reset()
{
    filter.reset();
    silenceGate.reset();
}

void EqBandStep::updateSmoothingParameters()
{
    frequency.setTargetValue(frequencyValue.get());
    gain.setTargetValue(gainFactorOf(gainValue.get()));
    if (qValue)
        q.setTargetValue(qValue->get());
}

// Every sub-block reads the level; the power is taken only when it has moved.
float EqBandStep::gainFactorOf(float decibels)
{
    // lastGainDb starts as NaN, which equals nothing, so the first call always computes the
    // factor.
    if (decibels != lastGainDb)
    {
        lastGainDb = decibels;
        lastGainFactor = juce::Decibels::decibelsToGain(decibels, AudioUtils::defaultMinusInfinitydB);
    }
    return lastGainFactor;
}

// Computed in place into a coefficient set sized once, so a ramp allocates nothing.
void EqBandStep::updateCoefficients()
{
    coefficients =
        formula(sampleRate, frequency.getCurrentValue(), q.getCurrentValue(), gain.getCurrentValue());
    filter.setCoefficients(coefficients);
}
