#pragma once

#include "core/ParameterTable.h"

#include <cstdint>
#include <string>

/** The LV2 description of the plug-in's parameters, in Turtle, in the parameters' own units. */
namespace ParameterTurtle
{
/** The statements about one parameter as an input control port with this index, one per line with
    two leading tabs, as they stand between the brackets of an lv2:port list. */
std::string describePort(const ParameterTable::Entry& entry, uint32_t index);

/** The shortest decimal that reads back as the same float, e.g. "0.7" or "-6". */
std::string number(float value);
} // namespace ParameterTurtle
