#pragma once

#include "Verdicts.h"

#include <map>

/** Parameter values a host showed, by the name it shows them under, and the check of them. */
namespace HostValues
{
using Values = std::map<juce::String, juce::String>;

/** "READ <name> <value>" lines, the later line winning (the Ardour session script's output). */
Values fromReadLines(const juce::String& log);

/** jalv's console: the listing of its last "controls" command, "symbol = value" lines that follow
    the last prompt ("> ") that starts one; earlier listings and echoed settings give way to it. */
Values fromJalvConsole(const juce::String& console);

/** Checks each "name=value" line of `expected` (numbers, within 0.001) against what the host read. */
void expect(Verdicts& verdicts, const juce::String& what, const Values& read, const juce::String& expected);
} // namespace HostValues
