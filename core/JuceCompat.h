#pragma once

#include <juce_core/juce_core.h>

/** Behaviour of newer JUCE releases that the JUCE 7 in use lacks, with the same results. */
namespace JuceCompat
{
/** A double as text the way newer JUCE writes it: whole numbers keep a ".0" (44100.0). */
inline juce::String doubleToString(double value)
{
    const juce::String text(value);
    const bool needsFraction = std::isfinite(value) && !text.containsAnyOf(".eE");
    return needsFraction ? text + ".0" : text;
}
} // namespace JuceCompat
