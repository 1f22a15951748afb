#include "ProbeHost.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace
{
constexpr size_t sequenceBytes = 1 << 16;
}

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
    options[0] = {LV2_OPTIONS_INSTANCE,
                  0,
                  urids.map(LV2_BUF_SIZE__maxBlockLength),
                  sizeof(int64_t),
                  urids.map(LV2_ATOM__Int),
                  &maxBlockLength};

    loadPlugin(bundlePath);
    instance = lilv_plugin_instantiate(plugin, sampleRate, features);
    if (instance == nullptr)
        return;

    connectPorts();
    lilv_instance_activate(instance);
}

ProbeHost::~ProbeHost()
{
    if (state != nullptr)
        lilv_state_free(state);
    if (instance != nullptr)
    {
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
    for (auto* query : queries)
        lilv_nodes_free(query);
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

    char* absolute = realpath(bundlePath.c_str(), nullptr);
    if (absolute == nullptr)
        throw std::runtime_error("no bundle at " + bundlePath);
    const auto* bundle = own(lilv_new_file_uri(world, nullptr, (std::string(absolute) + "/").c_str()));
    free(absolute);
    lilv_world_load_bundle(world, bundle);

    const auto* plugins = lilv_world_get_all_plugins(world);
    if (lilv_plugins_size(plugins) != 1)
        throw std::runtime_error("the bundle should hold exactly one plug-in");
    plugin = lilv_plugins_get(plugins, lilv_plugins_begin(plugins));
    lilv_world_load_resource(world, lilv_plugin_get_uri(plugin));
}

// The plug-in classes are described in LV2's core bundle. The world searches a folder that holds only
// that bundle, so an installed copy of the plug-in never stands in for the one under test.
void ProbeHost::loadLv2Core()
{
    char folderTemplate[] = "/tmp/quorlane-lv2-probe-XXXXXX";
    if (mkdtemp(folderTemplate) == nullptr)
        throw std::runtime_error("no temporary folder for the LV2 core bundle");
    coreFolder = folderTemplate;

    for (const char* folder : {"/usr/lib/lv2", "/usr/local/lib/lv2", "/usr/lib/x86_64-linux-gnu/lv2"})
    {
        const auto core = std::filesystem::path(folder) / "core.lv2";
        if (std::filesystem::exists(core / "manifest.ttl"))
        {
            std::filesystem::create_directory_symlink(core, coreFolder / "core.lv2");
            break;
        }
    }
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
    controls.resize(numPorts);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, controls.data());

    for (uint32_t index = 0; index < numPorts; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index(plugin, index);
        const bool isInput = lilv_port_is_a(plugin, port, input);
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

std::vector<std::string> ProbeHost::parameterUris() const
{
    std::vector<std::string> uris;
    auto* writable = lilv_world_find_nodes(world, lilv_plugin_get_uri(plugin),
                                           const_cast<ProbeHost*>(this)->node(LV2_PATCH__writable), nullptr);
    LILV_FOREACH(nodes, it, writable)
    uris.push_back(lilv_node_as_uri(lilv_nodes_get(writable, it)));
    lilv_nodes_free(writable);
    return uris;
}

const LilvNode* ProbeHost::find(const std::string& subject, const char* predicate)
{
    return find(node(subject), predicate);
}

const LilvNode* ProbeHost::find(const LilvNode* subject, const char* predicate)
{
    auto* found = lilv_world_get(world, subject, node(predicate), nullptr);
    return found != nullptr ? own(found) : nullptr;
}

std::vector<const LilvNode*> ProbeHost::findAll(const std::string& subject, const char* predicate)
{
    auto* found = lilv_world_find_nodes(world, node(subject), node(predicate), nullptr);
    queries.push_back(found);
    std::vector<const LilvNode*> result;
    LILV_FOREACH(nodes, it, found)
    result.push_back(lilv_nodes_get(found, it));
    return result;
}

ProbeHost::Values ProbeHost::run(std::vector<std::vector<float>>& audio, const Values& changes)
{
    const auto numSamples = (uint32_t)audio[0].size();
    for (size_t channel = 0; channel < audioInputs.size(); ++channel)
        lilv_instance_connect_port(instance, audioInputs[channel], audio[channel].data());
    for (size_t channel = 0; channel < audioOutputs.size(); ++channel)
        lilv_instance_connect_port(instance, audioOutputs[channel], audio[channel].data());

    writeChanges(changes);
    auto* output = reinterpret_cast<LV2_Atom_Sequence*>(outputSequence.data());
    output->atom = {(uint32_t)(sequenceBytes - sizeof(LV2_Atom)), urids.map(LV2_ATOM__Chunk)};

    lilv_instance_run(instance, numSamples);
    return readPublished();
}

void ProbeHost::writeChanges(const Values& changes)
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &urids.mapFeatureData);
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(inputSequence.data()), sequenceBytes);

    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    for (const auto& [uri, value] : changes)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_object(&forge, &object, 0, urids.map(LV2_PATCH__Set));
        lv2_atom_forge_key(&forge, urids.map(LV2_PATCH__property));
        lv2_atom_forge_urid(&forge, urids.map(uri.c_str()));
        lv2_atom_forge_key(&forge, urids.map(LV2_PATCH__value));
        lv2_atom_forge_float(&forge, value);
        lv2_atom_forge_pop(&forge, &object);
    }
    for (const auto& uri : requests)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time(&forge, 0);
        lv2_atom_forge_object(&forge, &object, 0, urids.map(LV2_PATCH__Get));
        if (!uri.empty())
        {
            lv2_atom_forge_key(&forge, urids.map(LV2_PATCH__property));
            lv2_atom_forge_urid(&forge, urids.map(uri.c_str()));
        }
        lv2_atom_forge_pop(&forge, &object);
    }
    requests.clear();
    lv2_atom_forge_pop(&forge, &sequence);
}

