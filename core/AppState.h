#pragma once

#include "core/LastBuffer.h"
#include "core/ValueARMonitor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/**
    The state shared by the processor, the processing steps and the editor: the parameter tree,
    the analysis rings of the latest input and output audio, and the four meter monitors.
*/
class AppState
{
public:
    explicit AppState(juce::AudioProcessor& processor);

    /** The sixteen automatable parameters, in host order. */
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    juce::AudioProcessor::WrapperType wrapperType;
    juce::AudioProcessorValueTreeState parameters;
    std::unique_ptr<LastBuffer> inputLastBuffer;
    std::unique_ptr<LastBuffer> outputLastBuffer;
    std::unique_ptr<ValueARMonitor<float>> inputLevelMonitor;
    std::unique_ptr<ValueARMonitor<float>> outputLevelMonitor;
    std::unique_ptr<ValueARMonitor<float>> compressorGainMonitor;
    std::unique_ptr<ValueARMonitor<float>> deEsserReductionMonitor;

    static constexpr int lastBufferSize = 2048;
};
