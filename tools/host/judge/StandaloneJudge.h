#pragma once

#include "Material.h"
#include "Verdicts.h"

/**
    The Standalone on JACK, from the folder "standalone": its JACK server ("jack": "facts" with
    "started yes|no", "server.log") and one run a signal ("TERM", "INT"): the process run, with
    "joined yes|no" in its facts, and the settings file it left ("settings.xml").
*/
namespace StandaloneJudge
{
void judge(const Material& material, Verdicts& verdicts);
}
