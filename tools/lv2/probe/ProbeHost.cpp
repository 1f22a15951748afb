/*
 * Hosts one LV2 bundle through lilv for tests. The constructor fills the block-length option and
 * loads the bundle into a world that otherwise sees only LV2's core bundle. It then instantiates
 * the plug-in and, when that succeeds, connects every control port to an element of `controls` and
 * the atom ports to two sequence buffers before activating it. run connects the audio ports to the
 * caller's buffers on each block. setControl, saveState and restoreState all read or write the
 * same `controls` the plug-in reads, looked up by port symbol. Nodes made through node, find and
 * portBySymbol are collected by own and freed with the world in the destructor, which also removes
 * the temporary folder.
 */
#include "ProbeHost.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace
{
// 64 KiB per atom sequence, held in uint64_t vectors of 8192 elements each, so the buffers are
// 8-byte aligned as LV2 atoms need.
constexpr size_t sequenceBytes = 1 << 16;
// The subject URI the saved state is written under.
constexpr auto stateUri = "urn:quorlane:probe:state";
} // namespace

// The features point into `urids` and `options`, which is why copying the host is deleted.
ProbeHost::ProbeHost(const std::string& bundlePath, double sampleRate, int64_t maxBlockLengthToGive)
    : maxBlockLength(maxBlockLengthToGive)
    , mapFeature{LV2_URID__map, &urids.mapFeatureData}
    , unmapFeature{LV2_URID__unmap, &urids.unmapFeatureData}
    , optionsFeature{LV2_OPTIONS__options, options}
    , boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr}
    , features{&mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr}
    , inputSequence(sequenceBytes / sizeof(uint64_t))
    , outputSequence(sequenceBytes / sizeof(uint64_t))
{
    // The block length goes in as an atom:Int of sizeof(int64_t), 8 bytes, pointing at
    // `maxBlockLength`. options[1] stays zeroed and ends the list. This must be filled before
    // instantiation, when the plug-in reads its options.
    options[0] = {LV2_OPTIONS_INSTANCE,
                  0,
                  urids.map(LV2_BUF_SIZE__maxBlockLength),
                  sizeof(int64_t),
                  urids.map(LV2_ATOM__Int),
                  &maxBlockLength};

    loadPlugin(bundlePath);
    instance = lilv_plugin_instantiate(plugin, sampleRate, features);
    // A failed instantiation leaves the host built but unconnected: isInstantiated reports it, and
    // the port vectors stay empty.
    if (instance == nullptr)
        return;

    connectPorts();
    lilv_instance_activate(instance);
}

