// Loads a built LV2 bundle the way Audacity 3.2 does (block length as an 8-byte atom:Int) and checks
// that it instantiates, processes, follows its parameters' control ports, keeps them through a state
// save and restore, and describes those ports as the parameters are:
//   quorlane_lv2_probe <bundle folder>

#include "ProbeEditor.h"
#include "ProbeHost.h"

#include "core/ParameterIds.h"
#include "tools/host/ExpectedParameters.h"

#include <lv2/patch/patch.h>
#include <lv2/units/units.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>

namespace
{
// At 48 kHz with 512-sample blocks, measureGain runs 48000 / 512 = 93 blocks, close to one second.
constexpr double sampleRate = 48000.0;
constexpr int blockLength = 512;

struct Checks
{
    int failures = 0;
    // Prints one line per check and returns the result, so a caller can stop when a check it
    // depends on fails.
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
    // Each sample's index counts from the start of the tone, blockIndex * 512 + i, so the 1 kHz
    // sine continues without a jump from block to block. Both channels get the same signal.
    for (int i = 0; i < blockLength; ++i)
        audio[0][i] = audio[1][i] =
            amplitude * (float)std::sin(2.0 * M_PI * 1000.0 * (blockIndex * blockLength + i) / sampleRate);
    return audio;
}

struct Gain
{
    double decibels;
    bool finite;
};

/** A second of a 1 kHz tone through the plug-in: its gain over the second half, once settled. */
Gain measureGain(ProbeHost& host)
{
    double inEnergy = 0, outEnergy = 0;
    bool finite = true;
    const int numBlocks = (int)sampleRate / blockLength;
    for (int block = 0; block < numBlocks; ++block)
    {
        auto audio = sineBlock(block, 0.25f);
        // A copy is needed because run overwrites the buffer in place.
        const auto input = audio;
        host.run(audio);
        // Only blocks from 93 / 2 = 46 to 92 count, about half a second once the filters have
        // settled.
        for (int i = 0; i < blockLength && block >= numBlocks / 2; ++i)
        {
            finite = finite && std::isfinite(audio[0][i]) && std::isfinite(audio[1][i]);
            inEnergy += input[0][i] * input[0][i];
            // Energy is summed for the left channel only; finiteness is checked on both.
            outEnergy += audio[0][i] * audio[0][i];
        }
    }
    // The energy ratio in decibels: output at half the input amplitude has a quarter of the
    // energy, and 10 log10(0.25) is about -6.02 dB.
    return {10.0 * std::log10(outEnergy / inEnergy), finite};
}

// The default strip is flat at 1 kHz; 0.25 dB leaves room for the filters' ripple.
bool near(double gain, double wanted)
{
    return std::abs(gain - wanted) < 0.25;
}

std::string decibels(double gain)
{
    return " (" + std::to_string(gain) + " dB)";
}

void checkGain(Checks& checks, ProbeHost& host)
{
    host.setControl(ParameterIds::outputLevel, -6.0f);
    const auto gain = measureGain(host);
    checks.expect(gain.finite, "the output is finite");
    checks.expect(near(gain.decibels, -6.0),
                  "a 1 kHz tone comes out 6 dB lower with the Output Level port at -6" +
                      decibels(gain.decibels));
}

/** Saves the state at -6 dB and restores it after the port moved to +3; returns the saved state. */
std::string checkRestore(Checks& checks, ProbeHost& host)
{
    // The state is saved at -6 before the port moves, so the restore has a value different from
    // the current one to bring back.
    host.setControl(ParameterIds::outputLevel, -6.0f);
    const auto saved = host.saveState();

    host.setControl(ParameterIds::outputLevel, 3.0f);
    const auto moved = measureGain(host).decibels;
    checks.expect(near(moved, 3.0), "the Output Level port moved to +3 is followed" + decibels(moved));

    // With port values, the -6 from the state is written into `controls` and reaches the plug-in
    // through its port.
    host.restoreState(saved, true);
    const auto restored = measureGain(host).decibels;
    checks.expect(near(restored, -6.0),
                  "a state saved at -6 dB and restored with its port values gives -6 dB again" +
                      decibels(restored));
    return saved;
}

/** A fresh instance whose ports stay at their defaults: the restored state must win over them. */
void checkRestoreOverUnmovedPorts(Checks& checks, const std::string& bundle, const std::string& saved)
{
    // A new host with a new instance, its Output Level at the default 0. Without port values, only
    // the plug-in's own state can carry the -6 dB.
    ProbeHost fresh(bundle, sampleRate, 4096);
    fresh.restoreState(saved, false);
    const auto gain = measureGain(fresh).decibels;
    checks.expect(near(gain, -6.0),
                  "a state saved at -6 dB and restored while the port stays at its default (0) "
                  "gives -6 dB" +
                      decibels(gain));
}

/** Blocks of silence, each followed by the editor's idle call, as a host interleaves them; what the
    editor wrote meanwhile, which the host then sets on its ports. */
std::map<uint32_t, float> runWithEditor(ProbeHost& host, ProbeEditor& editor)
{
    std::map<uint32_t, float> written;
    // Four blocks, each followed by one idle call. A later write to a port replaces an earlier
    // one.
    for (int block = 0; block < 4; ++block)
    {
        auto silence = std::vector<std::vector<float>>(2, std::vector<float>(blockLength));
        host.run(silence);
        for (const auto& [port, value] : editor.idle())
            written[port] = value;
    }
    // Written values are applied by symbol, looked up from the port index, as a host passes an
    // editor's changes on to its ports.
    for (const auto& [port, value] : written)
        host.setControl(lilv_node_as_string(lilv_port_get_symbol(
                            host.getPlugin(), lilv_plugin_get_port_by_index(host.getPlugin(), port))),
                        value);
    return written;
}

/** The editor writes what the plug-in took from elsewhere back to the host's ports: a restored state's
    values when it opens and while it is open, and never the host's own values. */
void checkEditorWritesBack(Checks& checks, const std::string& bundle, const std::string& saved)
{
    // Without DISPLAY no X connection can be made, so these checks are skipped rather than failed.
    if (std::getenv("DISPLAY") == nullptr)
    {
        std::cout << "skipped: the editor checks need an X display (run under xvfb-run)\n";
        return;
    }
    ProbeHost host(bundle, sampleRate, 4096);
    const auto port = lilv_port_get_index(host.getPlugin(), host.portBySymbol(ParameterIds::outputLevel));
    const std::map<uint32_t, float> restored = {{port, -6.0f}};
    // The -6 dB state goes into the plug-in only, so the port still holds its default when the
    // editor opens.
    host.restoreState(saved, false);

    ProbeEditor editor(host.getPlugin(), host.getInstance(), host.getUrids());
    if (!checks.expect(editor.isOpen(), "the editor opens on the instance"))
        return;
    checks.expect(runWithEditor(host, editor) == restored,
                  "on opening, the editor writes a state's Output Level (-6) restored behind its port");

    // The host's -3 reaches the plug-in through the port, and the editor must not echo it back.
    host.setControl(ParameterIds::outputLevel, -3.0f);
    checks.expect(runWithEditor(host, editor).empty(), "the editor writes back nothing the host set");

    // Here the port holds the host's -3 while the plug-in takes -6 from the state, so the editor
    // has to write the -6 back.
    host.restoreState(saved, false);
    checks.expect(runWithEditor(host, editor) == restored,
                  "a state restored while the editor is open reaches the host's port");
}

std::string textOf(const LilvNode* node)
{
    // An absent node reads as an empty string, which lets a missing unit compare equal to an
    // expected empty one.
    return node != nullptr ? lilv_node_as_string(node) : "";
}

using ScalePoints = std::map<std::string, float>; // value by label

ScalePoints scalePointsOf(ProbeHost& host, const LilvPort* port)
{
    // Points are keyed by label, so a duplicate label keeps only the last value lilv lists.
    ScalePoints points;
    auto* found = lilv_port_get_scale_points(host.getPlugin(), port);
    LILV_FOREACH(scale_points, it, found)
    {
        const auto* point = lilv_scale_points_get(found, it);
        points[textOf(lilv_scale_point_get_label(point))] =
            lilv_node_as_float(lilv_scale_point_get_value(point));
    }
    lilv_scale_points_free(found);
    return points;
}

bool hasProperty(ProbeHost& host, const LilvPort* port, const char* property)
{
    return lilv_port_has_property(host.getPlugin(), port, host.node(property));
}

/** The properties a host reads to show the port: a list of choices, a switch, or a continuous value. */
bool kindMatches(ProbeHost& host, const LilvPort* port, ExpectedParameters::Kind kind)
{
    // These match what ParameterTurtle writes: lv2:integer with lv2:enumeration for a choice,
    // lv2:toggled with lv2:enumeration for a toggle, and neither for a floating entry.
    const bool integer = hasProperty(host, port, LV2_CORE__integer);
    const bool enumeration = hasProperty(host, port, LV2_CORE__enumeration);
    const bool toggled = hasProperty(host, port, LV2_CORE__toggled);
    switch (kind)
    {
    case ExpectedParameters::Kind::choice:
        return integer && enumeration && !toggled;
    case ExpectedParameters::Kind::toggle:
        return toggled; // its two labelled points may make it an enumeration too
    case ExpectedParameters::Kind::continuous:
        return !integer && !enumeration && !toggled;
    }
    // Reached only for a kind outside the three cases.
    return false;
}

/** One port for each parameter, right after the plug-in's other ports, in the parameters' order. */
void checkPorts(Checks& checks, ProbeHost& host)
{
    const auto ports = host.parameterPorts();
    const auto numPorts = lilv_plugin_get_num_ports(host.getPlugin());
    checks.expect(ports.size() == ExpectedParameters::all.size(),
                  "one input control port for each of the 16 parameters besides the designated ones (" +
                      std::to_string(ports.size()) + ")");

    // The loop stops at the shorter list, so a size mismatch still checks the parameters both
    // lists have.
    for (size_t i = 0; i < ports.size() && i < ExpectedParameters::all.size(); ++i)
    {
        const auto& expected = ExpectedParameters::all[i];
        const auto* port = ports[i];
        const auto range = host.rangeOf(port);
        LilvNode* name = lilv_port_get_name(host.getPlugin(), port);
        // The index check puts the parameters at the end: with 22 ports and 16 parameters, the
        // first parameter must be at index 6. Range and default are compared exactly, which holds
        // only when the Turtle's decimals read back as the same floats, as ParameterTurtle's
        // number writes them.
        checks.expect(lilv_port_get_index(host.getPlugin(), port) == numPorts - ports.size() + i &&
                          textOf(lilv_port_get_symbol(host.getPlugin(), port)) == expected.id &&
                          textOf(name) == expected.name && range.minimum == expected.minimum &&
                          range.maximum == expected.maximum && range.fallback == expected.defaultValue &&
                          kindMatches(host, port, expected.kind),
                      std::string(expected.id) +
                          ": at its place, named, with the parameter's range and default");
        // lilv_port_get_name returns a new node that the caller frees, unlike the symbol.
        lilv_node_free(name);
    }

    for (const auto* port : ports)
    {
        const auto range = host.rangeOf(port);
        // A default outside the range, or any scale point that is fractional or outside it, fails
        // the port.
        bool inside = range.minimum <= range.fallback && range.fallback <= range.maximum;
        for (const auto& [label, value] : scalePointsOf(host, port))
            inside = inside && range.minimum <= value && value <= range.maximum && value == std::round(value);
        checks.expect(inside, textOf(lilv_port_get_symbol(host.getPlugin(), port)) +
                                  ": default and whole scale points within its range");
    }
}

void checkDescriptions(Checks& checks, ProbeHost& host)
{
    struct Expected
    {
        const char* id;
        const char* unit;
        ScalePoints points;
    };
    // A choice, a toggle, two ports with units and one without, each with the scale points it
    // should list; an empty map means none.
    const Expected expected[] = {
        {ParameterIds::lowCutSlope, nullptr, {{"12", 0}, {"24", 1}, {"48", 2}}},
        {ParameterIds::analogEnabled, nullptr, {{"Off", 0}, {"On", 1}}},
        {ParameterIds::lowCutFrequency, LV2_UNITS__hz, {}},
        {ParameterIds::outputLevel, LV2_UNITS__db, {}},
        {ParameterIds::bellQ, nullptr, {}},
    };

    for (const auto& parameter : expected)
    {
        const auto* port = host.portBySymbol(parameter.id);
        checks.expect(port != nullptr && scalePointsOf(host, port) == parameter.points &&
                          textOf(host.find(port, LV2_UNITS__unit)) ==
                              (parameter.unit != nullptr ? parameter.unit : ""),
                      std::string(parameter.id) + ": scale points and unit as the parameter has them");
    }

    const auto* orderPort = host.portBySymbol(ParameterIds::dspOrderSelector);
    const auto order = orderPort != nullptr ? scalePointsOf(host, orderPort) : ScalePoints{};
    // Only the count and the two ends are checked: the first order at index 0 and the last at 5.
    checks.expect(order.size() == 6 && order.count("Comp > EQ > De-esser") == 1 &&
                      order.at("Comp > EQ > De-esser") == 0 && order.count("EQ > Comp > De-esser") == 1 &&
                      order.at("EQ > Comp > De-esser") == 5,
                  "the six orders labelled at their indices");

    const auto* plugin = host.getPlugin();
    const auto* pluginClass = lilv_plugin_class_get_uri(lilv_plugin_get_class(plugin));
    checks.expect(std::string(lilv_node_as_uri(pluginClass)) == LV2_CORE__DynamicsPlugin,
                  "the plug-in is classed as a dynamics plug-in");
    // Fails if the plug-in's data holds any patch:writable statement.
    checks.expect(host.find(lilv_plugin_get_uri(plugin), LV2_PATCH__writable) == nullptr,
                  "no parameter left as a patch:writable property");
}

int runChecks(const std::string& bundle)
{
    Checks checks;
    // The main host, with a maximum block length of 4096, serves the gain, restore, port and
    // description checks. The restore and editor checks also build fresh hosts from the same
    // bundle.
    ProbeHost host(bundle, sampleRate, 4096);
    // Nothing else can run without an instance, so a failure here ends the checks at once.
    if (!checks.expect(host.isInstantiated(),
                       "instantiates with the block length given as an 8-byte atom:Int"))
        return 1;

    checkGain(checks, host);
    // The state saved at -6 dB is reused by the fresh hosts that follow.
    const auto saved = checkRestore(checks, host);
    checkRestoreOverUnmovedPorts(checks, bundle, saved);
    checkEditorWritesBack(checks, bundle, saved);
    checkPorts(checks, host);
    checkDescriptions(checks, host);

    std::cout << (checks.failures == 0 ? "all checks passed\n" : "some checks failed\n");
    return checks.failures == 0 ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: quorlane_lv2_probe <bundle folder>\n";
        return 2;
    }
    // The exit code is 0 when every check passes, 1 when any fails or an exception escapes, and 2
    // for a wrong argument count.
    try
    {
        return runChecks(argv[1]);
    }
    catch (const std::exception& error)
    {
        // An exception, such as a bundle that does not load, counts as a failure and is printed
        // with the check lines on standard output.
        std::cout << "FAIL: " << error.what() << "\n";
        return 1;
    }
}
