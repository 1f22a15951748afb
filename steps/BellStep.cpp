#include "steps/BellStep.h"

#include "core/AudioUtils.h"
#include "core/ParameterIds.h"

BellStep::BellStep(AppState& state)
    : bellFrequencyValue(state.parameters, ParameterIds::bellFrequency)
    , bellGainValue(state.parameters, ParameterIds::bellGain)
    , bellQValue(state.parameters, ParameterIds::bellQ)
{
}

BellStep::~BellStep() = default;

void BellStep::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    silenceGate.prepare(spec.sampleRate, getTailLengthSeconds());

    frequency.reset(spec.sampleRate, (double)rampLengthSeconds);
    gain.reset(spec.sampleRate, (double)rampLengthSeconds);
    q.reset(spec.sampleRate, (double)rampLengthSeconds);
    updateSmoothingParameters();
    frequency.setCurrentAndTargetValue(frequency.getTargetValue());
    gain.setCurrentAndTargetValue(gain.getTargetValue());
    q.setCurrentAndTargetValue(q.getTargetValue());

    updateCoefficients();
    bellFilter.prepare(spec);
    preparedChannels = (int)spec.numChannels;
}

void BellStep::process(juce::AudioBuffer<float>& buffer)
{
    EqSubBlocks::processGated(
        buffer, preparedChannels, silenceGate, [this] { bellFilter.reset(); },
        [this, &buffer](int start, int length) { processSubBlock(buffer, start, length); });
}

void BellStep::processSubBlock(juce::AudioBuffer<float>& buffer, int start, int length)
{
    updateSmoothingParameters();
    const bool ramping = frequency.isSmoothing() || q.isSmoothing() || gain.isSmoothing();
    frequency.skip(length);
    q.skip(length);
    gain.skip(length);

    if (ramping)
        updateCoefficients();

    EqSubBlocks::filter(bellFilter, buffer, preparedChannels, start, length);
}

void BellStep::reset()
{
    bellFilter.reset();
    silenceGate.reset();
}

void BellStep::updateSmoothingParameters()
{
    frequency.setTargetValue(bellFrequencyValue.get());
    gain.setTargetValue(
        juce::Decibels::decibelsToGain(bellGainValue.get(), AudioUtils::defaultMinusInfinitydB));
    q.setTargetValue(bellQValue.get());
}

// Computed into the shared coefficient object, which every channel's filter reads: no allocation.
void BellStep::updateCoefficients()
{
    *bellFilter.state = juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter(
        sampleRate, frequency.getCurrentValue(), q.getCurrentValue(), gain.getCurrentValue());
}
