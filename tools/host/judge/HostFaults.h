#pragma once

#include "CrashReport.h"

/**
    Crashes of the hosts' own making that the README describes, each recognised by the frames of the
    crashing thread. A match clears the plug-in only together with the absence of its frames there.
*/
namespace HostFaults
{
/** The described fault the crash matches, or an empty string. */
juce::String match(const CrashReport& crash);
} // namespace HostFaults
