#pragma once

/** The six orders of compressor, equaliser group and de-esser, in the order of the choice parameter. */
extern const char* const dspOrderValues[6];
