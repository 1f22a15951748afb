#pragma once

#include "core/AppState.h"
#include "core/RawParameter.h"
#include "steps/AudioProcessingStep.h"
#include "steps/DeEsser.h"
#include "steps/MatchBuffersProcessor.h"
#include "steps/RealFft.h"

#include <memory>
#include <vector>

/**
    The strip's de-esser. In frames of 256 samples it compares, with an FFT, the power density
    between the two crossovers with that of the whole spectrum and turns the whole frame down, all
    frequencies alike, the more the band stands out. In isolate mode it outputs only what it removed.
    Frames are matched to host blocks with a latency of one frame that it reports, through its
    callback, when it is prepared.
*/
class DeEsserStep5 : public AudioProcessingStep
{
public:
    DeEsserStep5(AppState& state, std::function<void(int)> latencyCallback);
    ~DeEsserStep5() override;

    /** Builds the FFT and the frame matcher for the processing set-up, reports the latency and resets. */
    void prepare(const juce::dsp::ProcessSpec& spec) override;

    /** De-esses the block in place. */
    void process(juce::AudioBuffer<float>& buffer) override;

    /** Clears the gain stage and the frame matcher. */
    void reset() override;

    /** Gives the crossover and reduction smoothers the current parameter values as targets. */
    void updateSmoothingParameters();

    /** Builds the FFT, window, copy buffer and frame matcher for the channels, and reports the latency. */
    void updateFftResources(int numChannels);

    /**
        Whether an FFT bin lies in the band: its lower edge at or above `leftHz` and its upper edge
        at most 1 Hz above `rightHz`.
    */
    static bool isBandBin(int bin, float binWidthHz, float leftHz, float rightHz);

    /** The order of the analysis FFT; a frame of 2^fftOrder samples is the step's latency. */
    static constexpr int fftOrder = 8;

private:
    AppState& appState;
    RawParameter deEsserReductionValue;
    RawParameter deEsserLeftCrossoverValue;
    RawParameter deEsserRightCrossoverValue;
    RawParameter isolateDeEssedValue;
    juce::SmoothedValue<float> leftCrossoverSmoother;
    juce::SmoothedValue<float> rightCrossoverSmoother;
    juce::SmoothedValue<float> reductionSmoother;
    double sampleRate = 0.0;
    float rampLengthSeconds = 0.05f;
    int fftSize = 0;
    std::unique_ptr<RealFft> fft;
    juce::HeapBlock<float> window;
    double windowMeanSquare = 1.0;
    std::unique_ptr<MatchBuffersProcessor> matchBuffersProcessor;
    DeEsser deEsser;
    juce::AudioBuffer<float> dryBuffer;

    void processFrame(juce::AudioBuffer<float>& frame);
    float detectLevelDb(const juce::AudioBuffer<float>& frame, float leftHz, float rightHz);
    void mixToWindowedMono(const juce::AudioBuffer<float>& frame);
    float normalisedPower(float power) const;
    float cutIsolated(juce::AudioBuffer<float>& frame, float levelDb, float reduction);
};
