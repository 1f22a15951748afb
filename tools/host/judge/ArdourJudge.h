#pragma once

#include "Material.h"
#include "Verdicts.h"

/**
    The LV2 and the VST3 in Ardour, from the folder "ardour":
    - "dry/record/try-N" and "dry/export/try-N": the runs that record a track from the dummy backend's
      pink noise and export it twice ("export-1.wav", "export-2.wav"), with no plug-in in the session;
      "dry.wav", the dry export the rest is measured against;
    - "scan": the run of Ardour's VST3 scanner, and "cache.txt", its cache's files naming the plug-in;
    - "reference.wav" and "same.wav": the plug-in's render of the dry export with the tracks' settings,
      its latency removed, at an output level of 0 dB and at the tracks' (report: "reference.log");
    - for each format ("LV2", "VST3"): "expected-inserted" and "expected-settings" ("name=value" lines
      the host should read after inserting and after reopening), "insert" (the run that inserts the
      plug-in, its log with "LATENCY" and "READ" lines), "export/try-N" (the runs that reopen the
      session and export it twice) and "roll/take-N" (see ArdourRoll).
*/
namespace ArdourJudge
{
void judge(const Material& material, Verdicts& verdicts);

/** Why the try or take in `folder` should be made again; empty when it stands. */
juce::String reasonToRecordAgain(const Material& material, const juce::String& folder);
} // namespace ArdourJudge
