#pragma once

#include "Material.h"
#include "Verdicts.h"

/**
    The LV2 in Audacity, from the folder "audacity": the clip ("dry.wav"), the plug-in's render of it
    in Audacity's blocks with its latency left in, at an output level of 0 dB and at -6 dB
    ("reference.wav", "same.wav"; report "render.log"), the first start that registers the plug-in
    ("first-start/facts": "registered yes|no"), the run that applies it ("run": the process run, with
    "answering yes|no", "applied yes|no", "seconds <n>" and "mapped <the plug-in's libraries in its
    memory maps when asked to quit, or none>" in its facts, and the commands with Audacity's answers
    in "commands.log") and what it exported ("output.wav").
*/
namespace AudacityJudge
{
void judge(const Material& material, Verdicts& verdicts);
}
