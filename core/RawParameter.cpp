/*
 * Works out each RawParameter's bounds once, from the parameter table entry for its ID.
 */
#include "core/RawParameter.h"

namespace
{
ParameterTable::Bounds boundsFor(const char* id)
{
    const auto* entry = ParameterTable::find(id);
    // An unknown ID gets bounds of 0 to 0 with the table's default as the fallback, which asserts
    // in debug builds.
    return entry != nullptr ? ParameterTable::boundsOf(*entry)
                            : ParameterTable::Bounds{0.0f, 0.0f, ParameterTable::defaultValue(id)};
}
} // namespace

RawParameter::RawParameter(juce::AudioProcessorValueTreeState& tree, const char* id)
    : value(tree.getRawParameterValue(id))
    , bounds(boundsFor(id))
{
}
