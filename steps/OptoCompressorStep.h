#pragma once

#include "core/AppState.h"
#include "core/RawParameter.h"
#include "steps/AudioProcessingStep.h"
#include "steps/CompressorCurve.h"
#include "steps/SubBlocks.h"

#include <vector>

/**
    The strip's compressor: limits every sample to -1..1, compresses it 3:1 with a peak detector
    (10 ms attack, 60 ms release) above the user's threshold, applies the user's output gain and
    reports to the compressor meter how far it turned the signal down.

    Works in sub-blocks of 32 samples: the threshold and output gain glide once per sub-block, and
    each sub-block makes one meter report.
*/
class OptoCompressorStep : public AudioProcessingStep
{
public:
    explicit OptoCompressorStep(AppState& state);
    ~OptoCompressorStep() override;

    /** Jumps both glides to the current parameter values and clears the envelopes. */
    void prepare(const juce::dsp::ProcessSpec& spec) override;

    /** Limits, compresses and applies the output gain in place, on the prepared channels only. */
    void process(juce::AudioBuffer<float>& buffer) override;

    /** Clears the compressor's envelopes. */
    void reset() override;

    /** Reads both parameters and sets them as the glides' targets. */
    void updateSmoothingParameters();

    /** Every sample is limited to ±clipLevel before it is compressed. */
    static constexpr float clipLevel = 1.0f;

private:
    static constexpr int subBlockSize = SubBlocks::size;
    static constexpr int paddedSubBlockSize = (subBlockSize + CompressorCurve::envelopePadding - 1) /
                                              CompressorCurve::envelopePadding *
                                              CompressorCurve::envelopePadding;

    AppState& appState;
    RawParameter compressorThresholdValue;
    RawParameter compressorOutputGainValue;
    juce::SmoothedValue<float> thresholdSmoother;  // dB
    juce::SmoothedValue<float> outputGainSmoother; // linear factor
    const float rampLengthSeconds = 0.05f;
    std::vector<float> envelopes; // the peak detector's state, one per prepared channel
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    CompressorCurve curve;
    bool isPrepared = false;

    /** A sub-block of two channels as the detector saw it: the envelope per sample, the input's peak. */
    struct PairDetection
    {
        float envelope[2][paddedSubBlockSize] = {};
        float inputPeak[2] = {};
    };

    void limit(juce::AudioBuffer<float>& buffer, int numChannels) const;
    void processSubBlock(juce::AudioBuffer<float>& buffer, int numChannels, int start, int length);

    /** Follows the peak envelopes of `count` (1 or 2) channels from `first` into `detection`. */
    void followEnvelopes(const juce::AudioBuffer<float>& buffer, int first, int count, int start, int length,
                         PairDetection& detection);

    /** One step of the peak detector: attack while the input lies above the envelope, else release. */
    float nextLevel(float level, float magnitude) const
    {
        return magnitude + (magnitude > level ? attackCoefficient : releaseCoefficient) * (level - magnitude);
    }
};
