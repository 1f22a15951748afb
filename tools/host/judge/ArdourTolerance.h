#pragma once

#include "RenderMatch.h"

/**
    How far Ardour's roll may stray from the plug-in's render in its first 100 ms: Ardour fades every
    track's output in as its transport starts, after its plug-ins, which the render of the faded copy
    differs from by -62 to -67 dB there (the gain fitted to each stretch taken away). A hole of one
    sample stands at -37 dB.
*/
namespace ArdourTolerance
{
inline constexpr RenderMatch::Options roll{0, -50.0};
}
