/*
 * A per-channel compressor. process first hard-limits every sample and turns NaN into silence.
 * Then, per sub-block, it follows each channel's envelope, shapes the samples through the curve
 * using that envelope, and ramps the output gain. The smallest output-to-input peak ratio of all
 * channels goes to the compressor gain monitor. envelopes hold each channel's level across blocks,
 * and prepare sizes them; process does nothing until prepare has run.
 */
#include "steps/OptoCompressorStep.h"

#include "core/ParameterIds.h"
#include "steps/GainRamp.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float attackMs = 10.0f;
constexpr float releaseMs = 60.0f;

/** The one-pole coefficient that covers 1 - e^-2pi of a step in `timeMs`. */
float ballisticsCoefficient(double sampleRate, float timeMs)
{
    // For example, at 48000 Hz and 10 ms the exponent is −2π·1000 / 48000 / 10 ≈ −0.01309, giving
    // a coefficient of about 0.987.
    return (float)std::exp(-2.0 * juce::MathConstants<double>::pi * 1000.0 / sampleRate / (double)timeMs);
}
} // namespace

OptoCompressorStep::OptoCompressorStep(AppState& state)
    : appState(state)
    , compressorThresholdValue(state.parameters, ParameterIds::compressorThreshold)
    , compressorOutputGainValue(state.parameters, ParameterIds::compressorOutputGain)
{
}

OptoCompressorStep::~OptoCompressorStep() = default;

void OptoCompressorStep::updateSmoothingParameters()
{
    thresholdSmoother.setTargetValue(compressorThresholdValue.get());
    // The gain parameter is in decibels, and the smoother works on the linear gain.
    outputGainSmoother.setTargetValue(juce::Decibels::decibelsToGain(compressorOutputGainValue.get()));
}

void OptoCompressorStep::prepare(const juce::dsp::ProcessSpec& spec)
{
    thresholdSmoother.reset(spec.sampleRate, rampLengthSeconds);
    outputGainSmoother.reset(spec.sampleRate, rampLengthSeconds);

    updateSmoothingParameters();
    // Both smoothers jump to the current parameter values, so audio starts without a ramp.
    thresholdSmoother.setCurrentAndTargetValue(thresholdSmoother.getTargetValue());
    outputGainSmoother.setCurrentAndTargetValue(outputGainSmoother.getTargetValue());

    attackCoefficient = ballisticsCoefficient(spec.sampleRate, attackMs);
    releaseCoefficient = ballisticsCoefficient(spec.sampleRate, releaseMs);
    // The curve needs its threshold here, because processSubBlock only updates it while the
    // threshold is smoothing.
    curve.setThreshold(thresholdSmoother.getCurrentValue());
    envelopes.assign(spec.numChannels, 0.0f);
    reset();
    isPrepared = true;
}

void OptoCompressorStep::reset()
{
    std::fill(envelopes.begin(), envelopes.end(), 0.0f);
}

void OptoCompressorStep::process(juce::AudioBuffer<float>& buffer)
{
    if (!isPrepared)
        return;

    // Channels beyond those prepared are neither limited nor compressed.
    const int numChannels = std::min(buffer.getNumChannels(), (int)envelopes.size());
    limit(buffer, numChannels);

    SubBlocks::forEach(buffer.getNumSamples(),
                       [&](int start, int length) { processSubBlock(buffer, numChannels, start, length); });
}

void OptoCompressorStep::limit(juce::AudioBuffer<float>& buffer, int numChannels) const
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        // Not FloatVectorOperations::clip: its scalar tail lets NaN through. Here NaN becomes silence.
        float* samples = buffer.getWritePointer(channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float x = samples[i];
            // Values above clipLevel or below −clipLevel, infinities included, are clamped. NaN
            // fails x == x and becomes 0.
            samples[i] = x > clipLevel ? clipLevel : x < -clipLevel ? -clipLevel : x == x ? x : 0.0f;
        }
    }
}

void OptoCompressorStep::processSubBlock(juce::AudioBuffer<float>& buffer, int numChannels, int start,
                                         int length)
{
    updateSmoothingParameters();
    // The output gain ramps from the smoother's value before skip to its value after it, across
    // this sub-block.
    const float gainAtStart = outputGainSmoother.getCurrentValue();
    const float gainAtEnd = outputGainSmoother.skip(length);

    // skip advances the threshold smoother only while it ramps, and the curve then takes the value
    // at the sub-block's end.
    if (thresholdSmoother.isSmoothing())
        curve.setThreshold(thresholdSmoother.skip(length));

    // Starts at 1 and can only fall, so with no channels or only silent ones the monitor gets 1.
    float reduction = 1.0f;

    // Channels are independent, so each one is compressed, measured and gained in one visit, two at a
    // time so that their envelope recursions overlap; the measurement is taken before the output gain,
    // so the meter shows compression only.
    for (int first = 0; first < numChannels; first += 2)
    {
        // An odd channel count leaves a last group of one.
        const int count = std::min(2, numChannels - first);
        PairDetection detection;
        followEnvelopes(buffer, first, count, start, length, detection);

        for (int channel = first; channel < first + count; ++channel)
        {
            float* samples = buffer.getWritePointer(channel, start);
            const float inputPeak = detection.inputPeak[channel - first];
            const float outputPeak = curve.apply(samples, length, detection.envelope[channel - first]);

            // A channel with zero input peak is skipped to avoid dividing by zero. For example, an
            // input peak of 0.8 with an output peak of 0.4 gives a ratio of 0.5.
            if (inputPeak > 0.0f && outputPeak / inputPeak < reduction)
                reduction = outputPeak / inputPeak;

            // Applied after the peaks are taken, so the output gain never shows in the reduction.
            GainRamp::applyBetween(samples, length, gainAtStart, gainAtEnd);
        }
    }

    appState.compressorGainMonitor->setTargetValue(reduction);
}

void OptoCompressorStep::followEnvelopes(const juce::AudioBuffer<float>& buffer, int first, int count,
                                         int start, int length, PairDetection& detection)
{
    // With count 1, last equals first, so both pointers read the same channel and both levels
    // start from the same envelope.
    const int last = first + count - 1;
    const float* left = buffer.getReadPointer(first, start);
    const float* right = buffer.getReadPointer(last, start);
    float leftLevel = envelopes[(size_t)first];
    float rightLevel = envelopes[(size_t)last];
    float leftPeak = 0.0f, rightPeak = 0.0f;

    // With a single channel the right chain repeats the left one, which costs no extra time.
    for (int i = 0; i < length; ++i)
    {
        const float leftMagnitude = std::abs(left[i]);
        const float rightMagnitude = std::abs(right[i]);
        leftPeak = std::max(leftPeak, leftMagnitude);
        rightPeak = std::max(rightPeak, rightMagnitude);
        // Each sample's level is stored for the curve, which reads it per sample in
        // processSubBlock.
        detection.envelope[0][i] = leftLevel = nextLevel(leftLevel, leftMagnitude);
        detection.envelope[1][i] = rightLevel = nextLevel(rightLevel, rightMagnitude);
    }

    // Stores the levels for the next sub-block. With one channel both writes go to the same slot
    // with equal values.
    envelopes[(size_t)first] = leftLevel;
    envelopes[(size_t)last] = rightLevel;
    detection.inputPeak[0] = leftPeak;
    detection.inputPeak[1] = rightPeak;
}
