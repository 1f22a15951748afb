/*
 * Writes one tagged line per verdict to the given stream and counts passes, failures and KNOWN
 * verdicts. Notes and details are printed but not counted, and summarise prints the counts at the
 * end.
 */
#include "Verdicts.h"

#include <ostream>

Verdicts::Verdicts(std::ostream& output)
    : out(output)
{
}

void Verdicts::pass(const juce::String& what)
{
    ++passed;
    line("PASS  ", what);
}

void Verdicts::fail(const juce::String& what)
{
    ++failed;
    line("FAIL  ", what);
}

void Verdicts::known(const juce::String& what)
{
    ++knownFaults;
    line("KNOWN ", what);
}

void Verdicts::note(const juce::String& what)
{
    line("NOTE  ", what);
}

void Verdicts::detail(const juce::String& lines)
{
    // Each line gets six spaces, the width of a tag, so it sits under the verdict's text; trailing
    // blank lines are dropped.
    for (const auto& each : juce::StringArray::fromLines(lines.trimEnd()))
        out << "      " << each << '\n';
    out.flush();
}

void Verdicts::check(bool ok, const juce::String& what)
{
    if (ok)
        pass(what);
    else
        fail(what);
}

void Verdicts::spoilable(bool ok, const juce::String& what, const juce::String& excuse)
{
    if (ok)
        pass(what);
    else if (excuse.isNotEmpty())
        known(what + " (every take recorded while " + excuse + ")");
    else
        fail(what);
}

void Verdicts::summarise()
{
    out << '\n';
    if (knownFaults > 0)
        out << knownFaults << " known gaps or faults of the hosts (KNOWN above)\n";
    out << "hosts: " << passed << " passed, " << failed << " failed" << std::endl;
}

void Verdicts::line(const char* tag, const juce::String& what)
{
    out << tag << what << std::endl;
}