ProbeHost::~ProbeHost()
{
    if (instance != nullptr)
    {
        // The instance is deactivated before it is freed, matching the activate in the
        // constructor. The owned nodes are freed while their world still exists.
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
    for (auto* owned : nodes)
        lilv_node_free(owned);
    lilv_world_free(world);
    if (!coreFolder.empty())
        std::filesystem::remove_all(coreFolder);
}

void ProbeHost::loadPlugin(const std::string& bundlePath)
{
    world = lilv_world_new();
    loadLv2Core();

    // realpath makes the path absolute for a file URI. The trailing slash marks the URI as a
    // folder, as lilv needs for a bundle.
    char* absolute = realpath(bundlePath.c_str(), nullptr);
    if (absolute == nullptr)
        throw std::runtime_error("no bundle at " + bundlePath);
    const auto* bundle = own(lilv_new_file_uri(world, nullptr, (std::string(absolute) + "/").c_str()));
    free(absolute);
    lilv_world_load_bundle(world, bundle);

    const auto* plugins = lilv_world_get_all_plugins(world);
    // The world holds only the core bundle and this one, so anything other than one plug-in
    // throws.
    if (lilv_plugins_size(plugins) != 1)
        throw std::runtime_error("the bundle should hold exactly one plug-in");
    plugin = lilv_plugins_get(plugins, lilv_plugins_begin(plugins));
    // Loads the files the bundle links to the plug-in, so its full description, ports included, is
    // read.
    lilv_world_load_resource(world, lilv_plugin_get_uri(plugin));
}

// The plug-in classes are described in LV2's core bundle. The world searches a folder that holds only
// that bundle, so an installed copy of the plug-in never stands in for the one under test.
void ProbeHost::loadLv2Core()
{
    // mkdtemp replaces the six X's with a unique name and creates the folder.
    char folderTemplate[] = "/tmp/quorlane-lv2-probe-XXXXXX";
    if (mkdtemp(folderTemplate) == nullptr)
        throw std::runtime_error("no temporary folder for the LV2 core bundle");
    coreFolder = folderTemplate;

    // The first of these folders that has a core.lv2 manifest is linked into the temporary folder.
    // When none has one, the world loads no core bundle.
    for (const char* folder : {"/usr/lib/lv2", "/usr/local/lib/lv2", "/usr/lib/x86_64-linux-gnu/lv2"})
    {
        const auto core = std::filesystem::path(folder) / "core.lv2";
        if (std::filesystem::exists(core / "manifest.ttl"))
        {
            std::filesystem::create_directory_symlink(core, coreFolder / "core.lv2");
            break;
        }
    }
    // LV2_PATH is only the temporary folder, so load_all reads the core bundle and no installed
    // plug-ins; the bundle under test is loaded by its own path.
    lilv_world_set_option(world, LILV_OPTION_LV2_PATH, own(lilv_new_string(world, coreFolder.c_str())));
    lilv_world_load_all(world);
}

void ProbeHost::connectPorts()
{
    const auto* audio = node(LV2_CORE__AudioPort);
    const auto* control = node(LV2_CORE__ControlPort);
    const auto* atom = node(LV2_ATOM__AtomPort);
    const auto* input = node(LV2_CORE__InputPort);

    const auto numPorts = lilv_plugin_get_num_ports(plugin);
    minimums.resize(numPorts);
    maximums.resize(numPorts);
    defaults.resize(numPorts);
    lilv_plugin_get_port_ranges_float(plugin, minimums.data(), maximums.data(), defaults.data());
    // Every control port, input or output, gets its own element of `controls`, starting at its
    // default. The plug-in keeps these addresses, so `controls` must not be resized after this.
    controls = defaults;

    for (uint32_t index = 0; index < numPorts; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index(plugin, index);
        const bool isInput = lilv_port_is_a(plugin, port, input);
        // Audio ports are listed by direction in index order. For atom ports only an index is
        // kept, so a later port of the same direction replaces an earlier one.
        if (lilv_port_is_a(plugin, port, audio))
            (isInput ? audioInputs : audioOutputs).push_back(index);
        else if (lilv_port_is_a(plugin, port, atom))
            (isInput ? atomInput : atomOutput) = index;
        else if (lilv_port_is_a(plugin, port, control))
            lilv_instance_connect_port(instance, index, &controls[index]);
    }

    lilv_instance_connect_port(instance, atomInput, inputSequence.data());
    lilv_instance_connect_port(instance, atomOutput, outputSequence.data());
}

std::vector<const LilvPort*> ProbeHost::parameterPorts()
{
    std::vector<const LilvPort*> ports;
    for (uint32_t index = 0; index < lilv_plugin_get_num_ports(plugin); ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index(plugin, index);
        // Each call of node and find adds nodes to `nodes`, so every lookup here grows that list
        // until the host is destroyed.
        if (lilv_port_is_a(plugin, port, node(LV2_CORE__ControlPort)) &&
            lilv_port_is_a(plugin, port, node(LV2_CORE__InputPort)) &&
            find(port, LV2_CORE__designation) == nullptr)
            ports.push_back(port);
    }
    return ports;
}

ProbeHost::Range ProbeHost::rangeOf(const LilvPort* port) const
{
    const auto index = lilv_port_get_index(plugin, port);
    // Indexes the ranges read in connectPorts, so it needs a host whose instantiation succeeded.
    return {minimums[index], maximums[index], defaults[index]};
}

const LilvNode* ProbeHost::find(const LilvNode* subject, const char* predicate)
{
    auto* found = lilv_world_get(world, subject, node(predicate), nullptr);
    // lilv returns a new node, and own keeps it so the destructor frees it.
    return found != nullptr ? own(found) : nullptr;
}

const LilvNode* ProbeHost::find(const LilvPort* port, const char* predicate)
{
    auto* found = lilv_port_get(plugin, port, node(predicate));
    return found != nullptr ? own(found) : nullptr;
}

const LilvPort* ProbeHost::portBySymbol(const std::string& symbol)
{
    return lilv_plugin_get_port_by_symbol(plugin, own(lilv_new_string(world, symbol.c_str())));
}

uint32_t ProbeHost::controlIndex(const std::string& symbol)
{
    const auto* port = portBySymbol(symbol);
    // Output control ports pass this check too. A missing symbol or a non-control port throws.
    if (port == nullptr || !lilv_port_is_a(plugin, port, node(LV2_CORE__ControlPort)))
        throw std::runtime_error("no control port " + symbol);
    return lilv_port_get_index(plugin, port);
}

void ProbeHost::setControl(const std::string& symbol, float value)
{
    controls[controlIndex(symbol)] = value;
}

void ProbeHost::run(std::vector<std::vector<float>>& audio)
{
    // The length of channel 0 sets the block length, and `audio` needs at least as many vectors as
    // the plug-in has audio ports on either side.
    const auto numSamples = (uint32_t)audio[0].size();
    // The ports are connected again on each call because the caller's buffers can move between
    // calls. Inputs and outputs share the same vectors, so processing happens in place.
    for (size_t channel = 0; channel < audioInputs.size(); ++channel)
        lilv_instance_connect_port(instance, audioInputs[channel], audio[channel].data());
    for (size_t channel = 0; channel < audioOutputs.size(); ++channel)
        lilv_instance_connect_port(instance, audioOutputs[channel], audio[channel].data());

    auto* input = reinterpret_cast<LV2_Atom_Sequence*>(inputSequence.data());
    *input = {{sizeof(LV2_Atom_Sequence_Body), urids.map(LV2_ATOM__Sequence)}, {0, 0}};
    auto* output = reinterpret_cast<LV2_Atom_Sequence*>(outputSequence.data());
    // The output gets its free space as a Chunk: 65536 minus the 8-byte atom header, 65528 bytes,
    // which the plug-in overwrites with its own sequence.
    output->atom = {(uint32_t)(sequenceBytes - sizeof(LV2_Atom)), urids.map(LV2_ATOM__Chunk)};

    lilv_instance_run(instance, numSamples);
}

std::string ProbeHost::saveState()
{
    // lilv asks this for a port's value by symbol, and it answers with the float in `controls`, 4
    // bytes typed atom:Float.
    const auto portValue = [](const char* symbol, void* self, uint32_t* size, uint32_t* type) -> const void*
    {
        auto& host = *static_cast<ProbeHost*>(self);
        *size = sizeof(float);
        *type = host.urids.map(LV2_ATOM__Float);
        return &host.controls[host.controlIndex(symbol)];
    };
    auto* state = lilv_state_new_from_instance(plugin, instance, &urids.mapFeatureData, nullptr, nullptr,
                                               nullptr, nullptr, portValue, this,
                                               LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features);
    char* turtle =
        lilv_state_to_string(world, &urids.mapFeatureData, &urids.unmapFeatureData, state, stateUri, nullptr);
    // An empty string when lilv produces no text.
    std::string saved = turtle != nullptr ? turtle : "";
    lilv_free(turtle);
    lilv_state_free(state);
    return saved;
}

void ProbeHost::restoreState(const std::string& saved, bool withPortValues)
{
    // Takes only 4-byte atom:Float values and writes them into `controls`, where the connected
    // ports read them.
    const auto setPort = [](const char* symbol, void* self, const void* value, uint32_t size, uint32_t type)
    {
        auto& host = *static_cast<ProbeHost*>(self);
        if (size == sizeof(float) && type == host.urids.map(LV2_ATOM__Float))
            host.controls[host.controlIndex(symbol)] = *static_cast<const float*>(value);
    };
    auto* state = lilv_state_new_from_string(world, &urids.mapFeatureData, saved.c_str());
    if (state == nullptr)
        throw std::runtime_error("the saved state does not load");
    // The unary plus turns the capture-less lambda into a function pointer, so both branches share
    // a type. Without port values, lilv restores the plug-in's own state and the ports keep their
    // current values.
    lilv_state_restore(state, instance, withPortValues ? +setPort : nullptr, this, 0, features);
    lilv_state_free(state);
}

const LilvNode* ProbeHost::node(const std::string& uri)
{
    // Makes a new node on every call, even for a URI asked for before.
    return own(lilv_new_uri(world, uri.c_str()));
}

const LilvNode* ProbeHost::own(LilvNode* created)
{
    nodes.push_back(created);
    return created;
}
