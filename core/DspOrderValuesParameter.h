#pragma once

/**
    The six orders of compressor, equaliser group and de-esser, in the order of the choice parameter.
    Header-only, so the artwork generator prints the same labels without the plug-in's code.
*/
inline constexpr const char* dspOrderValues[6] = {
    "Comp > EQ > De-esser", "Comp > De-esser > EQ", "De-esser > EQ > Comp",
    "De-esser > Comp > EQ", "EQ > De-esser > Comp", "EQ > Comp > De-esser",
};
