/*
 * Turns the parameter values a host printed into a name-to-value map, either from "READ" lines or
 * from jalv's console listing. expect then compares that map with the wanted "name=value" pairs
 * and records each as a pass or a fail.
 */
#include "HostValues.h"

#include <cmath>

namespace
{
// "symbol = value"
bool splitListingLine(const juce::String& line, juce::String& name, juce::String& value)
{
    if (!line.contains(" = "))
        return false;
    name = line.upToFirstOccurrenceOf(" = ", false, false);
    value = line.fromFirstOccurrenceOf(" = ", false, false).trim();
    // Names must be made only of letters, digits and underscores, so a line whose left side holds
    // spaces or punctuation is not taken as a listing entry.
    return name.isNotEmpty() &&
           name.containsOnly("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
}

bool isNumber(const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly("-+.0123456789eE");
}
} // namespace

HostValues::Values HostValues::fromReadLines(const juce::String& log)
{
    Values values;
    for (const auto& line : juce::StringArray::fromLines(log))
        if (line.startsWith("READ "))
        {
            const auto rest = line.substring(5).trimEnd();
            // The name runs to the last space, so it may itself hold spaces: "READ Output Level
            // -6" gives "Output Level" = "-6".
            values[rest.upToLastOccurrenceOf(" ", false, false)] =
                rest.fromLastOccurrenceOf(" ", false, false);
        }
    return values;
}

HostValues::Values HostValues::fromJalvConsole(const juce::String& console)
{
    Values listing;
    for (auto line : juce::StringArray::fromLines(console))
    {
        bool prompted = false;
        while (line.startsWith("> "))
        {
            line = line.substring(2);
            prompted = true;
        }
        juce::String name, value;
        if (!splitListingLine(line, name, value))
            continue;
        // A listing line that came after a prompt starts a new listing, so only the entries of the
        // last listing survive.
        if (prompted)
            listing.clear();
        listing[name] = value;
    }
    return listing;
}

void HostValues::expect(Verdicts& verdicts, const juce::String& what, const Values& read,
                        const juce::String& expected)
{
    for (const auto& line : juce::StringArray::fromLines(expected.trim()))
    {
        const auto name = line.upToFirstOccurrenceOf("=", false, false);
        const auto wanted = line.fromFirstOccurrenceOf("=", false, false);
        const auto found = read.find(name);
        const auto got = found != read.end() ? found->second : juce::String();
        // The host's value must parse as a number and lie within 0.001 of the wanted one, so
        // "-6.0004" passes for -6. A missing value fails and is reported as "nothing".
        const bool same = isNumber(got) && std::abs(got.getDoubleValue() - wanted.getDoubleValue()) <= 0.001;
        if (same)
            verdicts.pass(what + ": the host reads " + name + " = " + wanted);
        else
            verdicts.fail(what + ": the host reads " + name + " = " + (got.isEmpty() ? "nothing" : got) +
                          ", not " + wanted);
    }
}
