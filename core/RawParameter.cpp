#include "core/RawParameter.h"

#include "core/ParameterTable.h"

RawParameter::RawParameter(juce::AudioProcessorValueTreeState& tree, const char* id)
    : value(tree.getRawParameterValue(id))
    , fallback(ParameterTable::defaultValue(id))
{
}
