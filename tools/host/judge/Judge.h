#pragma once

#include <juce_core/juce_core.h>

/**
    The real-host check's judge: reads what the recorders in tools/realhosts/ kept under one folder
    and gives every verdict, for the sections named in its file "sections" (one a line: standalone,
    jalv, ardour, audacity).
*/
namespace Judge
{
/** Prints the verdicts and their summary; returns the number of failed checks. */
int judgeAll(const juce::File& material);

/** Whether the take or try in `folder` (a path inside the material) should be recorded again: prints
    why and returns true, or returns false when it stands. */
bool recordAgain(const juce::File& material, const juce::String& folder);

/** The `judge` mode of quorlane_host: `judge <material>` or `judge <material> --again <folder>`. */
int run(const juce::StringArray& args);
} // namespace Judge
