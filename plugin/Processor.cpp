/*
 * A stereo-in, stereo-out processor that connects the application state to a DSP pipeline. Each
 * block is copied into the input analysis ring, processed in place by the pipeline, then copied
 * into the output ring, so the views see the signal before and after processing. The pipeline
 * reports its latency through a callback that sets the host latency. Saving and loading state go
 * through StateSerializer on the parameters.
 */
#include "plugin/Processor.h"

#include "core/JuceCompat.h"
#include "core/ProjectInfo.h"
#include "editor/Editor.h"
#include "plugin/StateSerializer.h"
#include "steps/DspPipeline.h"

#include <limits>

Processor::Processor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
    , appState(*this)
{
    juce::Logger::outputDebugString("Plugin instance created");
    // The pipeline is built in the body, after appState exists. Its latency callback captures this
    // to call setLatencySamples.
    dspPipeline =
        std::make_unique<DspPipeline>(appState, [this](int samples) { setLatencySamples(samples); });
}

Processor::~Processor() = default;

const juce::String Processor::getName() const
{
    return ProjectInfo::projectName;
}

void Processor::prepareToPlay(double sampleRate, int samplesPerBlock)
{
    const int numInputChannels = getTotalNumInputChannels();
    juce::Logger::outputDebugString(
        "prepareToPlay called with sampleRate: " + JuceCompat::doubleToString(sampleRate) +
        " and samplesPerBlock: " + juce::String(samplesPerBlock) +
        " and numInputChannels: " + juce::String(numInputChannels));

    // The pipeline is prepared before the rings' rate is checked, so it receives the host's values
    // unfiltered.
    dspPipeline->prepare(sampleRate, samplesPerBlock, numInputChannels);

    // The views turn this rate into frequencies; one that makes no sense leaves them as they were.
    if (sampleRate > 0.0 && sampleRate <= std::numeric_limits<float>::max())
        for (auto* ring : {appState.inputLastBuffer.get(), appState.outputLastBuffer.get()})
            if (ring != nullptr)
                ring->setSampleRate((float)sampleRate);

    juce::Logger::outputDebugString("prepareToPlay completed successfully");
}

void Processor::releaseResources()
{
    juce::Logger::outputDebugString("releaseResources called");
}

void Processor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    // The order matters because the pipeline overwrites the buffer. The input ring must copy it
    // first, and the output ring copies the result.
    appState.inputLastBuffer->addBlockFromAudioBuffer(buffer);
    dspPipeline->process(buffer);
    appState.outputLastBuffer->addBlockFromAudioBuffer(buffer);
}

void Processor::processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // While bypassed, both rings are emptied so the views do not show stale audio.
    appState.inputLastBuffer->clear();
    dspPipeline->processBypassed(buffer);
    appState.outputLastBuffer->clear();
}

double Processor::getTailLengthSeconds() const
{
    // Without a pipeline, no tail is reported.
    return dspPipeline != nullptr ? dspPipeline->getTailLengthSeconds() : 0.0;
}

juce::AudioProcessorEditor* Processor::createEditor()
{
    return new Editor(*this, appState);
}

bool Processor::hasEditor() const
{
    return true;
}

const juce::String Processor::getProgramName(int index)
{
    // Names are made from the index, for example "Program 2".
    return "Program " + juce::String(index);
}

void Processor::getStateInformation(juce::MemoryBlock& destData)
{
    StateSerializer::write(appState.parameters, destData);
}

void Processor::setStateInformation(const void* data, int sizeInBytes)
{
    StateSerializer::read(appState.parameters, data, sizeInBytes);
}

bool Processor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    // A layout with no main input channels is accepted only when the main output has none either.
    if (layouts.getMainInputChannelSet().size() == 0)
        return layouts.getMainOutputChannelSet().size() == 0;

    // Otherwise each input bus must match the output bus at the same index in channel count. Mono
    // to mono passes, but stereo in with mono out is rejected.
    if (layouts.inputBuses.size() != layouts.outputBuses.size())
        return false;

    for (int i = 0; i < layouts.inputBuses.size(); ++i)
        if (layouts.inputBuses[i].size() != layouts.outputBuses[i].size())
            return false;

    return true;
}
