#include "BundleTurtle.h"

#include "ParameterTurtle.h"

#include <algorithm>
#include <stdexcept>

namespace BundleTurtle
{
namespace
{
void replaceOnce(std::string& text, const std::string& from, const std::string& to)
{
    if (const auto at = text.find(from); at != std::string::npos)
        text.replace(at, from.size(), to);
    else if (text.find(to) == std::string::npos)
        throw std::runtime_error("expected text not found: " + from);
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::string symbolStatement(const ParameterTable::Entry& entry)
{
    return std::string("lv2:symbol \"") + entry.id + "\" ;";
}

/** JUCE describes the parameters as LV2 properties, which hosts neither show nor automate as they do
    control ports: the descriptions go. */
void removeProperty(std::string& text, const ParameterTable::Entry& entry)
{
    const auto start = text.find(std::string("plug:") + entry.id + "\n\ta lv2:Parameter ;");
    const auto end = text.find(" .\n\n", start);
    if (start != std::string::npos && end != std::string::npos)
        text.erase(start, end + 4 - start);
    else if (!contains(text, symbolStatement(entry)))
        throw std::runtime_error(std::string("no description of the parameter ") + entry.id);
}

void removeList(std::string& text, const std::string& predicate)
{
    const auto start = text.find("\t" + predicate + "\n\t\tplug:");
    if (start != std::string::npos)
        text.erase(start, text.find(" ;\n", start) + 3 - start);
}

uint32_t nextPortIndex(const std::string& text)
{
    const std::string statement = "lv2:index ";
    uint32_t next = 0;
    for (auto at = text.find(statement); at != std::string::npos; at = text.find(statement, at + 1))
        next = std::max(next, (uint32_t)std::stoul(text.substr(at + statement.size())) + 1);
    return next;
}

/** The parameters become input control ports after JUCE's own, in the table's order. */
void addParameterPorts(std::string& text)
{
    const auto& entries = ParameterTable::entries();
    if (contains(text, symbolStatement(entries.front())))
        return;

    std::string ports;
    auto index = nextPortIndex(text);
    for (const auto& entry : entries)
        ports += "\t] , [\n" + ParameterTurtle::describePort(entry, index++);
    const std::string lastPortEnd = "\t] ;\n\topts:supportedOption";
    const auto at = text.find(lastPortEnd);
    if (at == std::string::npos)
        throw std::runtime_error("expected text not found: the end of the port list");
    text.insert(at, ports);
}
} // namespace

std::string correctedDsp(std::string text)
{
    for (const auto& entry : ParameterTable::entries())
        removeProperty(text, entry);
    removeList(text, "patch:writable");
    removeList(text, "patch:readable");
    addParameterPorts(text);

    // A voice strip's compressor and de-esser make it a dynamics processor first; the LV2 schemas
    // want the doap:Project type stated for the maintainer and release.
    replaceOnce(text, "\ta lv2:Plugin ;\n\tdoap:name",
                "\ta lv2:Plugin , lv2:DynamicsPlugin , doap:Project ;\n\tdoap:name");
    return text;
}

std::string correctedUi(std::string text)
{
    // ui:noUserResize is a feature, not an interface; opts:interface an interface, not a feature.
    replaceOnce(text, "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;",
                "\t\topts:interface ,\n\t\tui:resize ;");
    replaceOnce(text, "\t\topts:interface ,\n\t\topts:options ;", "\t\topts:options ;");
    return text;
}

std::string correctedManifest(std::string text, const std::string& pluginUri)
{
    const auto definition = "<" + pluginUri +
                            ":Program>\n"
                            "\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;\n"
                            "\trdfs:label \"Program\" ;\n"
                            "\trdfs:range xsd:int .\n";
    if (text.find(definition) == std::string::npos)
        text += "\n" + definition;
    return text;
}
} // namespace BundleTurtle
