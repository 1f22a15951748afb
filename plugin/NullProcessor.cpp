/*
 * Gives the inert processor no buses and a name that marks it as incompatible.
 */
#include "plugin/NullProcessor.h"

#include "core/ProjectInfo.h"

NullProcessor::NullProcessor()
    : juce::AudioProcessor(BusesProperties())
{
}

NullProcessor::~NullProcessor() = default;

const juce::String NullProcessor::getName() const
{
    return juce::String(ProjectInfo::projectName) + " (incompatible)";
}