void ProbeHost::requestValues(const std::string& uri)
{
    requests.push_back(uri);
}

ProbeHost::Values ProbeHost::readPublished()
{
    Values published;
    types.clear();
    const auto* output = reinterpret_cast<const LV2_Atom_Sequence*>(outputSequence.data());
    LV2_ATOM_SEQUENCE_FOREACH(output, event)
    {
        const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
        if (event->body.type != urids.map(LV2_ATOM__Object) ||
            object->body.otype != urids.map(LV2_PATCH__Set))
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get(object, urids.map(LV2_PATCH__property), &property, urids.map(LV2_PATCH__value),
                            &value, 0);
        if (property == nullptr || property->type != urids.map(LV2_ATOM__URID) || value == nullptr)
            continue;

        const std::string uri = urids.unmap(reinterpret_cast<const LV2_Atom_URID*>(property)->body);
        types[uri] = urids.unmap(value->type);
        if (value->type == urids.map(LV2_ATOM__Float))
            published[uri] = reinterpret_cast<const LV2_Atom_Float*>(value)->body;
        else if (value->type == urids.map(LV2_ATOM__Int) || value->type == urids.map(LV2_ATOM__Bool))
            published[uri] = (float)reinterpret_cast<const LV2_Atom_Int*>(value)->body;
    }
    return published;
}

void ProbeHost::saveState()
{
    if (state != nullptr)
        lilv_state_free(state);
    const auto noPortValue = [](const char*, void*, uint32_t*, uint32_t*) -> const void* { return nullptr; };
    state = lilv_state_new_from_instance(plugin, instance, &urids.mapFeatureData, nullptr, nullptr, nullptr,
                                         nullptr, noPortValue, nullptr,
                                         LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features);
}

void ProbeHost::restoreState()
{
    if (state != nullptr)
        lilv_state_restore(state, instance, nullptr, nullptr, 0, features);
}

const LilvNode* ProbeHost::node(const std::string& uri)
{
    return own(lilv_new_uri(world, uri.c_str()));
}

const LilvNode* ProbeHost::own(LilvNode* created)
{
    nodes.push_back(created);
    return created;
}
