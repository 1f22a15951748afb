#pragma once

#include "CrashReport.h"
#include "Material.h"
#include "Verdicts.h"

/**
    One run of a host process, from the folder its recorder kept: "facts" with "exit <status>" (as the
    shell reports it: 128 + the signal for a signal, 124 when it was killed after the time allowed)
    and "plugin yes|no" (whether the process may have loaded the plug-in), its output in "log", and
    gdb's report in "crash.txt" (from its core) or "hang.txt" (attached before it was killed).
*/
struct ProcessRun
{
    static ProcessRun read(const Material& material, const juce::String& folder);

    bool recorded = false;
    int exitStatus = -1;
    bool mayHoldPlugin = true;
    CrashReport crash;
    CrashReport hang;
    juce::String log;

    static constexpr int killedAfterTimeAllowed = 124;
    bool endedNormally() const { return recorded && exitStatus == 0; }
    juce::String logTail(int lines = 12) const;
    /** The value of the log's last line "<key> <number>"; `fallback` without one. */
    int logValue(const juce::String& key, int fallback) const;
};

/** Whose process it is: a host's, or the plug-in's own application. */
enum class Owner
{
    host,
    plugin
};

/**
    The verdict on how a process ended: a normal end passes; an error fails; a crash or hang fails
    unless the evidence clears the plug-in (none of its frames where the host crashed, and a host fault
    the README describes, or no plug-in in the process at all), which makes it KNOWN. Returns whether
    the process ended normally.
*/
bool judgeEnd(Verdicts& verdicts, const juce::String& what, const ProcessRun& run,
              const juce::StringArray& pluginMarks, Owner owner);
