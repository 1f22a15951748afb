/*
 * Turns the runs and files of Ardour's checks into verdicts. judge first requires a usable dry
 * session, since every later measure is taken against its export. It then judges the VST3
 * scanner's run, and for LV2 and VST3 in turn the insert run, the reopen-and-export tries and the
 * roll takes. Runs made several times are handled alike: each try before the last gets only a
 * note, a known-issue entry or a judgement of how it ended, while the last is judged in full.
 * reasonToRecordAgain decides which tries are redone, and judgeDry uses it to compare the two dry
 * exports.
 */
#include "ArdourJudge.h"

#include "ArdourRoll.h"
#include "DryAlignment.h"
#include "HostValues.h"
#include "ProcessRun.h"

namespace
{
const juce::StringArray formats{"LV2", "VST3"};

// The oversampler's filters let the first sound through up to 6 samples ahead of the latency; a late
// start by a frame of the de-esser (256 samples) is far outside.
constexpr int soundStartTolerance = 8;

// Index of the first sample that is non-zero on any channel, or -1 for silence. A buffer silent
// until sample 300 on the left but sounding there on the right gives 300.
int firstSound(const juce::AudioBuffer<float>& audio)
{
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            if (audio.getSample(channel, i) != 0.0f)
                return i;
    return -1;
}

// The plug-in's latency as its reference render reported it; every latency check here compares
// with this value.
int pluginLatency(const Material& material)
{
    return material.renderedLatency("ardour/reference.log");
}

bool several(const ProcessRun& run)
{
    return run.log.contains("more than one region");
}

// Judges one export of a reopened session against the dry export and the plug-in's renders of it:
// finite output, first sound with the dry one, alignment, the -6 dB level and a match with the
// render at the tracks' own settings. All four files must read, or a single failure replaces these
// checks.
void judgeExport(const Material& material, Verdicts& verdicts, const juce::String& format, int number,
                 const juce::String& path)
{
    const auto what = "Ardour " + format + ", export " + juce::String(number) + " after opening";
    juce::AudioBuffer<float> wet, dry, reference, same;
    double rate = 0.0;
    if (!material.audio(path, wet, rate) || !material.audio("ardour/dry.wav", dry, rate) ||
        !material.audio("ardour/reference.wav", reference, rate) ||
        !material.audio("ardour/same.wav", same, rate))
    {
        verdicts.fail(what + ": the export or the plug-in's render could not be read");
        return;
    }
    const auto match = RenderMatch::compare(same, wet);
    verdicts.check(match.finite, what + ": the output is finite");
    const int wetStart = firstSound(wet), dryStart = firstSound(dry);
    // A wet start at 1030 against a dry start at 1024 passes; one a de-esser frame late, at 1280,
    // fails. A silent export gives -1 and fails.
    verdicts.check(wetStart >= 0 && std::abs(wetStart - dryStart) <= soundStartTolerance,
                   what + ": starts sounding with the dry export (sample " + juce::String(wetStart) +
                       ", dry " + juce::String(dryStart) + ")");
    const auto alignment = DryAlignment::measure(dry, wet);
    verdicts.check(alignment.aligned(),
                   what + ": aligned with the dry export (" + alignment.describe() + ")");
    const auto level = RenderMatch::levelDb(reference, wet);
    // This is the export's level against the render at 0 dB output: -6.05 passes, -5.8 does not.
    verdicts.check(std::abs(level + 6.0) <= 0.1, what + ": the output level setting is heard (" +
                                                     juce::String(level, 2) +
                                                     " dB against the same settings at 0 dB, -6 wanted)");
    verdicts.check(match.matches(),
                   what + ": the plug-in's own render of the dry export (" + match.describe() + ")");
}

// Tries before the last were made again; the last is judged in full by the caller.
void judgeEarlierTries(const Material& material, Verdicts& verdicts, const juce::StringArray& tries,
                       const juce::String& what)
{
    // With three tries, tries 1 and 2 are handled here as "try 1 of 3" and "try 2 of 3". A run
    // split into several regions without the plug-in is known host behaviour, and one that ended
    // normally was redone for the reason given. Any other end goes to judgeEnd, so a crash in a
    // redone try still counts.
    for (int i = 0; i + 1 < tries.size(); ++i)
    {
        const auto run = ProcessRun::read(material, tries[i]);
        const auto name = what + " (try " + juce::String(i + 1) + " of " + juce::String(tries.size()) + ")";
        if (several(run) && !run.mayHoldPlugin)
            verdicts.known(name + ": Ardour kept one recorded take as several regions, its own doing with no "
                                  "plug-in in the session: recorded again");
        else if (run.endedNormally())
            verdicts.note(name + ": made again: " + ArdourJudge::reasonToRecordAgain(material, tries[i]));
        else
            judgeEnd(verdicts, name, run, material.pluginMarks(), Owner::host);
    }
}

// Returns false when the record or export tries are missing or the last one ended badly, and
// otherwise whether the two dry exports are alike. The presence of dry.wav enters the verdict but
// not the result.
bool judgeDry(const Material& material, Verdicts& verdicts)
{
    const auto records = material.numbered("ardour/dry/record", "try-");
    judgeEarlierTries(material, verdicts, records,
                      "Ardour, recording a track from the dummy backend's pink noise");
    if (records.isEmpty() ||
        !judgeEnd(verdicts, "Ardour, recording a track from the dummy backend's pink noise",
                  ProcessRun::read(material, records[records.size() - 1]), material.pluginMarks(),
                  Owner::host))
        return false;

    const auto exports = material.numbered("ardour/dry/export", "try-");
    judgeEarlierTries(material, verdicts, exports, "Ardour, exporting the dry session twice");
    if (exports.isEmpty())
    {
        verdicts.fail("Ardour: the dry session was not exported");
        return false;
    }
    const auto last = exports[exports.size() - 1];
    const auto run = ProcessRun::read(material, last);
    if (!judgeEnd(verdicts, "Ardour, exporting the dry session twice", run, material.pluginMarks(),
                  Owner::host))
        return false;
    const auto differ = ArdourJudge::reasonToRecordAgain(material, last);
    verdicts.check(differ.isEmpty() && material.file("ardour/dry.wav").existsAsFile(),
                   "Ardour: the two dry exports are alike" +
                       (differ.isEmpty() ? juce::String() : " (" + differ + ")"));
    verdicts.check(run.log.contains("BUFFER 1024"), "Ardour: runs at its default buffer of 1024 samples");
    return differ.isEmpty();
}

// Takes before the last show only why they were redone, plus a judgement of the run that failed
// when the take did not finish: the taps run, and the roll only if the taps ended normally. The
// last take is judged in full.
void judgeRoll(const Material& material, Verdicts& verdicts, const juce::String& format)
{
    const auto takes = material.numbered("ardour/" + format + "/roll", "take-");
    const auto what = "Ardour " + format + ", first roll after opening";
    if (takes.isEmpty())
    {
        verdicts.fail(what + ": nothing recorded");
        return;
    }
    for (int i = 0; i + 1 < takes.size(); ++i)
    {
        const ArdourRoll take(material, takes[i]);
        const auto name = what + " (take " + juce::String(i + 1) + " of " + juce::String(takes.size()) + ")";
        if (!take.finished())
        {
            if (!take.taps.endedNormally())
                judgeEnd(verdicts, name + ", adding the taps", take.taps, material.pluginMarks(),
                         Owner::host);
            if (take.taps.endedNormally())
                judgeEnd(verdicts, name + ", rolling", take.roll, material.pluginMarks(), Owner::host);
        }
        verdicts.note(name + ": recorded again: " + take.reasonToRecordAgain());
    }

    const ArdourRoll take(material, takes[takes.size() - 1]);
    // Short-circuit: the roll is not judged when the taps run failed.
    if (!judgeEnd(verdicts, what + ", adding the taps", take.taps, material.pluginMarks(), Owner::host) ||
        !judgeEnd(verdicts, what + ", rolling", take.roll, material.pluginMarks(), Owner::host))
        return;
    if (!take.readable)
    {
        verdicts.fail(what + (take.captureTime
                                  ? ": the tap's recordings or the plug-in's render of them could not be read"
                                  : ": the tap could not be set to record at capture time"));
        return;
    }
    // Underruns or a misplaced copy come from parts without the plug-in, so their text is passed
    // as an excuse to the spoilable checks; xruns alone give none.
    const auto excuse = take.disturbedElsewhere() ? take.disturbance() : juce::String();
    verdicts.check(take.match.finite, what + ": the output is finite");
    verdicts.spoilable(take.alignment.aligned(),
                       what + ": the track's output is aligned with the copy without plug-ins (" +
                           take.alignment.describe() + ")",
                       excuse);
    verdicts.spoilable(take.match.matches(),
                       what +
                           ": the track's output is the plug-in's own render of the copy without plug-ins (" +
                           take.match.describe() + ")",
                       excuse);
    // The latency Ardour reports after rolling is -1 when LATENCY_PLAYED is absent, and it must
    // equal the rendered latency.
    verdicts.check(take.latencyPlayed == pluginLatency(material),
                   "Ardour " + format + ": the latency is still " + juce::String(pluginLatency(material)) +
                       " samples after the roll (" + juce::String(take.latencyPlayed) + ")");
}

void judgeFormat(const Material& material, Verdicts& verdicts, const juce::String& format)
{
    const auto folder = "ardour/" + format;
    const auto insert = ProcessRun::read(material, folder + "/insert");
    if (!judgeEnd(verdicts, "Ardour " + format + ", inserting the plug-in on a track and applying settings",
                  insert, material.pluginMarks(), Owner::host))
        return;
    // Gives -1 when the log has no LATENCY line, which fails the check below.
    const int latency = insert.logValue("LATENCY", -1);
    verdicts.check(latency >= 0 && latency == pluginLatency(material),
                   "Ardour " + format + ": reads the plug-in's latency (Ardour: " + juce::String(latency) +
                       ", the plug-in: " + juce::String(pluginLatency(material)) + ")");
    HostValues::expect(verdicts, "Ardour " + format + ", inserted", HostValues::fromReadLines(insert.log),
                       material.text(folder + "/expected-inserted"));

    const auto tries = material.numbered(folder + "/export", "try-");
    judgeEarlierTries(material, verdicts, tries,
                      "Ardour " + format + ", opening the saved session and exporting it");
    // The last try's two exports are judged only when it ended well, while the roll takes are
    // judged either way.
    const auto last = tries.isEmpty() ? juce::String() : tries[tries.size() - 1];
    const auto run = ProcessRun::read(material, last);
    if (judgeEnd(verdicts, "Ardour " + format + ", opening the saved session and exporting it twice", run,
                 material.pluginMarks(), Owner::host))
    {
        HostValues::expect(verdicts, "Ardour " + format + ", reopened", HostValues::fromReadLines(run.log),
                           material.text(folder + "/expected-settings"));
        judgeExport(material, verdicts, format, 1, last + "/export-1.wav");
        judgeExport(material, verdicts, format, 2, last + "/export-2.wav");
    }
    judgeRoll(material, verdicts, format);
}

// Empty when both exports read and match; otherwise it gives why the dry session should be
// exported again.
juce::String exportsDiffer(const Material& material, const juce::String& folder)
{
    juce::AudioBuffer<float> first, second;
    double rate = 0.0;
    if (!material.audio(folder + "/export-1.wav", first, rate) ||
        !material.audio(folder + "/export-2.wav", second, rate))
        return "the exports are missing";
    const auto match = RenderMatch::compare(first, second);
    return match.matches() ? juce::String() : "the two exports differ: " + match.describe();
}
} // namespace

