/*
 * Judges the Standalone on JACK. If the server did not start, only that failure is reported.
 * Otherwise, for each of SIGTERM and SIGINT, it checks that the process joined the graph, judges
 * its end as the plug-in's own process, and checks that the saved settings include the plug-in's
 * state.
 */
#include "StandaloneJudge.h"

#include "ProcessRun.h"

void StandaloneJudge::judge(const Material& material, Verdicts& verdicts)
{
    const bool started = material.facts("standalone/jack").isYes("started");
    verdicts.check(started,
                   "Standalone: a JACK server starts on the dummy backend (48 kHz, 256-sample periods)");
    if (!started)
        return;

    for (const juce::String signal : {"TERM", "INT"})
    {
        const auto folder = "standalone/" + signal;
        const bool joined = material.facts(folder).isYes("joined");
        verdicts.check(joined, "Standalone: joins the JACK graph with its device type set to JACK");
        if (!joined)
            continue;
        judgeEnd(verdicts, "Standalone, sent SIG" + signal, ProcessRun::read(material, folder),
                 material.pluginMarks(), Owner::plugin);
        verdicts.check(material.text(folder + "/settings.xml").contains("name=\"filterState\""),
                       "Standalone: SIG" + signal +
                           " leaves its settings saved, the plug-in's state included");
    }
}
