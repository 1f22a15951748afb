#include "steps/HighShelfStep.h"

#include "core/AudioUtils.h"
#include "core/ParameterIds.h"

HighShelfStep::HighShelfStep(AppState& state)
    : highShelfFrequencyValue(state.parameters, ParameterIds::highShelfFrequency)
    , highShelfGainValue(state.parameters, ParameterIds::highShelfGain)
{
}

HighShelfStep::~HighShelfStep() = default;

void HighShelfStep::prepare(const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    silenceGate.prepare(spec.sampleRate, getTailLengthSeconds());

    frequency.reset(spec.sampleRate, (double)rampLengthSeconds);
    gain.reset(spec.sampleRate, (double)rampLengthSeconds);
    updateSmoothingParameters();
    frequency.setCurrentAndTargetValue(frequency.getTargetValue());
    gain.setCurrentAndTargetValue(gain.getTargetValue());

    updateCoefficients();
    shelfFilter.prepare(spec);
    preparedChannels = (int)spec.numChannels;
}

void HighShelfStep::process(juce::AudioBuffer<float>& buffer)
{
    EqSubBlocks::processGated(
        buffer, preparedChannels, silenceGate, [this] { shelfFilter.reset(); },
        [this, &buffer](int start, int length) { processSubBlock(buffer, start, length); });
}

void HighShelfStep::processSubBlock(juce::AudioBuffer<float>& buffer, int start, int length)
{
    updateSmoothingParameters();
    const bool ramping = frequency.isSmoothing() || gain.isSmoothing();
    frequency.skip(length);
    gain.skip(length);

    if (ramping)
        updateCoefficients();

    EqSubBlocks::filter(shelfFilter, buffer, preparedChannels, start, length);
}

void HighShelfStep::reset()
{
    shelfFilter.reset();
    silenceGate.reset();
}

void HighShelfStep::updateSmoothingParameters()
{
    frequency.setTargetValue(highShelfFrequencyValue.get());
    gain.setTargetValue(
        juce::Decibels::decibelsToGain(highShelfGainValue.get(), AudioUtils::defaultMinusInfinitydB));
}

// Computed into the shared coefficient object, which every channel's filter reads: no allocation.
void HighShelfStep::updateCoefficients()
{
    *shelfFilter.state = juce::dsp::IIR::ArrayCoefficients<float>::makeHighShelf(
        sampleRate, frequency.getCurrentValue(), 1.0f, gain.getCurrentValue());
}
