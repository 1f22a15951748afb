#pragma once

#include "core/AppState.h"
#include "core/RawParameter.h"
#include "steps/LevelMeter.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <functional>
#include <memory>

class AudioProcessingStep;
class LowCutFilterStep;
class BellStep;
class HighShelfStep;
class GainStep;
class OptoCompressorStep;
class DeEsserStep5;
class SaturationStep;

/**
    Owns the seven processing steps and runs every block through them in the selected order,
    with saturation and output gain last; measures the input and output levels, sums the steps'
    latencies for the host and delays the dry signal by that latency in bypass. Input that is not
    finite, or far beyond any real signal, is cleaned before a step sees it.
*/
class DspPipeline
{
public:
    /** The order-selectable steps; the equaliser group runs as low cut, bell, high shelf. */
    enum class StepId
    {
        compressor,
        lowCut,
        bell,
        highShelf,
        deEsser
    };

    using Sequence = std::array<StepId, 5>;

    DspPipeline(AppState& state, std::function<void(int)> latencyChanged);
    ~DspPipeline();

    void setupProcessingSteps();
    void prepare(double sampleRate, int samplesPerBlock, int numInputChannels);
    void process(juce::AudioBuffer<float>& buffer);
    void processBypassed(juce::AudioBuffer<float>& buffer);
    double getTailLengthSeconds() const;

    /** The order index for a raw value of the order parameter: truncated, and 0 outside 0..5. */
    static int orderIndexFromRawValue(float rawValue);

    /** The steps that an order index runs, before saturation and gain. */
    static const Sequence& sequenceForOrder(int orderIndex);

private:
    AppState& appState;
    bool processingEnabled = true;
    std::function<void(int)> onLatencyChanged;
    std::unique_ptr<LowCutFilterStep> lowCutFilterStep;
    std::unique_ptr<BellStep> bellStep;
    std::unique_ptr<HighShelfStep> highShelfStep;
    std::unique_ptr<GainStep> gainStep;
    std::unique_ptr<OptoCompressorStep> optoCompressorStep;
    std::unique_ptr<DeEsserStep5> deEsserStep;
    std::unique_ptr<SaturationStep> saturationStep;
    std::unique_ptr<LevelMeter> inputMeter;
    std::unique_ptr<LevelMeter> outputMeter;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> bypassDelayLine;
    RawParameter dspOrderSelectorValue;
    int deEsserLatency = 0;
    int saturationLatency = 0;
    int preparedChannels = 0;
    int currentOrder = 0;
    int unclippedDeEsserSamples = 0;
    double preparedRate = 0.0;
    int samplesSinceLoudInput = 0;

    void prepareBypassDelay(const juce::dsp::ProcessSpec& spec);
    bool canProcess(const juce::AudioBuffer<float>& buffer) const;
    void restLevelMonitors();
    void meterAndSanitiseInput(juce::AudioBuffer<float>& buffer);
    void followInputPeak(int numSamples);
    bool loudInputWithin(double seconds) const;
    void followOrder(int newOrder);
    void clipUnclippedDeEsserOutput(juce::AudioBuffer<float>& buffer);
    AudioProcessingStep& step(StepId id);

    JUCE_DECLARE_NON_COPYABLE(DspPipeline)
};
