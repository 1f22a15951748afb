/*
 * Builds the state that the processor, steps and editor share. The parameter layout is made from
 * the parameter table, one JUCE parameter per entry, each wrapped in the guard that clamps
 * out-of-range values and turns NaN into the default. The constructor then creates the four meter
 * monitors and the two analysis rings.
 */
#include "core/AppState.h"

#include "core/GuardedParameter.h"
#include "core/ParameterTable.h"

namespace
{
std::unique_ptr<juce::RangedAudioParameter> createParameter(const ParameterTable::Entry& entry)
{
    // Every parameter is given version hint 1.
    const juce::ParameterID id{entry.id, 1};

    switch (entry.kind)
    {
    case ParameterTable::Kind::floating:
    {
        auto attributes = juce::AudioParameterFloatAttributes();
        if (entry.label != nullptr)
            attributes = attributes.withLabel(entry.label);
        const juce::NormalisableRange<float> range(entry.start, entry.end, entry.interval, entry.skew);
        return std::make_unique<GuardedFloatParameter>(id, entry.name, range, entry.defaultValue, attributes);
    }
    case ParameterTable::Kind::choice:
    {
        const juce::StringArray choices(entry.choices, entry.numChoices);
        // The table stores the default index as a float, and it is truncated back to an int here.
        return std::make_unique<GuardedChoiceParameter>(id, entry.name, choices, (int)entry.defaultValue);
    }
    case ParameterTable::Kind::toggle:
        // Any default from 0.5 up counts as on.
        return std::make_unique<GuardedBoolParameter>(id, entry.name, entry.defaultValue >= 0.5f);
    }

    // Reached only if entry.kind holds none of the three kinds.
    return nullptr;
}
} // namespace

AppState::AppState(juce::AudioProcessor& processor)
    : wrapperType(processor.wrapperType)
    , parameters(processor, nullptr, "AppParams", createParameterLayout())
{
    inputLevelMonitor = std::make_unique<ValueARMonitor<float>>(0.0f, 50, 1000);
    outputLevelMonitor = std::make_unique<ValueARMonitor<float>>(0.0f, 50, 1000);
    // The compressor gain monitor starts at 1, whereas the level and reduction monitors start at
    // 0.
    compressorGainMonitor = std::make_unique<ValueARMonitor<float>>(1.0f, 1500, 10);
    // Both rings hold lastBufferSize (2048) samples.
    inputLastBuffer = std::make_unique<LastBuffer>(lastBufferSize);
    outputLastBuffer = std::make_unique<LastBuffer>(lastBufferSize);
    deEsserReductionMonitor = std::make_unique<ValueARMonitor<float>>(0.0f, 20, 700);
}

juce::AudioProcessorValueTreeState::ParameterLayout AppState::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& entry : ParameterTable::entries())
        layout.add(createParameter(entry));

    return layout;
}
