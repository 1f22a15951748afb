// Loads a built LV2 bundle the way Audacity 3.2 does (block length as an 8-byte atom:Int) and checks
// that it instantiates, processes, publishes every parameter's value when it starts and after a state
// restore, answers patch:Get, and describes its parameters consistently:
//   quorlane_lv2_probe <bundle folder>

#include "ProbeHost.h"

#include "core/ParameterIds.h"

#include <lv2/atom/atom.h>
#include <lv2/units/units.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockLength = 512;

struct Checks
{
    int failures = 0;
    bool expect(bool passed, const std::string& what)
    {
        std::cout << (passed ? "pass: " : "FAIL: ") << what << "\n";
        failures += passed ? 0 : 1;
        return passed;
    }
};

std::vector<std::vector<float>> sineBlock(int blockIndex, float amplitude)
{
    std::vector<std::vector<float>> audio(2, std::vector<float>(blockLength));
    for (int i = 0; i < blockLength; ++i)
        audio[0][i] = audio[1][i] =
            amplitude * (float)std::sin(2.0 * M_PI * 1000.0 * (blockIndex * blockLength + i) / sampleRate);
    return audio;
}

float number(const LilvNode* node)
{
    return node != nullptr ? lilv_node_as_float(node) : NAN;
}

std::string uriOf(ProbeHost& host, const char* id)
{
    return std::string(lilv_node_as_uri(lilv_plugin_get_uri(host.getPlugin()))) + ":" + id;
}

/** Each value published in the last block came as the type its parameter's description declares. */
void checkTypes(Checks& checks, ProbeHost& host, const char* when)
{
    const auto& types = host.publishedTypes();
    int typed = 0;
    for (const auto& [uri, type] : types)
    {
        const auto* range = host.find(uri, LILV_NS_RDFS "range");
        typed += range != nullptr && type == lilv_node_as_uri(range);
    }
    checks.expect(!types.empty() && typed == (int)types.size(),
                  std::string("values published ") + when + " typed as their descriptions declare (" +
                      std::to_string(typed) + " of " + std::to_string(types.size()) + ")");
}

void checkPublishedAll(Checks& checks, ProbeHost& host, const ProbeHost::Values& published, const char* when)
{
    int matching = 0;
    const auto uris = host.parameterUris();
    for (const auto& uri : uris)
    {
        const auto it = published.find(uri);
        const float expected = number(host.find(uri, LV2_CORE__default));
        matching +=
            it != published.end() && std::abs(it->second - expected) <= 1e-4f * std::max(1.0f, expected);
    }
    checks.expect(!uris.empty() && matching == (int)uris.size(),
                  std::string("every parameter's value published ") + when + " (" + std::to_string(matching) +
                      " of " + std::to_string(uris.size()) + " at their defaults)");

    checkTypes(checks, host, when);
}

void checkGain(Checks& checks, ProbeHost& host)
{
    const auto outputLevel = uriOf(host, ParameterIds::outputLevel);
    double inEnergy = 0, outEnergy = 0;
    bool finite = true;
    const int numBlocks = (int)sampleRate / blockLength;
    for (int block = 0; block < numBlocks; ++block)
    {
        auto audio = sineBlock(block, 0.25f);
        const auto input = audio;
        host.run(audio, block == 0 ? ProbeHost::Values{{outputLevel, -6.0f}} : ProbeHost::Values{});
        for (int i = 0; i < blockLength && block >= numBlocks / 2; ++i)
        {
            finite = finite && std::isfinite(audio[0][i]) && std::isfinite(audio[1][i]);
            inEnergy += input[0][i] * input[0][i];
            outEnergy += audio[0][i] * audio[0][i];
        }
    }
    const double gain = 10.0 * std::log10(outEnergy / inEnergy);
    checks.expect(finite, "the output is finite");
    // The default strip is flat at 1 kHz; 0.25 dB leaves room for the filters' ripple.
    checks.expect(std::abs(gain + 6.0) < 0.25,
                  "a 1 kHz tone comes out 6 dB lower with Output Level at -6 dB (" + std::to_string(gain) +
                      " dB)");
}

void checkRestore(Checks& checks, ProbeHost& host)
{
    const auto outputLevel = uriOf(host, ParameterIds::outputLevel);
    host.saveState();
    auto audio = sineBlock(0, 0.25f);
    host.run(audio, {{outputLevel, 3.0f}});
    host.restoreState();
    const auto published = host.run(audio);

    checks.expect(published.size() == host.parameterUris().size(),
                  "every parameter's value published after a restore");
    const auto it = published.find(outputLevel);
    checks.expect(it != published.end() && it->second == -6.0f,
                  "the restored Output Level published as -6 dB");
}

