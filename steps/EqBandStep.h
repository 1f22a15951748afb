#pragma once

#include "core/AppState.h"
#include "core/RawParameter.h"
#include "steps/AudioProcessingStep.h"
#include "steps/BiquadLanes.h"
#include "steps/SilenceGate.h"

#include <array>
#include <limits>
#include <optional>

/**
    An equaliser band: one biquad per channel whose frequency, gain and Q follow parameters, smoothed
    over 0.05 s and applied in sub-blocks, and which falls quiet after its tail of silence. The bands
    differ in their parameters, their coefficient formula and their tail.
*/
class EqBandStep : public AudioProcessingStep
{
public:
    /** Coefficients b0, b1, b2, a0, a1, a2 for a rate, frequency, Q and linear gain. */
    using CoefficientFormula = std::array<float, 6> (*)(double, float, float, float);

    struct Design
    {
        const char* frequencyId;
        const char* gainId;
        const char* qId; // null for a band whose Q is fixed at 1
        CoefficientFormula formula;
        double tailSeconds;
    };

    ~EqBandStep() override;

    using AudioProcessingStep::process;

    /** Starts at the current parameter values without a ramp, with zeroed filter states. */
    void prepare(const juce::dsp::ProcessSpec& spec) override;

    /** Filters the block in place. */
    void process(juce::AudioBuffer<float>& buffer) override;

    /** Zeroes the filter states and opens the silence gate. */
    void reset() override;

    double getTailLengthSeconds() const override { return tailSeconds; }

    /** Reads the band's parameters and sets them as the targets of the smoothed values. */
    void updateSmoothingParameters();

protected:
    EqBandStep(AppState& state, const Design& design);

private:
    RawParameter frequencyValue;
    RawParameter gainValue;
    std::optional<RawParameter> qValue;
    CoefficientFormula formula;
    double tailSeconds;
    double sampleRate = 0.0;
    SilenceGate silenceGate;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> frequency{1.0f};
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gain{0.0f};
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> q{1.0f};
    float rampLengthSeconds = 0.05f;
    juce::dsp::IIR::Coefficients<float> coefficients;
    BiquadLanes filter;
    int preparedChannels = 0;
    float lastGainDb = std::numeric_limits<float>::quiet_NaN();
    float lastGainFactor = 0.0f;

    float gainFactorOf(float decibels);
    void updateCoefficients();
    void processSubBlock(juce::AudioBuffer<float>& buffer, int start, int length);
};
