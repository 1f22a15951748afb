/*
 * Reads one take's facts, xruns, latencies and audio, and compares jalv's output with the
 * plug-in's renders from half a second in. reasonToRecordAgain uses these results to decide
 * whether the take should be recorded again.
 */
#include "JalvTake.h"

#include <cmath>

JalvTake::JalvTake(const Material& material, const juce::String& takeFolder, const juce::String& jalvClient,
                   bool realtimeServer)
    : folder(takeFolder)
    , realtime(realtimeServer)
    , client(jalvClient)
{
    recorded = material.facts(folder).isYes("recorded");
    xruns = JackXruns::parse(material.text(folder + "/jack.log"));
    hostLatency = Material::numberAfter(material.text(folder + "/latency.txt"), "playback latency = [");
    pluginLatency = material.renderedLatency(folder + "/render.log");

    juce::AudioBuffer<float> out, reference, loud;
    double rate = 0.0;
    // A take that never came, or whose files could not all be read, skips the comparison and keeps
    // match and levelDb at their defaults.
    readable = recorded && material.audio(folder + "/out.wav", out, rate) &&
               material.audio(folder + "/reference.wav", reference, rate) &&
               material.audio(folder + "/reference-0db.wav", loud, rate);
    if (!readable)
        return;
    match = RenderMatch::compare(reference, out, {settledFrom});
    levelDb = RenderMatch::levelDb(loud, out, settledFrom);
}

juce::String JalvTake::disturbance() const
{
    return xruns.count() > 0 ? "the JACK server reported " + xruns.describe() : juce::String();
}

juce::String JalvTake::reasonToRecordAgain() const
{
    // The checks run in order. A missing take is retaken, while an unreadable one stands so it can
    // fail. Then come slowness on a real-time server, and finally any xrun together with a missed
    // match or level.
    if (!recorded)
        return "it never came";
    if (!readable)
        return {};
    if (slowOnRealtimeServer())
        return "JACK caught jalv still running its cycle on a real-time server (" + xruns.describe() + ")";
    if (disturbance().isNotEmpty() && spoilableMissed())
        return "recorded while " + disturbance() + ", and off";
    return {};
}
