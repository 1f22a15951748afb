#include "steps/DspPipeline.h"

#include "core/ParameterIds.h"
#include "steps/BellStep.h"
#include "steps/DeEsserStep5.h"
#include "steps/GainStep.h"
#include "steps/HighShelfStep.h"
#include "steps/LowCutFilterStep.h"
#include "steps/OptoCompressorStep.h"
#include "steps/SaturationStep.h"

#include <algorithm>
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

// Rates outside this range are not audio the strip is made for: it passes such audio unchanged.
constexpr double lowestRate = 44100.0;
constexpr double highestRate = 768000.0;

// Prepared with no maximum block size, the steps size themselves for blocks of this length and
// take longer blocks in pieces.
constexpr int fallbackBlockSize = 512;

// Input beyond +120 dBFS is no signal; limiting it there keeps every step's arithmetic finite.
constexpr float inputLimit = 1.0e6f;

// Counts of samples since loud input stop here, long past every step's tail.
constexpr int longAgo = 1 << 30;

bool runsBeforeCompressor(const DspPipeline::Sequence& sequence, Id id)
{
    for (auto each : sequence)
        if (each == Id::compressor || each == id)
            return each == id && id != Id::compressor;
    return false;
}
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
    // The steps report their latencies while they are prepared; the host hears only the total, once,
    // at the end of the preparation.
    deEsserStep = std::make_unique<DeEsserStep5>(appState, [this](int samples) { deEsserLatency = samples; });
    saturationStep =
        std::make_unique<SaturationStep>(appState, [this](int samples) { saturationLatency = samples; });
    gainStep = std::make_unique<GainStep>(appState);
    inputMeter = std::make_unique<LevelMeter>();
    outputMeter = std::make_unique<LevelMeter>();
}

void DspPipeline::prepare(double sampleRate, int samplesPerBlock, int numInputChannels)
{
    processingEnabled = sampleRate >= lowestRate && sampleRate <= highestRate && numInputChannels > 0;

    if (!processingEnabled)
    {
        // The audio passes undelayed, so the host must not compensate a latency.
        onLatencyChanged(0);
        return;
    }

    const int blockSize = samplesPerBlock > 0 ? samplesPerBlock : fallbackBlockSize;
    const juce::dsp::ProcessSpec spec{sampleRate, (juce::uint32)blockSize, (juce::uint32)numInputChannels};

    for (auto* each : std::initializer_list<AudioProcessingStep*>{
             lowCutFilterStep.get(), bellStep.get(), highShelfStep.get(), optoCompressorStep.get(),
             deEsserStep.get(), saturationStep.get(), gainStep.get()})
        each->prepare(spec);

    prepareBypassDelay(spec);
    preparedChannels = numInputChannels;
    currentOrder = orderIndexFromRawValue(dspOrderSelectorValue.get());
    unclippedDeEsserSamples = 0;
    preparedRate = sampleRate;
    samplesSinceLoudInput = longAgo;

    inputMeter->reset();
    outputMeter->reset();
    restLevelMonitors();

    const int totalLatency = deEsserLatency + saturationLatency;
    bypassDelayLine.setDelay((float)totalLatency);
    onLatencyChanged(totalLatency);
}

// The delay line holds the whole latency the steps reported, so the bypassed signal is always
// delayed by exactly the latency the host compensates, whatever the block size.
void DspPipeline::prepareBypassDelay(const juce::dsp::ProcessSpec& spec)
{
    bypassDelayLine.setMaximumDelayInSamples(deEsserLatency + saturationLatency);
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

    meterAndSanitiseInput(buffer);
    appState.inputLevelMonitor->setTargetValue(inputMeter->getLevel());

    followOrder(orderIndexFromRawValue(dspOrderSelectorValue.get()));
    for (auto id : sequenceForOrder(currentOrder))
    {
        step(id).process(buffer);
        if (id == StepId::deEsser)
            clipUnclippedDeEsserOutput(buffer);
    }

    saturationStep->process(buffer);
    gainStep->process(buffer);

    outputMeter->read(buffer);
    appState.outputLevelMonitor->setTargetValue(outputMeter->getLevel());
}

// The meter's pass tells whether a block holds anything out of bounds, so only such blocks cost a
// second pass: non-finite samples (from a misbehaving upstream plug-in) become silence and the rest
// is limited. No step ever sees, or keeps, a value it cannot recover from.
void DspPipeline::meterAndSanitiseInput(juce::AudioBuffer<float>& buffer)
{
    inputMeter->read(buffer);
    followInputPeak(buffer.getNumSamples());

    if (inputMeter->lastBlockWithin(inputLimit))
        return;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer(channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = std::isfinite(samples[i]) ? juce::jlimit(-inputLimit, inputLimit, samples[i]) : 0.0f;
    }

    inputMeter->read(buffer);
}

// Counted from the end of the block, so that a loud sample anywhere in it counts as just heard.
void DspPipeline::followInputPeak(int numSamples)
{
    const bool loud = !inputMeter->lastBlockWithin(OptoCompressorStep::clipLevel);
    samplesSinceLoudInput = loud ? 0 : std::min(longAgo, samplesSinceLoudInput + numSamples);
}

bool DspPipeline::loudInputWithin(double seconds) const
{
    return (double)samplesSinceLoudInput <= seconds * preparedRate;
}

// Material a step took in ahead of the compressor never passed its clip. Moved behind the
// compressor, an equaliser step starts afresh if input beyond the clip reached the strip within its
// tail: only such input leaves a state that no signal within the clip could have left, which would
// ring out unclipped. Ordinary audio keeps every state as it is. The samples the de-esser holds (as
// many as its latency) get the compressor's clip on their way out.
void DspPipeline::followOrder(int newOrder)
{
    if (newOrder == currentOrder)
        return;

    const auto& before = sequenceForOrder(currentOrder);
    const auto& after = sequenceForOrder(newOrder);
    currentOrder = newOrder;

    for (auto id : {StepId::lowCut, StepId::bell, StepId::highShelf})
        if (runsBeforeCompressor(before, id) && !runsBeforeCompressor(after, id) &&
            loudInputWithin(step(id).getTailLengthSeconds()))
            step(id).reset();

    if (runsBeforeCompressor(after, StepId::deEsser))
        unclippedDeEsserSamples = 0;
    else if (runsBeforeCompressor(before, StepId::deEsser))
        unclippedDeEsserSamples = deEsserLatency;
}

void DspPipeline::clipUnclippedDeEsserOutput(juce::AudioBuffer<float>& buffer)
{
    const int length = std::min(unclippedDeEsserSamples, buffer.getNumSamples());

    if (length <= 0)
        return;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer(channel);
        juce::FloatVectorOperations::clip(samples, samples, -OptoCompressorStep::clipLevel,
                                          OptoCompressorStep::clipLevel, length);
    }

    unclippedDeEsserSamples -= length;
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
