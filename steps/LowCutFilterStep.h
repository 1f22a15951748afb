#pragma once

#include "core/AppState.h"
#include "core/RawParameter.h"
#include "steps/AudioProcessingStep.h"
#include "steps/HighPassCascade.h"
#include "steps/SilenceGate.h"

#include <array>

/**
    The low cut: four second-order state-variable high-pass stages at one cutoff. Slope "12" takes
    stage 0's output, "24" stages 0 and 1 in series, "48" all four; a slope change crossfades the
    extra stages in or out while their resonances move between the sets of the two slopes. Unused
    stages keep running beside the signal, so one that fades in starts from a live state.
*/
class LowCutFilterStep : public AudioProcessingStep
{
public:
    using Stage = juce::dsp::StateVariableTPTFilter<float>;

    explicit LowCutFilterStep(AppState& state);
    ~LowCutFilterStep() override;

    using AudioProcessingStep::process;

    /** Starts at the current parameter values without a ramp, with zeroed stage states. */
    void prepare(const juce::dsp::ProcessSpec& spec) override;

    /** Filters the block in place. */
    void process(juce::AudioBuffer<float>& buffer) override;

    /** Zeroes the stages' states and opens the silence gate. */
    void reset() override;

    double getTailLengthSeconds() const override { return 0.3; }

    /** Reads the cutoff and slope and sets them as the targets of the smoothed values. */
    void updateSmoothingParameters();

    /** Sets the cutoff of all four stages and the resonances of the slope position (0 to 2). */
    static void updateFilterParameters(std::array<Stage, 4>& stages, float cutoffHz, float slopePosition);

    /**
        Runs one stage over samples startSample .. startSample + numSamples - 1 of the first
        numChannels channels of io, through stageBuffer, and mixes its output into io with the given
        weight: stage 0 replaces the signal by weight × output, the other stages crossfade from the
        dry signal to their output. The stage buffer must hold numChannels x numSamples samples.
    */
    static void processFilterStageWithWeight(Stage& stage, juce::AudioBuffer<float>& stageBuffer,
                                             int stageIndex, float weight, juce::AudioBuffer<float>& io,
                                             int startSample, int numSamples, int numChannels);

private:
    HighPassCascade cascade;
    RawParameter lowCutFrequencyValue;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> cutoffFrequency{1.0f};
    RawParameter lowCutSlopeValue;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> slopePosition{0.0f};
    float rampLengthSeconds = 0.05f;
    SilenceGate silenceGate;
    int preparedChannels = 0;

    /** Sets the stages' cutoff, resonances and weights for a slope position. */
    void setCascade(float cutoff, float position);
    void processSubBlock(juce::AudioBuffer<float>& buffer, int start, int length);
};
