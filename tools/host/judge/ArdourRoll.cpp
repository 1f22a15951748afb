/*
 * Gathers one take of Ardour's roll for ArdourJudge: the taps and roll runs, and disturbance
 * counts from the roll log. Only when the take finished with capture-time recording and all four
 * recordings read does it measure the copy's lag against the dry export, the output's alignment
 * with the copy, and its match with the reference under ArdourTolerance::roll. disturbance and
 * reasonToRecordAgain turn these into text.
 */
#include "ArdourRoll.h"

#include "../WavComparison.h"

namespace
{
// Past the region's fade-in, 100 ms of noise place the copy within two cycles of Ardour's.
constexpr int placeFrom = RenderMatch::windowLength;
constexpr int placeLength = RenderMatch::windowLength;
constexpr int placeMaxLag = 2048;

// Counts lines holding text, each line once however often the text appears in it.
int countLines(const juce::String& log, const juce::String& text)
{
    int count = 0;
    for (const auto& line : juce::StringArray::fromLines(log))
        count += line.contains(text) ? 1 : 0;
    return count;
}
} // namespace

ArdourRoll::ArdourRoll(const Material& material, const juce::String& takeFolder)
    : folder(takeFolder)
    , marks(material.pluginMarks())
    , taps(ProcessRun::read(material, takeFolder + "/taps"))
    , roll(ProcessRun::read(material, takeFolder + "/roll"))
{
    xruns = roll.logValue("XRUNS", 0);
    underruns = countLines(roll.log, "underrun for");
    latencyPlayed = roll.logValue("LATENCY_PLAYED", -1);

    juce::AudioBuffer<float> voice, copy, reference, dry;
    double rate = 0.0;
    captureTime = material.facts(folder).isYes("capture-time");
    // The order of the short-circuit means no audio is read for an unfinished take or one without
    // capture-time recording.
    readable = finished() && captureTime && material.audio(folder + "/voice.wav", voice, rate) &&
               material.audio(folder + "/dry.wav", copy, rate) &&
               material.audio(folder + "/reference.wav", reference, rate) &&
               material.audio("ardour/dry.wav", dry, rate);
    if (!readable)
        return;
    // The lag is sought within 2048 samples, wider than the one-cycle lateness of 1040 samples.
    dryCopyLag = WavComparison::lagWithin(dry, copy, placeMaxLag, placeFrom, placeFrom + placeLength);
    alignment = DryAlignment::measure(copy, voice);
    match = RenderMatch::compare(reference, voice, ArdourTolerance::roll);
}

juce::String ArdourRoll::disturbance() const
{
    juce::StringArray signs;
    if (xruns > 0)
        signs.add("Ardour counted " + juce::String(xruns) + " xruns");
    if (underruns > 0)
        signs.add("Ardour's disk readers underran " + juce::String(underruns) + " times");
    if (dryCopyLag != 0)
        signs.add("the copy without plug-ins lay " + juce::String(dryCopyLag) + " samples off its place");
    return signs.joinIntoString(" and ");
}

juce::String ArdourRoll::reasonToRecordAgain() const
{
    if (!finished())
        return CrashReport::anyFrameIn(taps.crash.crashingThread, marks) ||
                       CrashReport::anyFrameIn(roll.crash.crashingThread, marks)
                   ? juce::String() // the plug-in's own crash: another take would only hide it
                   : juce::String("Ardour did not finish it");
    // A finished take is redone only when it was disturbed and its output is off in match or
    // alignment; a disturbance alone leaves it standing.
    if (readable && disturbance().isNotEmpty() && (!match.matches() || !alignment.aligned()))
        return "recorded while " + disturbance() + ", and off";
    return {};
}
