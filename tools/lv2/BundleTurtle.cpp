#include "BundleTurtle.h"

#include "ParameterTurtle.h"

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

void replaceParameter(std::string& text, const ParameterTable::Entry& entry)
{
    const auto start = text.find(std::string("plug:") + entry.id + "\n\ta lv2:Parameter ;");
    const auto end = text.find(" .\n\n", start);
    if (start == std::string::npos || end == std::string::npos)
        throw std::runtime_error(std::string("no description of the parameter ") + entry.id);
    text.replace(start, end + 4 - start, ParameterTurtle::describe(entry));
}
} // namespace

std::string correctedDsp(std::string text)
{
    for (const auto& entry : ParameterTable::entries())
        replaceParameter(text, entry);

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
