#pragma once

/** The low-cut slopes in dB per octave, in the order of the choice parameter. */
extern const char* const filterSlopeValues[3];