void ArdourJudge::judge(const Material& material, Verdicts& verdicts)
{
    // Nothing else is judged without a usable dry export.
    if (!judgeDry(material, verdicts))
        return;
    const auto scan = ProcessRun::read(material, "ardour/scan");
    judgeEnd(verdicts, "Ardour's VST3 scanner, indexing the VST3", scan, material.pluginMarks(), Owner::host);
    // The scanner's cache must name the plug-in; text that is blank after trimming fails.
    verdicts.check(material.text("ardour/scan/cache.txt").trim().isNotEmpty(),
                   "Ardour: its scanner indexes the VST3");
    for (const auto& format : formats)
        judgeFormat(material, verdicts, format);
}

// Roll take folders go to ArdourRoll. Otherwise a split recording is redone. A run that did not
// end normally is redone only for an exit status above 128 or the timeout kill with no plug-in
// frame on the crashing thread, so status 134 without such a frame gives "Ardour crashed or hung
// (exit status 134)". Finished dry export tries are redone when their exports differ, and every
// other run stands with an empty reason.
juce::String ArdourJudge::reasonToRecordAgain(const Material& material, const juce::String& folder)
{
    if (folder.contains("/roll/"))
        return ArdourRoll(material, folder).reasonToRecordAgain();

    const auto run = ProcessRun::read(material, folder);
    if (several(run))
        return "Ardour kept one recorded take as several regions";
    // A crash in the plug-in's frames is the plug-in's: another try would only hide it.
    if (!run.endedNormally())
        return (run.exitStatus > 128 || run.exitStatus == ProcessRun::killedAfterTimeAllowed) &&
                       !CrashReport::anyFrameIn(run.crash.crashingThread, material.pluginMarks())
                   ? "Ardour crashed or hung (exit status " + juce::String(run.exitStatus) + ")"
                   : juce::String();
    return folder.startsWith("ardour/dry/export/") ? exportsDiffer(material, folder) : juce::String();
}
