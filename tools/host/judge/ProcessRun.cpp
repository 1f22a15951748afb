/*
 * Reads one recorded process run from its folder and turns how it ended into verdicts. judgeEnd
 * passes exit status 0, sends 124 to the hang judgement and statuses above 128 to the crash
 * judgement, and fails anything else with the log's tail. A hang or crash is cleared to KNOWN only
 * when gdb's reports, the plug-in's path marks, the known host faults and the run's "plugin" fact
 * together exclude the plug-in. A process owned by the plug-in is never cleared, and every path
 * but a normal end returns false.
 */
#include "ProcessRun.h"

#include "HostFaults.h"

#include <cstring>

namespace
{
juce::String signalName(int exitStatus, const CrashReport& crash)
{
    // A report's signal text is cut at its first comma, keeping only its leading part.
    if (crash.signal.isNotEmpty())
        return crash.signal.upToFirstOccurrenceOf(",", false, false);
    // Without a report the number comes from the shell's status: 139 - 128 = 11. glibc's
    // sigabbrev_np gives the abbreviation without "SIG", or null for an unknown number.
    const auto* abbreviation = sigabbrev_np(exitStatus - 128);
    return abbreviation != nullptr ? "SIG" + juce::String(abbreviation)
                                   : "signal " + juce::String(exitStatus - 128);
}

juce::String threadsWithFrames(const CrashReport& hang, const juce::StringArray& marks)
{
    juce::StringArray lines;
    // Only threads with at least one frame in a plug-in library are listed, one line each.
    for (const auto& thread : hang.threads)
        if (CrashReport::anyFrameIn(thread.frames, marks))
            lines.add(thread.header + ": " + CrashReport::describe(thread.frames));
    return lines.joinIntoString("\n");
}

bool judgeHang(Verdicts& verdicts, const juce::String& what, const ProcessRun& run,
               const juce::StringArray& marks, Owner owner)
{
    const auto ours = threadsWithFrames(run.hang, marks);
    // A host's hang is put down to the host only when the run could not hold the plug-in, and
    // either no threads were read or none of the plug-in's libraries were loaded.
    if (owner == Owner::host && !run.mayHoldPlugin && (run.hang.isEmpty() || !run.hang.loadedAny(marks)))
    {
        verdicts.known(what +
                       ": hung with no plug-in in it, the host's own doing (killed after the time allowed)");
        return false;
    }
    verdicts.fail(what + ": hung (killed after the time allowed)" +
                  (run.hang.isEmpty() ? juce::String(", no threads read") : juce::String()));
    // The evidence is the plug-in's threads when there are any, else the last lines of the log.
    verdicts.detail(ours.isNotEmpty() ? "threads in the plug-in: " + ours : run.logTail());
    return false;
}

bool judgeCrash(Verdicts& verdicts, const juce::String& what, const ProcessRun& run,
                const juce::StringArray& marks, Owner owner)
{
    const auto& crash = run.crash;
    const auto crashed = what + ": crashed (" + signalName(run.exitStatus, crash) + ")";
    const auto frames = CrashReport::describe(crash.crashingThread);
    // Order matters. A crash of the plug-in's own process always fails. A host crash without a
    // core report fails unless the run cannot hold the plug-in. A plug-in frame in the crashing
    // thread then fails before a known host fault or absent libraries can clear the crash.
    if (owner == Owner::plugin)
        verdicts.fail(crashed + " in " + frames);
    else if (crash.isEmpty())
    {
        if (run.mayHoldPlugin)
            verdicts.fail(crashed + " with the plug-in in it, and no core dump to clear the plug-in");
        else
            verdicts.known(crashed + " with no plug-in in it (no core dump to read), the host's own doing");
    }
    else if (CrashReport::anyFrameIn(crash.crashingThread, marks))
        verdicts.fail(crashed + " in the plug-in: " + frames);
    else if (const auto fault = HostFaults::match(crash); fault.isNotEmpty())
        verdicts.known(crashed + " in " + fault +
                       ", the host's own fault, none of the plug-in's frames there: " + frames);
    else if (!run.mayHoldPlugin && !crash.loadedAny(marks))
        verdicts.known(crashed +
                       " with none of the plug-in's libraries loaded and no plug-in in it: " + frames);
    else
        verdicts.fail(crashed + " with the plug-in loaded, in no host fault the README describes: " + frames);
    // The log's tail goes under the verdict for the plug-in's own process and wherever no core
    // report was read.
    if (owner == Owner::plugin || crash.isEmpty())
        verdicts.detail(run.logTail());
    return false;
}
} // namespace

ProcessRun ProcessRun::read(const Material& material, const juce::String& folder)
{
    ProcessRun run;
    const auto facts = material.facts(folder);
    // A folder without an "exit" fact counts as not recorded, and judgeEnd fails it before looking
    // at anything else.
    run.recorded = facts.has("exit");
    run.exitStatus = facts.getInt("exit", -1);
    // Anything but an explicit "no", a missing fact included, assumes the plug-in may be in the
    // process.
    run.mayHoldPlugin = facts.get("plugin") != "no";
    run.crash = CrashReport::read(material.file(folder + "/crash.txt"));
    run.hang = CrashReport::read(material.file(folder + "/hang.txt"));
    run.log = material.text(folder + "/log");
    return run;
}

juce::String ProcessRun::logTail(int lines) const
{
    auto all = juce::StringArray::fromLines(log.trimEnd());
    all.removeRange(0, all.size() - lines);
    return all.joinIntoString("\n");
}

int ProcessRun::logValue(const juce::String& key, int fallback) const
{
    // Every matching line overwrites the value, so the last wins. The key "latency" matches
    // "latency 64" but not "latencyx 3".
    for (const auto& line : juce::StringArray::fromLines(log))
        if (line.startsWith(key + " "))
            fallback = line.fromFirstOccurrenceOf(" ", false, false).getIntValue();
    return fallback;
}

bool judgeEnd(Verdicts& verdicts, const juce::String& what, const ProcessRun& run,
              const juce::StringArray& pluginMarks, Owner owner)
{
    if (!run.recorded)
    {
        verdicts.fail(what + ": nothing recorded of its run");
        return false;
    }
    if (run.exitStatus == 0)
    {
        verdicts.pass(what + ": ends normally (exit status 0)");
        return true;
    }
    // 124 is tested before the signal range, since a kill after the time allowed arrives as this
    // status.
    if (run.exitStatus == ProcessRun::killedAfterTimeAllowed)
        return judgeHang(verdicts, what, run, pluginMarks, owner);
    if (run.exitStatus > 128)
        return judgeCrash(verdicts, what, run, pluginMarks, owner);

    verdicts.fail(what + ": ended with exit status " + juce::String(run.exitStatus));
    verdicts.detail(run.logTail());
    return false;
}
