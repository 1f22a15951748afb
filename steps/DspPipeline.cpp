#include "steps/DspPipeline.h"

#include "core/ParameterIds.h"
#include "steps/BellStep.h"
#include "steps/DeEsserStep5.h"
#include "steps/GainStep.h"
#include "steps/HighShelfStep.h"
#include "steps/LowCutFilterStep.h"
#include "steps/OptoCompressorStep.h"
#include "steps/SaturationStep.h"

#include <cmath>

namespace
{
using Id = DspPipeline::StepId;

const std::array<DspPipeline::Sequence, 6> orderTable = {{
    {Id::compressor, Id::lowCut, Id::bell, Id::highShelf, Id::deEsser},
    {Id::compressor, Id::deEsser, Id::lowCut, Id::bell, Id::highShelf},
    {Id::deEsser, Id::lowCut, Id::bell, Id::highShelf, Id::compressor},
    {Id::deEsser, Id::compressor, Id::lowCut, Id::bell, Id::highShelf},
    {Id::lowCut, Id::bell, Id::highShelf, Id::deEsser, Id::compressor},
    {Id::lowCut, Id::bell, Id::highShelf, Id::compressor, Id::deEsser},
}};

// The de-esser's frame length bounds the latency it can report.
constexpr int maxDeEsserLatency = 1 << DeEsserStep5::fftOrder;
} // namespace

DspPipeline::DspPipeline(AppState& state, std::function<void(int)> latencyChanged)
    : appState(state)
    , onLatencyChanged(std::move(latencyChanged))
    , dspOrderSelectorValue(state.parameters, ParameterIds::dspOrderSelector)
{
    setupProcessingSteps();
}

DspPipeline::~DspPipeline() = default;

void DspPipeline::setupProcessingSteps()
{
    lowCutFilterStep = std::make_unique<LowCutFilterStep>(appState);
    bellStep = std::make_unique<BellStep>(appState);
    highShelfStep = std::make_unique<HighShelfStep>(appState);
    optoCompressorStep = std::make_unique<OptoCompressorStep>(appState);
    deEsserStep = std::make_unique<DeEsserStep5>(appState,
                                                 [this](int samples)
                                                 {
                                                     deEsserLatency = samples;
                                                     updateTotalLatency();
                                                 });
    saturationStep = std::make_unique<SaturationStep>(appState,
                                                      [this](int samples)
                                                      {
                                                          saturationLatency = samples;
                                                          updateTotalLatency();
                                                      });
    gainStep = std::make_unique<GainStep>(appState);
    inputMeter = std::make_unique<LevelMeter>();
    outputMeter = std::make_unique<LevelMeter>();
}

void DspPipeline::updateTotalLatency()
{
    const int total = deEsserLatency + saturationLatency;

    if (total == totalLatency)
        return;

    totalLatency = total;
    bypassDelayLine.setDelay((float)total);
    onLatencyChanged(total);
}

void DspPipeline::prepare(double sampleRate, int samplesPerBlock, int numInputChannels)
{
    processingEnabled = sampleRate >= 44100.0 && numInputChannels > 0;

    if (!processingEnabled)
        return;

    const juce::dsp::ProcessSpec spec{sampleRate, (juce::uint32)juce::jmax(0, samplesPerBlock),
                                      (juce::uint32)numInputChannels};

    for (auto* each : std::initializer_list<AudioProcessingStep*>{
             lowCutFilterStep.get(), bellStep.get(), highShelfStep.get(), optoCompressorStep.get(),
             deEsserStep.get(), saturationStep.get(), gainStep.get()})
        each->prepare(spec);

    prepareBypassDelay(spec);
    preparedChannels = numInputChannels;

    inputMeter->reset();
    outputMeter->reset();
    restLevelMonitors();

    totalLatency = deEsserLatency + saturationLatency;
    bypassDelayLine.setDelay((float)totalLatency);
    onLatencyChanged(totalLatency);
}

// The delay line is sized for the largest latency the steps can report, so the bypassed signal is
// always delayed by exactly the latency the host compensates, whatever the block size.
void DspPipeline::prepareBypassDelay(const juce::dsp::ProcessSpec& spec)
{
    bypassDelayLine.setMaximumDelayInSamples(
        juce::jmax((int)spec.maximumBlockSize, maxDeEsserLatency + saturationLatency));
    bypassDelayLine.prepare(spec);
}

bool DspPipeline::canProcess(const juce::AudioBuffer<float>& buffer) const
{
    return processingEnabled && preparedChannels > 0 && buffer.getNumSamples() > 0 &&
           buffer.getNumChannels() <= preparedChannels;
}

void DspPipeline::restLevelMonitors()
{
    appState.inputLevelMonitor->setTargetValue(appState.inputLevelMonitor->defaultValue);
    appState.outputLevelMonitor->setTargetValue(appState.outputLevelMonitor->defaultValue);
}

void DspPipeline::process(juce::AudioBuffer<float>& buffer)
{
    const juce::ScopedNoDenormals noDenormals;

    if (!canProcess(buffer))
    {
        restLevelMonitors();
        return;
    }

    inputMeter->read(buffer);
    appState.inputLevelMonitor->setTargetValue(inputMeter->getLevel());

    for (auto id : sequenceForOrder(orderIndexFromRawValue(dspOrderSelectorValue.get())))
        step(id).process(buffer);

    saturationStep->process(buffer);
    gainStep->process(buffer);

    outputMeter->read(buffer);
    appState.outputLevelMonitor->setTargetValue(outputMeter->getLevel());
}

void DspPipeline::processBypassed(juce::AudioBuffer<float>& buffer)
{
    const juce::ScopedNoDenormals noDenormals;

    if (canProcess(buffer) && buffer.getNumChannels() > 0)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            auto* samples = buffer.getWritePointer(channel);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                bypassDelayLine.pushSample(channel, samples[i]);
                samples[i] = bypassDelayLine.popSample(channel);
            }
        }
    }

    restLevelMonitors();
}

double DspPipeline::getTailLengthSeconds() const
{
    double tail = 0.0;

    for (const auto* each : std::initializer_list<const AudioProcessingStep*>{
             lowCutFilterStep.get(), bellStep.get(), highShelfStep.get(), optoCompressorStep.get(),
             deEsserStep.get(), saturationStep.get(), gainStep.get()})
        if (each != nullptr)
            tail = juce::jmax(tail, each->getTailLengthSeconds()); // a NaN tail leaves the maximum as it is

    return tail;
}

int DspPipeline::orderIndexFromRawValue(float rawValue)
{
    if (!(rawValue > -1.0f && rawValue < 6.0f))
        return 0;

    return (int)rawValue; // truncation toward zero
}

const DspPipeline::Sequence& DspPipeline::sequenceForOrder(int orderIndex)
{
    return orderTable[(size_t)juce::jlimit(0, 5, orderIndex)];
}

AudioProcessingStep& DspPipeline::step(StepId id)
{
    switch (id)
    {
    case StepId::compressor:
        return *optoCompressorStep;
    case StepId::lowCut:
        return *lowCutFilterStep;
    case StepId::bell:
        return *bellStep;
    case StepId::highShelf:
        return *highShelfStep;
    case StepId::deEsser:
        break;
    }
    return *deEsserStep;
}
