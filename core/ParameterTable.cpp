/*
 * Holds the sixteen parameter definitions in one constant table and answers queries about them:
 * the whole list in host order, an entry's value bounds, lookup by ID and the default for an ID.
 * Three constexpr helpers fill an Entry for each kind. Choices and toggles get a fixed range and
 * no label, while floating parameters carry their own range, step, skew and unit.
 */
#include "core/ParameterTable.h"

#include "core/DspOrderValuesParameter.h"
#include "core/FilterSlopeValuesParameter.h"
#include "core/ParameterIds.h"

#include <cassert>
#include <cstring>

namespace ParameterTable
{
namespace
{
constexpr Entry floating(const char* id, const char* name, float start, float end, float interval, float skew,
                         float defaultValue, const char* label = nullptr)
{
    return {id, name, Kind::floating, start, end, interval, skew, defaultValue, label, nullptr, 0};
}

template <int numChoices>
constexpr Entry choice(const char* id, const char* name, const char* const (&choices)[numChoices],
                       int defaultIndex)
{
    // A choice gets the range 0 to 0 here; its real bounds come from numChoices in boundsOf, and
    // its default index is stored as a float.
    return {id, name, Kind::choice, 0, 0, 0, 1, (float)defaultIndex, nullptr, choices, numChoices};
}

constexpr Entry toggle(const char* id, const char* name, bool defaultValue)
{
    // A toggle is a 0 to 1 range with a step of 1 and a default of 1 or 0.
    return {id, name, Kind::toggle, 0, 1, 1, 1, defaultValue ? 1.0f : 0.0f, nullptr, nullptr, 0};
}

// createParameterLayout adds the parameters in this order, so it is the host order.
const std::array<Entry, 16> table = {
    floating(ParameterIds::lowCutFrequency, "Low Cut Frequency", 20.0f, 250.0f, 1.0f, 0.5f, 20.0f, "Hz"),
    choice(ParameterIds::lowCutSlope, "Low Cut Slope", filterSlopeValues, 1),
    floating(ParameterIds::bellFrequency, "Bell Frequency", 150.0f, 5000.0f, 1.0f, 0.5f, 2000.0f, "Hz"),
    floating(ParameterIds::bellGain, "Bell Gain", -6.0f, 6.0f, 0.1f, 1.0f, 0.0f, "dB"),
    floating(ParameterIds::bellQ, "Bell Q", 0.1f, 3.0f, 0.1f, 1.0f, 0.7f),
    floating(ParameterIds::highShelfFrequency, "High Shelf Frequency", 5000.0f, 20000.0f, 1.0f, 0.5f, 6000.0f,
             "Hz"),
    floating(ParameterIds::highShelfGain, "High Shelf Gain", -6.0f, 6.0f, 0.1f, 1.0f, 0.0f, "dB"),
    floating(ParameterIds::compressorThreshold, "Compressor Threshold", -40.0f, 0.0f, 0.1f, 1.5f, 0.0f, "dB"),
    floating(ParameterIds::compressorOutputGain, "Compressor Output Gain", -20.0f, 20.0f, 0.1f, 1.0f, 0.0f,
             "dB"),
    toggle(ParameterIds::isolateDeEssed, "Isolate De-essed", false),
    floating(ParameterIds::deEsserLeftCrossover, "De-esser Left Crossover", 5000.0f, 9000.0f, 10.0f, 1.0f,
             7000.0f, "Hz"),
    floating(ParameterIds::deEsserRightCrossover, "De-esser Right Crossover", 9000.0f, 16000.0f, 10.0f, 1.0f,
             14000.0f, "Hz"),
    floating(ParameterIds::deEsserReduction, "De-esser Reduction", 0.01f, 0.28f, 0.005f, 1.0f, 0.01f),
    choice(ParameterIds::dspOrderSelector, "DSP Order", dspOrderValues, 5),
    toggle(ParameterIds::analogEnabled, "Analog", false),
    floating(ParameterIds::outputLevel, "Output Level", -6.0f, 6.0f, 0.1f, 1.0f, 0.0f, "dB"),
};
} // namespace

const std::array<Entry, 16>& entries()
{
    return table;
}

Bounds boundsOf(const Entry& entry)
{
    switch (entry.kind)
    {
    case Kind::choice:
        // A choice's bounds are indices: for the three slope choices that gives 0 to 2, with the
        // default 1.
        return {0.0f, (float)(entry.numChoices - 1), entry.defaultValue};
    case Kind::toggle:
        return {0.0f, 1.0f, entry.defaultValue};
    case Kind::floating:
        break;
    }
    // A floating parameter reports its table range; Bell Gain, for example, gives -6 to 6 with a
    // default of 0.
    return {entry.start, entry.end, entry.defaultValue};
}

// A linear search that compares C strings, so an ID must match exactly; it returns null for an
// unknown ID.
const Entry* find(const char* id)
{
    for (const auto& entry : table)
        if (std::strcmp(entry.id, id) == 0)
            return &entry;
    return nullptr;
}

float defaultValue(const char* id)
{
    const Entry* entry = find(id);
    // An unknown ID trips the assertion when assertions are enabled; with NDEBUG defined, the call
    // yields 0.
    assert(entry != nullptr && "unknown parameter ID");
    return entry != nullptr ? entry->defaultValue : 0.0f;
}
} // namespace ParameterTable