void checkAnswers(Checks& checks, ProbeHost& host)
{
    auto silence = std::vector<std::vector<float>>(2, std::vector<float>(blockLength));
    checks.expect(host.run(silence).empty(), "nothing published while nothing changes");

    host.requestValues();
    checks.expect(host.run(silence).size() == host.parameterUris().size(),
                  "a patch:Get answered with every value");

    const auto outputLevel = uriOf(host, ParameterIds::outputLevel);
    host.requestValues(outputLevel);
    const auto answer = host.run(silence);
    checks.expect(answer.size() == 1 && answer.count(outputLevel) == 1 && answer.at(outputLevel) == -6.0f,
                  "a patch:Get for Output Level answered with its value alone");
}

using ScalePoints = std::map<std::string, float>; // value by label

ScalePoints scalePointsOf(ProbeHost& host, const std::string& uri)
{
    ScalePoints points;
    for (const auto* point : host.findAll(uri, LV2_CORE__scalePoint))
    {
        const auto* label = host.find(point, LILV_NS_RDFS "label");
        points[label != nullptr ? lilv_node_as_string(label) : ""] =
            number(host.find(point, LILV_NS_RDF "value"));
    }
    return points;
}

void checkRangesHoldTheirValues(Checks& checks, ProbeHost& host)
{
    for (const auto& uri : host.parameterUris())
    {
        const float minimum = number(host.find(uri, LV2_CORE__minimum));
        const float maximum = number(host.find(uri, LV2_CORE__maximum));
        const float fallback = number(host.find(uri, LV2_CORE__default));
        bool consistent = minimum <= fallback && fallback <= maximum;
        for (const auto& [label, value] : scalePointsOf(host, uri))
            consistent = consistent && minimum <= value && value <= maximum && value == std::round(value);
        checks.expect(consistent, uri + ": default and scale points within its range");
    }
}

void checkDescriptions(Checks& checks, ProbeHost& host)
{
    struct Expected
    {
        const char* id;
        float minimum, maximum, fallback;
        const char* range;
        const char* unit;
        ScalePoints points;
    };
    const Expected expected[] = {
        {ParameterIds::lowCutSlope, 0, 2, 1, LV2_ATOM__Int, nullptr, {{"12", 0}, {"24", 1}, {"48", 2}}},
        {ParameterIds::analogEnabled, 0, 1, 0, LV2_ATOM__Float, nullptr, {{"Off", 0}, {"On", 1}}},
        {ParameterIds::lowCutFrequency, 20, 250, 20, LV2_ATOM__Float, LV2_UNITS__hz, {}},
        {ParameterIds::outputLevel, -6, 6, 0, LV2_ATOM__Float, LV2_UNITS__db, {}},
    };

    for (const auto& parameter : expected)
    {
        const auto uri = uriOf(host, parameter.id);
        const auto* unit = host.find(uri, LV2_UNITS__unit);
        const auto* range = host.find(uri, LILV_NS_RDFS "range");
        checks.expect(number(host.find(uri, LV2_CORE__minimum)) == parameter.minimum &&
                          number(host.find(uri, LV2_CORE__maximum)) == parameter.maximum &&
                          number(host.find(uri, LV2_CORE__default)) == parameter.fallback &&
                          scalePointsOf(host, uri) == parameter.points && range != nullptr &&
                          std::string(lilv_node_as_uri(range)) == parameter.range &&
                          (unit != nullptr ? lilv_node_as_uri(unit) : std::string()) ==
                              (parameter.unit != nullptr ? parameter.unit : ""),
                      uri + ": range, default, scale points, value type and unit as the parameter has them");
    }

    const auto order = scalePointsOf(host, uriOf(host, ParameterIds::dspOrderSelector));
    checks.expect(order.size() == 6 && order.count("EQ > Comp > De-esser") == 1 &&
                      order.at("EQ > Comp > De-esser") == 5,
                  "the six orders labelled at their indices");

    const auto* pluginClass = lilv_plugin_class_get_uri(lilv_plugin_get_class(host.getPlugin()));
    checks.expect(std::string(lilv_node_as_uri(pluginClass)) == LV2_CORE__DynamicsPlugin,
                  "the plug-in is classed as a dynamics plug-in");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: quorlane_lv2_probe <bundle folder>\n";
        return 2;
    }

    Checks checks;
    ProbeHost host(argv[1], sampleRate, 4096);
    if (!checks.expect(host.isInstantiated(),
                       "instantiates with the block length given as an 8-byte atom:Int"))
        return 1;

    auto silence = std::vector<std::vector<float>>(2, std::vector<float>(blockLength));
    checkPublishedAll(checks, host, host.run(silence), "in the first block");
    checkGain(checks, host);
    checkRestore(checks, host);
    checkAnswers(checks, host);
    checkRangesHoldTheirValues(checks, host);
    checkDescriptions(checks, host);

    std::cout << (checks.failures == 0 ? "all checks passed\n" : "some checks failed\n");
    return checks.failures == 0 ? 0 : 1;
}
