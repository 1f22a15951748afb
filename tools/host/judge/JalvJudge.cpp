/*
 * Judges jalv on JACK session by session, checking each session's server start, jalv's joining,
 * its takes and jalv's end. The last session also gets the cycle check and the read-back of
 * parameter values. Takes are read through JalvTake with the session's client name and whether its
 * server ran in real time. Every take but the last of a session is only noted, and the last is
 * judged on its audio. A take that never came is judged from gdb's report on jalv's threads.
 */
#include "JalvJudge.h"

#include "CrashReport.h"
#include "HostValues.h"
#include "JalvTake.h"
#include "ProcessRun.h"

namespace
{
juce::String sessionOf(const juce::String& takeFolder)
{
    // A take folder "jalv/session-1/take-2" gives its session "jalv/session-1".
    return takeFolder.upToLastOccurrenceOf("/", false, false);
}

JalvTake readTake(const Material& material, const juce::String& folder)
{
    const auto session = sessionOf(folder);
    return JalvTake(material, folder, material.facts(session).get("client"),
                    jackRunsRealtime(material.text(session + "/jack/server.log")));
}

// A take that never came is JACK's doing when its server stopped waking its clients (every late
// client signalled, none woken) while jalv's JACK thread slept in libjack's wait, outside the plug-in.
void judgeTakeThatNeverCame(const Material& material, Verdicts& verdicts, const JalvTake& take,
                            const juce::String& name, bool restarted)
{
    const auto threads = CrashReport::read(material.file(take.folder + "/jalv-threads.txt"));
    juce::StringArray jackThreads;
    bool inPlugin = false;
    // Only threads with a frame in libjack are kept, and inPlugin becomes true if any of them also
    // has a frame in the plug-in's bundles.
    for (const auto& thread : threads.threads)
        if (CrashReport::anyFrameIn(thread.frames, {"/libjack"}))
        {
            jackThreads.add(CrashReport::describe(thread.frames, 4));
            inPlugin = inPlugin || CrashReport::anyFrameIn(thread.frames, material.pluginMarks());
        }

    const auto what = "jalv: " + name + " never came";
    // With no xrun at all, the take fails outright. JACK is held to blame only when every late
    // client was Triggered, a libjack thread was read and none reached into the plug-in. Anything
    // else fails, with the threads given as detail.
    if (take.xruns.count() == 0)
        verdicts.fail(what + ", and JACK reported no xrun: the graph stalled");
    else if (take.xruns.allNotWoken() && !jackThreads.isEmpty() && !inPlugin)
        verdicts.known(
            what + ": JACK stopped waking its clients (" + take.xruns.describe() +
            ", every late client signalled but not woken), jalv's JACK thread asleep in libjack, none of its "
            "frames in the plug-in: " +
            jackThreads[0] + (restarted ? "; the server was started again" : ""));
    else
    {
        verdicts.fail(what + " while the JACK server reported " + take.xruns.describe());
        verdicts.detail(jackThreads.isEmpty() ? juce::String("jalv's JACK thread was not read")
                                              : "jalv's JACK threads: " + jackThreads.joinIntoString("\n"));
    }
}

void judgeAudio(Verdicts& verdicts, const JalvTake& take)
{
    // Only a disturbance from another client or the server excuses the spoilable checks. Xruns
    // that caught jalv itself running leave no excuse.
    const auto excuse = take.disturbedElsewhere() ? take.disturbance() : juce::String();
    verdicts.check(take.match.finite, "jalv: the output is finite");
    verdicts.spoilable(
        take.match.matches(),
        "jalv: the output is the plug-in's own render of the click, latency kept, from 0.5 s in (" +
            take.match.describe() + ")",
        excuse);
    verdicts.spoilable(take.levelHeard(),
                       "jalv: the output level setting is heard (" + juce::String(take.levelDb, 2) +
                           " dB against the same settings at 0 dB, -6 wanted)",
                       excuse);
    // Both numbers must agree and the plug-in's must not be negative, so -1 on both sides still
    // fails.
    verdicts.check(take.pluginLatency >= 0 && take.hostLatency == take.pluginLatency,
                   "jalv: the host reads the plug-in's latency (JACK: " + juce::String(take.hostLatency) +
                       ", the plug-in: " + juce::String(take.pluginLatency) + ")");
}

void judgeCycles(Verdicts& verdicts, const std::vector<JalvTake>& takes)
{
    // caught counts takes with at least one xrun that found jalv running, and runs counts those
    // xruns: takes with 0, 2 and 1 give caught 2 and runs 3.
    int caught = 0, runs = 0;
    for (const auto& take : takes)
    {
        caught += take.caughtRunning() > 0 ? 1 : 0;
        runs += take.caughtRunning();
    }
    if (takes.empty())
        return;
    // Only the last recorded take decides. On a server without real-time scheduling the slowness
    // is noted, not judged.
    if (!takes.back().realtime)
        verdicts.note(
            "jalv: JACK runs without real-time scheduling here, so busy processes can hold jalv up: "
            "whether the plug-in keeps to its cycle is not judged (" +
            juce::String(runs) + " xruns found jalv still running)");
    else
        // The recorder takes again a take in which jalv was late: the last one late had no take left.
        verdicts.check(
            !takes.back().slowOnRealtimeServer(),
            "jalv: keeps to its cycle on a real-time JACK server (JACK caught jalv still running its "
            "cycle in " +
                juce::String(caught) + " of " + juce::String(takes.size()) + " takes, the last " +
                (takes.back().caughtRunning() > 0 ? "among them)" : "not)"));
}

// Every take but the last of a session was recorded again; the last is judged.
std::vector<JalvTake> judgeTakes(const Material& material, Verdicts& verdicts, const juce::String& session,
                                 const juce::String& server, bool lastSession)
{
    std::vector<JalvTake> takes;
    const auto folders = material.numbered(session, "take-");
    for (int i = 0; i < folders.size(); ++i)
    {
        takes.push_back(readTake(material, folders[i]));
        const auto& take = takes.back();
        // Names read like "take 2 of 3 on server 2".
        const auto name = "take " + juce::String(i + 1) + " of " + juce::String(folders.size()) + server;
        // A take that never came in an earlier session is why a new server was started, hence
        // restarted.
        if (!take.recorded)
            judgeTakeThatNeverCame(material, verdicts, take, name, !lastSession);
        else if (i + 1 < folders.size())
            verdicts.note("jalv: " + name + " recorded again: " + take.reasonToRecordAgain());
        else if (!take.readable)
            verdicts.fail("jalv: the take or the plug-in's render of it could not be read");
        else
            judgeAudio(verdicts, take);
    }
    if (folders.isEmpty())
        verdicts.fail("jalv: no take recorded");
    return takes;
}

// `server` names the session's server in the takes' names when there were several: " on server 2".
void judgeSession(const Material& material, Verdicts& verdicts, const juce::String& session,
                  const juce::String& server, bool last)
{
    const auto facts = material.facts(session);
    const bool started = material.facts(session + "/jack").isYes("started");
    // Earlier sessions report the start and the join only when they failed, so a passing start or
    // join is counted once, for the last session.
    if (last || !started)
        verdicts.check(started,
                       "jalv: a JACK server starts on the dummy backend (48 kHz, 256-sample periods)");
    if (!started)
        return;
    if (last || !facts.isYes("joined"))
        verdicts.check(facts.isYes("joined"), "jalv: loads the LV2 and joins the JACK graph");

    std::vector<JalvTake> takes;
    if (facts.isYes("joined"))
        takes = judgeTakes(material, verdicts, session, server, last);
    const auto run = ProcessRun::read(material, session + "/jalv");
    // An earlier session's jalv killed after its allowed time was stopped for a new server, so it
    // is noted rather than judged as an end.
    if (!last && run.exitStatus == ProcessRun::killedAfterTimeAllowed)
        verdicts.note("jalv: killed on the stalled server before a new one was started");
    else
        judgeEnd(verdicts, "jalv", run, material.pluginMarks(), Owner::host);
    if (!last)
        return;

    // Takes that never came are left out of the cycle check.
    std::vector<JalvTake> recorded;
    for (const auto& take : takes)
        if (take.recorded)
            recorded.push_back(take);
    judgeCycles(verdicts, recorded);
    const auto expected = material.text("jalv/expected");
    if (expected.trim().isEmpty())
        verdicts.fail("jalv: no values to read back were recorded");
    // The values come from the last session's console log, where the last "controls" listing wins.
    HostValues::expect(verdicts, "jalv", HostValues::fromJalvConsole(run.log), expected);
}
} // namespace

void JalvJudge::judge(const Material& material, Verdicts& verdicts)
{
    const auto sessions = material.numbered("jalv", "session-");
    if (sessions.isEmpty())
        verdicts.fail("jalv: nothing recorded");
    // Only the last session is judged in full, and the server suffix appears only when there were
    // several sessions.
    for (int i = 0; i < sessions.size(); ++i)
        judgeSession(material, verdicts, sessions[i],
                     sessions.size() > 1 ? " on server " + juce::String(i + 1) : juce::String(),
                     i + 1 == sessions.size());
}

juce::String JalvJudge::reasonToRecordAgain(const Material& material, const juce::String& folder)
{
    // Reads the take through readTake, as judging does, so the recorder's decision follows the
    // same facts.
    return readTake(material, folder).reasonToRecordAgain();
}
