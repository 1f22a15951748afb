#pragma once

#include <juce_core/juce_core.h>

/**
    What a recorder saw, as "key value" lines of a file: the first word is the key, the rest of the
    line its value. A key may repeat (the later line wins for `get`); a missing file has no facts.
*/
class Facts
{
public:
    static Facts read(const juce::File& file);

    bool has(const juce::String& key) const { return values.containsKey(key); }
    juce::String get(const juce::String& key) const { return values[key]; }
    /** The value as a whole number; `fallback` when the key is missing or its value is not one. */
    int getInt(const juce::String& key, int fallback) const;
    bool isYes(const juce::String& key) const { return get(key) == "yes"; }
    /** Every value of the key, in the file's order. */
    juce::StringArray all(const juce::String& key) const;

private:
    juce::StringPairArray values;
    juce::StringArray lines;
};
