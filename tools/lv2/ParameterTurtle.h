#pragma once

#include "core/ParameterTable.h"

#include <string>

/** The LV2 description of the plug-in's parameters, in Turtle, in the parameters' own units. */
namespace ParameterTurtle
{
/** The statements about one parameter as the subject "plug:<id>", ending with " ." and a blank line. */
std::string describe(const ParameterTable::Entry& entry);

/** The shortest decimal that reads back as the same float, e.g. "0.7" or "-6". */
std::string number(float value);
} // namespace ParameterTurtle
