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

/** The values a parameter can hold, in real-world units, and the one it falls back on. */
struct Bounds
{
    float lowest, highest, fallback;

    /** The value itself within the bounds; past an end (an infinity too), that end; not a number,
        the fallback. */
    float keep(float value) const noexcept
    {
        if (value >= lowest && value <= highest)
            return value;
        return value < lowest ? lowest : value > highest ? highest : fallback;
    }
};

/** The bounds of an entry: its range (a choice's indices, a switch's 0 and 1), its default as fallback. */
Bounds boundsOf(const Entry& entry);

/** The entry of the parameter with this ID; nullptr for an unknown ID. */
const Entry* find(const char* id);

/** The default of the parameter with this ID in real-world units. An unknown ID is a programming
    error: it asserts in debug builds and gives 0 in release builds. */
float defaultValue(const char* id);
} // namespace ParameterTable
