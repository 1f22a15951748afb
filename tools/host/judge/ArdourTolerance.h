#pragma once

#include "RenderMatch.h"

/**
    How far Ardour's exports and rolls may stray from the plug-in's render. The plug-in's input taken
    from inside Ardour's export and rendered by quorlane_host gives samples -85 dB apart from Ardour's
    (the same blocks, the same settings; the cause not found), and the plug-in's dynamics can make more
    of so small a difference where the sound starts: up to -49 dB in the first 100 ms of an export,
    -76 dB at most later. A roll starts with Ardour fading every track's output in, after its plug-ins,
    which the render of the faded copy differs from by -61 to -65 dB in the first 100 ms. A hole of
    one sample stands at -37 dB, a block of zeros at -7 dB or above, a one-sample click of a hundredth
    of full scale at about -53 dB.
*/
namespace ArdourTolerance
{
inline constexpr RenderMatch::Options options{0, -60.0, -40.0};
}
