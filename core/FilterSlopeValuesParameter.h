#pragma once

/**
    The low-cut slopes in dB per octave, in the order of the choice parameter. Header-only, so the
    artwork generator prints the same values without the plug-in's code.
*/
inline constexpr const char* filterSlopeValues[3] = {"12", "24", "48"};
