#include "ParameterTurtle.h"

#include "plugin/lv2/ParameterValueType.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace ParameterTurtle
{
namespace
{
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
    throw std::runtime_error("no LV2 unit known for the label \"" + text + "\"");
}

std::string scalePoint(const char* label, int value)
{
    return "[ rdfs:label " + quoted(label) + " ; rdf:value " + std::to_string(value) + " ]";
}

std::string scalePoints(const ParameterTable::Entry& entry)
{
    std::string points;
    if (entry.kind == ParameterTable::Kind::toggle)
        points = scalePoint("Off", 0) + " ,\n\t\t" + scalePoint("On", 1);
    for (int index = 0; index < entry.numChoices; ++index)
        points += (index == 0 ? "" : " ,\n\t\t") + scalePoint(entry.choices[index], index);
    return points;
}

float maximumOf(const ParameterTable::Entry& entry)
{
    return entry.kind == ParameterTable::Kind::choice ? (float)(entry.numChoices - 1) : entry.end;
}
} // namespace

std::string number(float value)
{
    char text[64];
    for (int decimals = 0;; ++decimals)
    {
        std::snprintf(text, sizeof text, "%.*f", decimals, (double)value);
        if (std::strtof(text, nullptr) == value || decimals > 40)
            return text;
    }
}

std::string describe(const ParameterTable::Entry& entry)
{
    std::vector<std::string> statements = {
        "a lv2:Parameter",
        "rdfs:label " + quoted(entry.name),
        std::string("rdfs:range <") + parameterValueType(entry.kind) + ">",
        "lv2:default " + number(entry.defaultValue),
        "lv2:minimum " + number(entry.start),
        "lv2:maximum " + number(maximumOf(entry)),
    };

    if (entry.label != nullptr)
        statements.push_back("units:unit " + unitFor(entry.label));
    if (entry.kind != ParameterTable::Kind::floating)
        statements.push_back("lv2:scalePoint\n\t\t" + scalePoints(entry));

    std::string text = std::string("plug:") + entry.id + "\n";
    for (size_t i = 0; i < statements.size(); ++i)
        text += "\t" + statements[i] + (i + 1 < statements.size() ? " ;\n" : " .\n\n");
    return text;
}
} // namespace ParameterTurtle
