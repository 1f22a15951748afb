#pragma once

// The three equaliser steps as a table, for the behaviours they share.

#include "helpers/Signals.h"
#include "helpers/TestProcessor.h"
#include "steps/AudioProcessingStep.h"
#include "steps/BellStep.h"
#include "steps/HighShelfStep.h"
#include "steps/LowCutFilterStep.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

struct EqStepCase
{
    std::string name;
    std::function<std::unique_ptr<AudioProcessingStep>(AppState&)> make;
    double tailSeconds;
    /** Parameter values far from neutral, so that the step audibly filters. */
    std::vector<std::pair<const char*, float>> audibleSettings;
    /** A second set of values, to ramp towards. */
    std::vector<std::pair<const char*, float>> otherSettings;

    friend std::ostream& operator<<(std::ostream& stream, const EqStepCase& c) { return stream << c.name; }
};

inline std::vector<EqStepCase> eqStepCases()
{
    return {
        {"LowCut",
         [](AppState& s) { return std::make_unique<LowCutFilterStep>(s); },
         0.3,
         {{"lowCutFrequency", 150.0f}, {"lowCutSlope", 2.0f}},
         {{"lowCutFrequency", 40.0f}, {"lowCutSlope", 0.0f}}},
        {"Bell",
         [](AppState& s) { return std::make_unique<BellStep>(s); },
         0.35,
         {{"bellFrequency", 1000.0f}, {"bellGain", 5.0f}, {"bellQ", 2.0f}},
         {{"bellFrequency", 300.0f}, {"bellGain", -6.0f}, {"bellQ", 0.5f}}},
        {"HighShelf",
         [](AppState& s) { return std::make_unique<HighShelfStep>(s); },
         0.2,
         {{"highShelfFrequency", 6000.0f}, {"highShelfGain", -5.0f}},
         {{"highShelfFrequency", 15000.0f}, {"highShelfGain", 6.0f}}},
    };
}

inline void applySettings(TestAppState& app, const std::vector<std::pair<const char*, float>>& settings)
{
    for (const auto& [id, value] : settings)
        app.set(id, value);
}

inline juce::dsp::ProcessSpec stepSpec(double sampleRate, int numChannels, int maximumBlockSize = 4096)
{
    return {sampleRate, (juce::uint32)maximumBlockSize, (juce::uint32)numChannels};
}

/** Runs a step over a whole buffer in blocks of the given size and returns the output. */
inline juce::AudioBuffer<float> renderStep(AudioProcessingStep& step, const juce::AudioBuffer<float>& input,
                                           int blockSize)
{
    return Signals::renderInBlocks(input, blockSize,
                                   [&step](juce::AudioBuffer<float>& block) { step.process(block); });
}
