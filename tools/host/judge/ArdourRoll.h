#pragma once

#include "ArdourTolerance.h"
#include "DryAlignment.h"
#include "Material.h"
#include "ProcessRun.h"
#include "RenderMatch.h"

/**
    One take of Ardour's first roll after opening a session, from its folder: the runs that add the
    taps ("taps") and roll ("roll": its log has "XRUNS <n>", "LATENCY_PLAYED <samples>" and Ardour's
    "underrun for <track>" lines), the tap's recording of the track's output ("voice.wav") and of a
    copy of its region without plug-ins ("dry.wav"), and the plug-in's render of that copy with the
    track's settings, its latency removed ("reference.wav"); "facts" says whether the tap could be
    set to record at capture time ("capture-time yes|no").
*/
class ArdourRoll
{
public:
    ArdourRoll(const Material& material, const juce::String& folder);

    const juce::String folder;
    const juce::StringArray marks;
    ProcessRun taps, roll;
    bool captureTime = false; // the tap set to record what the tracks play in each cycle
    bool readable = false;
    int xruns = 0;
    int underruns = 0;
    int latencyPlayed = -1;
    /** Where the copy without plug-ins lies against the dry export; Ardour now and then records it a
        cycle (1040 samples) late on a loaded machine, mostly with the track's output late alike. */
    int dryCopyLag = 0;
    DryAlignment::Result alignment;
    RenderMatch::Result match;

    bool finished() const { return taps.endedNormally() && roll.endedNormally(); }
    juce::String disturbance() const;
    /** Disk readers that ran short and a copy off its place come from parts without the plug-in. */
    bool disturbedElsewhere() const { return underruns > 0 || dryCopyLag != 0; }
    juce::String reasonToRecordAgain() const;
};
