#include "steps/OptoCompressorStep.h"

#include "core/ParameterIds.h"

#include <algorithm>

namespace
{
float peakMagnitude(const float* samples, int length)
{
    const auto range = juce::FloatVectorOperations::findMinAndMax(samples, length);
    return std::max(-range.getStart(), range.getEnd());
}

/** Multiplies by a factor moving linearly from `from` toward `to` over the samples. */
void applyGainRamp(float* samples, int length, float from, float to)
{
    const float step = (to - from) / (float)length;
    float factor = from;

    for (int i = 0; i < length; ++i)
    {
        samples[i] *= factor;
        factor += step;
    }
}
} // namespace

OptoCompressorStep::OptoCompressorStep(AppState& state)
    : appState(state)
    , compressorThresholdValue(state.parameters, ParameterIds::compressorThreshold)
    , compressorOutputGainValue(state.parameters, ParameterIds::compressorOutputGain)
{
    compressor.setRatio(3.0f);
    compressor.setAttack(10.0f);
    compressor.setRelease(60.0f);
}

OptoCompressorStep::~OptoCompressorStep() = default;

void OptoCompressorStep::updateSmoothingParameters()
{
    thresholdSmoother.setTargetValue(compressorThresholdValue.get());
    outputGainSmoother.setTargetValue(juce::Decibels::decibelsToGain(compressorOutputGainValue.get()));
}

void OptoCompressorStep::prepare(const juce::dsp::ProcessSpec& spec)
{
    thresholdSmoother.reset(spec.sampleRate, rampLengthSeconds);
    outputGainSmoother.reset(spec.sampleRate, rampLengthSeconds);

    updateSmoothingParameters();
    thresholdSmoother.setCurrentAndTargetValue(thresholdSmoother.getTargetValue());
    outputGainSmoother.setCurrentAndTargetValue(outputGainSmoother.getTargetValue());

    compressor.setThreshold(thresholdSmoother.getCurrentValue());
    compressor.prepare(spec);
    inputPeaks.assign(spec.numChannels, 0.0f);
    reset();
    isPrepared = true;
}

void OptoCompressorStep::reset()
{
    compressor.reset();
}

void OptoCompressorStep::process(juce::AudioBuffer<float>& buffer)
{
    if (!isPrepared)
        return;

    const int numChannels = std::min(buffer.getNumChannels(), (int)inputPeaks.size());
    const int numSamples = buffer.getNumSamples();
    limit(buffer, numChannels);

    for (int start = 0; start < numSamples; start += subBlockSize)
        processSubBlock(buffer, numChannels, start, std::min(subBlockSize, numSamples - start));
}

void OptoCompressorStep::limit(juce::AudioBuffer<float>& buffer, int numChannels) const
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        float* samples = buffer.getWritePointer(channel);
        juce::FloatVectorOperations::clip(samples, samples, -1.0f, 1.0f, buffer.getNumSamples());
    }
}

void OptoCompressorStep::processSubBlock(juce::AudioBuffer<float>& buffer, int numChannels, int start,
                                         int length)
{
    updateSmoothingParameters();
    const float gainAtStart = outputGainSmoother.getCurrentValue();
    const float gainAtEnd = outputGainSmoother.skip(length);

    if (thresholdSmoother.isSmoothing())
        compressor.setThreshold(thresholdSmoother.skip(length));

    float reduction = 1.0f;

    // Channels are independent, so each one is compressed, measured and gained in one visit; the
    // measurement is taken before the output gain, so the meter shows compression only.
    for (int channel = 0; channel < numChannels; ++channel)
    {
        float* samples = buffer.getWritePointer(channel, start);
        const float inputPeak = inputPeaks[(size_t)channel] = peakMagnitude(samples, length);
        const float outputPeak = compress(samples, length, channel);

        if (inputPeak > 0.0f && outputPeak / inputPeak < reduction)
            reduction = outputPeak / inputPeak;

        if (gainAtStart != gainAtEnd)
            applyGainRamp(samples, length, gainAtStart, gainAtEnd);
        else if (gainAtEnd != 1.0f)
            juce::FloatVectorOperations::multiply(samples, gainAtEnd, length);
    }

    appState.compressorGainMonitor->setTargetValue(reduction);
}

float OptoCompressorStep::compress(float* samples, int length, int channel)
{
    float peak = 0.0f;

    for (int i = 0; i < length; ++i)
    {
        samples[i] = compressor.processSample(channel, samples[i]);
        peak = std::max(peak, std::abs(samples[i]));
    }

    return peak;
}
