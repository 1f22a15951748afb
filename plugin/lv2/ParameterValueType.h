#pragma once

#include "core/ParameterTable.h"

#include <lv2/atom/atom.h>

/** The atom type of a parameter's value in LV2 messages and descriptions: a choice is its index as an
    atom:Int, anything else an atom:Float in its own units. A switch stays a float (0 or 1, with labelled
    scale points): JUCE's own LV2 hosting cannot read an atom:Bool parameter back from its text. */
inline const char* parameterValueType(ParameterTable::Kind kind)
{
    return kind == ParameterTable::Kind::choice ? LV2_ATOM__Int : LV2_ATOM__Float;
}
