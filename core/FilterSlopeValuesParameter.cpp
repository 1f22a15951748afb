/*
 * Defines the three low-cut slope labels, in dB per octave.
 */
#include "core/FilterSlopeValuesParameter.h"

const char* const filterSlopeValues[3] = {"12", "24", "48"};
