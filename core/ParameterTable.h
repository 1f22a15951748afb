#pragma once

#include <array>

/** The sixteen automatable parameters as data: the layout is built from it, in this order. */
namespace ParameterTable
{
enum class Kind
{
    floating,
    choice,
    toggle
};

struct Entry
{
    const char* id;
    const char* name;
    Kind kind;
    float start, end, interval, skew; // floating only
    float defaultValue;               // in real-world units; a choice index; 0 or 1 for a toggle
    const char* label;                // floating only; nullptr for none
    const char* const* choices;       // choice only
    int numChoices;                   // choice only
};

const std::array<Entry, 16>& entries();

/** The default of the parameter with this ID in real-world units; 0 for an unknown ID. */
float defaultValue(const char* id);
} // namespace ParameterTable
