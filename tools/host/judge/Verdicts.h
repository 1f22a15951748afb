#pragma once

#include <juce_core/juce_core.h>

#include <iosfwd>

/**
    The real-host check's report: one line a verdict, counted. A check passes or fails; what a host
    or the machine did wrong, cleared of the plug-in by the evidence the line gives, is KNOWN; what
    the check could not judge, or did on the way (a take recorded again), is a NOTE.
*/
class Verdicts
{
public:
    explicit Verdicts(std::ostream& output);

    void pass(const juce::String& what);
    void fail(const juce::String& what);
    void known(const juce::String& what);
    void note(const juce::String& what);
    /** Indented lines under the last verdict: the evidence a reader wants beside it. */
    void detail(const juce::String& lines);

    void check(bool ok, const juce::String& what);
    /** A check that a disturbed recording may miss: a miss is KNOWN when `excuse` names a disturbance
        from a part without the plug-in, and fails otherwise. */
    void spoilable(bool ok, const juce::String& what, const juce::String& excuse);

    int failures() const { return failed; }
    /** The closing lines: how many KNOWN, and "hosts: N passed, N failed". */
    void summarise();

private:
    std::ostream& out;
    int passed = 0;
    int failed = 0;
    int knownFaults = 0;

    void line(const char* tag, const juce::String& what);
};
