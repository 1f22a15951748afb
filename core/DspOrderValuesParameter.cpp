/*
 * Defines the labels of the six processing orders, in the order of the DSP Order choice.
 */
#include "core/DspOrderValuesParameter.h"

const char* const dspOrderValues[6] = {
    "Comp > EQ > De-esser", "Comp > De-esser > EQ", "De-esser > EQ > Comp",
    "De-esser > Comp > EQ", "EQ > De-esser > Comp", "EQ > Comp > De-esser",
};
