/*
 * Reads a recorder's "key value" lines into a case-sensitive map for lookups and keeps the trimmed
 * lines in file order, so every value of a repeated key can still be listed.
 */
#include "Facts.h"

Facts Facts::read(const juce::File& file)
{
    Facts facts;
    facts.values.setIgnoresCase(false);
    if (!file.existsAsFile())
        return facts;

    juce::StringArray lines;
    file.readLines(lines);
    for (const auto& line : lines)
    {
        const auto trimmed = line.trim();
        if (trimmed.isEmpty())
            continue;
        facts.lines.add(trimmed);
        // A line without a space becomes a key with an empty value, so has() is true for it while
        // get() gives "".
        facts.values.set(trimmed.upToFirstOccurrenceOf(" ", false, false),
                         trimmed.fromFirstOccurrenceOf(" ", false, false).trim());
    }
    return facts;
}

int Facts::getInt(const juce::String& key, int fallback) const
{
    const auto value = get(key);
    // Only digits and minus signs count, so "2.5" or "12 ms" gives the fallback.
    return value.isNotEmpty() && value.containsOnly("-0123456789") ? value.getIntValue() : fallback;
}

juce::StringArray Facts::all(const juce::String& key) const
{
    juce::StringArray found;
    for (const auto& line : lines)
        if (line.upToFirstOccurrenceOf(" ", false, false) == key)
            found.add(line.fromFirstOccurrenceOf(" ", false, false).trim());
    return found;
}
