#pragma once

#include "Material.h"
#include "Verdicts.h"

/**
    The LV2 in jalv on JACK, from the folder "jalv": "expected" (the "symbol=value" pairs jalv should
    read back), then "session-1", "session-2", ...: a JACK server ("jack": its "facts" with "started
    yes|no", "server.log") with jalv on it ("facts": "client <name>", "joined yes|no"; "jalv": its
    process run, the log its console), and the takes recorded in it ("take-1", ...). A later session
    comes only after a take that never came.
*/
namespace JalvJudge
{
void judge(const Material& material, Verdicts& verdicts);

/** Why the take in `folder` should be recorded again; empty when it stands. */
juce::String reasonToRecordAgain(const Material& material, const juce::String& folder);
} // namespace JalvJudge
