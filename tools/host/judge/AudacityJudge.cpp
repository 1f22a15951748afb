/*
 * Judges Audacity's run of the LV2. Busy script pipes, or a first start that did not register the
 * plug-in, end judging with one failure. Otherwise it checks that the pipes answered, the LV2 was
 * listed and applied, and how Audacity ended when asked to quit. Then, if the plug-in was applied,
 * it compares the exported clip with the plug-in's renders: a match with latency left in, the -6
 * dB output level, the first window's level and the lag behind the dry clip.
 */
#include "AudacityJudge.h"

#include "../WavComparison.h"
#include "ProcessRun.h"
#include "RenderMatch.h"

namespace
{
// Pink noise through the same settings keeps its level from one 100 ms window to the next within a
// few tenths of a dB; the fade from silence the plug-in once had took the first window 8 dB down.
constexpr double firstWindowTolerance = 0.5;

void judgeAudio(const Material& material, Verdicts& verdicts)
{
    juce::AudioBuffer<float> output, dry, reference, same;
    double rate = 0.0;
    if (!material.audio("audacity/output.wav", output, rate) ||
        !material.audio("audacity/dry.wav", dry, rate) ||
        !material.audio("audacity/reference.wav", reference, rate) ||
        !material.audio("audacity/same.wav", same, rate))
    {
        verdicts.fail("Audacity: the output or the plug-in's render of the clip could not be read");
        return;
    }
    const int latency = material.renderedLatency("audacity/render.log");

    const auto match = RenderMatch::compare(same, output);
    verdicts.check(match.finite, "Audacity: the output is finite");
    verdicts.check(match.matches(), "Audacity: the output is the plug-in's own render of the clip, "
                                    "latency left in (" +
                                        match.describe() + ")");
    const auto level = RenderMatch::levelDb(reference, output);
    verdicts.check(std::abs(level + 6.0) <= 0.1, "Audacity: the output level setting is heard (" +
                                                     juce::String(level, 2) +
                                                     " dB against the same settings at 0 dB, -6 wanted)");

    const auto toDry = WavComparison::compare(dry, output, RenderMatch::maxLag);
    const auto windows =
        WavComparison::compareWindows(dry, output, toDry, RenderMatch::windowLength, RenderMatch::maxLag);
    // The gain of the first 100 ms window against the dry clip must be within 0.5 dB of the whole
    // clip's: 0.3 dB off passes, an 8 dB dip fails, and no windows at all fails.
    const double first = windows.empty() ? 0.0 : windows.front().gainDb;
    verdicts.check(!windows.empty() && std::abs(first - toDry.gainDb) <= firstWindowTolerance,
                   "Audacity: the first 100 ms come out at the level of the whole (" +
                       juce::String(first, 2) + " dB against the dry clip, " + juce::String(toDry.gainDb, 2) +
                       " dB over the whole)");
    verdicts.check(latency > 0 && toDry.lag == latency,
                   "Audacity: the output is behind the dry clip by the plug-in's latency (" +
                       juce::String(toDry.lag) + " samples, latency " + juce::String(latency) + ")");
    // The known entry is added whenever the measured lag equals the latency, beside the check
    // above.
    if (toDry.lag == latency)
        verdicts.known(
            "Audacity leaves every LV2's latency in: the clip comes out " + juce::String(latency) +
            " samples late, and the processed sound of its last " + juce::String(latency) +
            " samples falls past its end (the plug-in declares its latency through its port, as jalv "
            "shows)");
}
} // namespace

void AudacityJudge::judge(const Material& material, Verdicts& verdicts)
{
    if (material.facts("audacity").get("pipes") == "busy")
    {
        verdicts.fail("Audacity: its script pipes were not free within 300 s (another check's Audacity)");
        return;
    }
    if (!material.facts("audacity/first-start").isYes("registered"))
    {
        verdicts.fail("Audacity: its first start registers the LV2");
        return;
    }
    const auto facts = material.facts("audacity/run");
    const auto name = material.environment().get("plugin-name");
    bool listed = false;
    // A line counts when, after leading spaces, it starts with the quoted name and a space. For
    // the name Foo, "Foo" followed by text matches while "Foo Bar" does not, and an empty name
    // matches nothing.
    for (const auto& line : juce::StringArray::fromLines(material.text("audacity/run/commands.log")))
        listed = listed || (name.isNotEmpty() && line.trimStart().startsWith("\"" + name + "\" "));
    verdicts.check(facts.isYes("answering"),
                   "Audacity: starts with its script pipes answering (" + facts.get("seconds") + " s)");
    // Without answering pipes nothing more can be checked, so the run's log tail and the last 2000
    // characters of the command log are kept as detail.
    if (!facts.isYes("answering"))
    {
        verdicts.detail(ProcessRun::read(material, "audacity/run").logTail() + "\n" +
                        material.text("audacity/run/commands.log").getLastCharacters(2000));
        return;
    }
    verdicts.check(listed, "Audacity: lists the LV2 among its effects");
    verdicts.check(facts.isYes("applied"),
                   "Audacity: imports a clip of pink noise, applies the plug-in with the "
                   "output level at -6 dB and exports");
    const auto mapped = facts.get("mapped");
    // The quit's label names what the facts list in Audacity's memory maps, unless that is empty
    // or "none".
    judgeEnd(verdicts,
             "Audacity, asked to quit" + (mapped.isNotEmpty() && mapped != "none"
                                              ? " with " + mapped + " in its memory maps"
                                              : juce::String()),
             ProcessRun::read(material, "audacity/run"), material.pluginMarks(), Owner::host);
    if (facts.isYes("applied"))
        judgeAudio(material, verdicts);
}
