#pragma once

#include "core/AppState.h"
#include "core/RawParameter.h"
#include "steps/AudioProcessingStep.h"
#include "steps/EqSubBlocks.h"
#include "steps/SilenceGate.h"

/** The bell band: one peaking biquad whose frequency, gain and Q follow the bell parameters. */
class BellStep : public AudioProcessingStep
{
public:
    explicit BellStep(AppState& state);
    ~BellStep() override;

    using AudioProcessingStep::process;

    /** Starts at the current parameter values without a ramp, with zeroed filter states. */
    void prepare(const juce::dsp::ProcessSpec& spec) override;

    /** Filters the block in place. */
    void process(juce::AudioBuffer<float>& buffer) override;

    /** Zeroes the filter states and opens the silence gate. */
    void reset() override;

    double getTailLengthSeconds() const override { return 0.35; }

    /** Reads the band's parameters and sets them as the targets of the smoothed values. */
    void updateSmoothingParameters();

private:
    RawParameter bellFrequencyValue;
    RawParameter bellGainValue;
    RawParameter bellQValue;
    EqSubBlocks::BiquadFilter bellFilter;
    double sampleRate = 0.0;
    SilenceGate silenceGate;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> frequency{1.0f};
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gain{0.0f};
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> q{0.0f};
    float rampLengthSeconds = 0.05f;
    int preparedChannels = 0;

    void updateCoefficients();
    void processSubBlock(juce::AudioBuffer<float>& buffer, int start, int length);
};
