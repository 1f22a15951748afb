/*
 * Writes the Turtle statements that describe one ParameterTable entry as an LV2 input control
 * port. describePort gathers them into a list: the range comes from minimumOf and maximumOf, the
 * port properties from portPropertiesOf, the unit from unitFor and, for choices and toggles, the
 * labelled values from scalePoints. number writes each float as the shortest decimal that reads
 * back unchanged.
 */
#include "ParameterTurtle.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace ParameterTurtle
{
namespace
{
// Wraps text in double quotes and puts a backslash before each quote or backslash, so a"b comes
// out as "a\"b".
std::string quoted(const char* text)
{
    std::string result = "\"";
    for (const char* c = text; *c != '\0'; ++c)
    {
        if (*c == '"' || *c == '\\')
            result += '\\';
        result += *c;
    }
    return result + "\"";
}

std::string unitFor(const char* label)
{
    const std::string text = label;
    if (text == "Hz")
        return "units:hz";
    if (text == "dB")
        return "units:db";
    // Any other label makes describePort throw, so a parameter with a new unit label needs a case
    // here first.
    throw std::runtime_error("no LV2 unit known for the label \"" + text + "\"");
}

std::string scalePoint(const char* label, int value)
{
    return "[ rdfs:label " + quoted(label) + " ; rdf:value " + std::to_string(value) + " ]";
}

// A toggle gets Off at 0 and On at 1. A choice gets each label at its own index, so three choices
// give the values 0, 1 and 2, joined by commas and indented one tab deeper than the statement.
std::string scalePoints(const ParameterTable::Entry& entry)
{
    std::string points;
    if (entry.kind == ParameterTable::Kind::toggle)
        points = scalePoint("Off", 0) + " ,\n\t\t\t" + scalePoint("On", 1);
    for (int index = 0; index < entry.numChoices; ++index)
        points += (index == 0 ? "" : " ,\n\t\t\t") + scalePoint(entry.choices[index], index);
    return points;
}

float minimumOf(const ParameterTable::Entry& entry)
{
    return entry.kind == ParameterTable::Kind::floating ? entry.start : 0.0f;
}

float maximumOf(const ParameterTable::Entry& entry)
{
    switch (entry.kind)
    {
    case ParameterTable::Kind::choice:
        // Choices are indices from zero, so three choices give a maximum of 2.
        return (float)(entry.numChoices - 1);
    case ParameterTable::Kind::toggle:
        return 1.0f;
    case ParameterTable::Kind::floating:
        break;
    }
    return entry.end;
}

const char* portPropertiesOf(ParameterTable::Kind kind)
{
    switch (kind)
    {
    case ParameterTable::Kind::choice:
        return "lv2:integer , lv2:enumeration";
    case ParameterTable::Kind::toggle:
        // Enumerated too, so that a host reads its labelled points back from their text.
        return "lv2:toggled , lv2:enumeration";
    case ParameterTable::Kind::floating:
        break;
    }
    // A floating parameter has no port properties, so describePort adds no lv2:portProperty
    // statement for it.
    return nullptr;
}
} // namespace

std::string number(float value)
{
    char text[64];
    // Tries 0, 1, 2… decimals until strtof reads the text back as the same float: 0.7f gives "1"
    // with no decimals and "0.7" with one. The cap of 40 ends the loop even if no count of
    // decimals reads back equal.
    for (int decimals = 0;; ++decimals)
    {
        std::snprintf(text, sizeof text, "%.*f", decimals, (double)value);
        if (std::strtof(text, nullptr) == value || decimals > 40)
            return text;
    }
}

std::string describePort(const ParameterTable::Entry& entry, uint32_t index)
{
    std::vector<std::string> statements = {
        "a lv2:InputPort , lv2:ControlPort",
        "lv2:index " + std::to_string(index),
        "lv2:symbol " + quoted(entry.id),
        "lv2:name " + quoted(entry.name),
        "lv2:default " + number(entry.defaultValue),
        "lv2:minimum " + number(minimumOf(entry)),
        "lv2:maximum " + number(maximumOf(entry)),
    };

    if (entry.label != nullptr)
        statements.push_back("units:unit " + unitFor(entry.label));
    if (const auto* properties = portPropertiesOf(entry.kind))
        statements.push_back(std::string("lv2:portProperty ") + properties);
    // Only choices and toggles get scale points.
    if (entry.kind != ParameterTable::Kind::floating)
        statements.push_back("lv2:scalePoint\n\t\t\t" + scalePoints(entry));

    std::string text;
    // Every statement, the last one included, ends in " ;", which Turtle's grammar allows before
    // the closing bracket.
    for (const auto& statement : statements)
        text += "\t\t" + statement + " ;\n";
    return text;
}
} // namespace ParameterTurtle
