// The LV2 entry points of the plug-in binary. JUCE's wrapper is compiled with its own entry points
// renamed (see cmake/QuorlanePlugin.cmake); these hand out JUCE's descriptors around an instance of
// ours, which makes the host's features well-formed for JUCE and gives the parameters control ports.

#include "plugin/lv2/ParameterPorts.h"
#include "plugin/lv2/PatchSetFilter.h"
#include "plugin/lv2/ProcessorCapture.h"
#include "plugin/lv2/WellFormedFeatures.h"

#include <lv2/core/lv2.h>
#include <lv2/core/lv2_util.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

extern "C" const LV2_Descriptor* quorlane_juce_lv2_descriptor(uint32_t index);
extern "C" const LV2UI_Descriptor* quorlane_juce_lv2ui_descriptor(uint32_t index);

namespace
{
const LV2_Descriptor& juceEntry()
{
    return *quorlane_juce_lv2_descriptor(0);
}

struct Instance
{
    LV2_Handle juceInstance;
    // None without a processor to read, and the ports ignored then.
    std::unique_ptr<ParameterPorts> ports;
    std::unique_ptr<PatchSetFilter> filter;
    uint32_t outputPort = 0;
    LV2_Atom_Sequence* output = nullptr;
};

Instance& ours(LV2_Handle handle)
{
    return *static_cast<Instance*>(handle);
}

LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                       const LV2_Feature* const* hostFeatures)
{
    const WellFormedFeatures features(hostFeatures);
    const ProcessorCapture capture;
    auto* juceInstance = juceEntry().instantiate(&juceEntry(), sampleRate, bundlePath, features.get());
    if (juceInstance == nullptr)
        return nullptr;

    auto* instance = new Instance{juceInstance, nullptr, nullptr};
    const auto* map = static_cast<const LV2_URID_Map*>(lv2_features_data(hostFeatures, LV2_URID__map));
    if (auto* processor = capture.get(); processor != nullptr && map != nullptr)
    {
        // JUCE's wrapper numbers the audio inputs, then the audio outputs, then its atom input and
        // output, latency, free-wheeling and enabled ports; the bundle describes the parameters' ports
        // after those.
        const auto audioPorts =
            (uint32_t)(processor->getTotalNumInputChannels() + processor->getTotalNumOutputChannels());
        instance->outputPort = audioPorts + 1;
        instance->ports = std::make_unique<ParameterPorts>(*processor, audioPorts + 5);
        instance->filter = std::make_unique<PatchSetFilter>(*map);
    }
    return instance;
}

void connectPort(LV2_Handle handle, uint32_t port, void* data)
{
    auto& instance = ours(handle);
    if (instance.ports != nullptr && instance.ports->connect(port, data))
        return;
    if (instance.ports != nullptr && port == instance.outputPort)
        instance.output = static_cast<LV2_Atom_Sequence*>(data);
    juceEntry().connect_port(instance.juceInstance, port, data);
}

void run(LV2_Handle handle, uint32_t numSamples)
{
    auto& instance = ours(handle);
    if (instance.ports != nullptr)
        instance.ports->update();
    juceEntry().run(instance.juceInstance, numSamples);
    if (instance.filter != nullptr && instance.output != nullptr)
        instance.filter->removeFrom(*instance.output);
}

void cleanup(LV2_Handle handle)
{
    auto* instance = &ours(handle);
    instance->ports.reset(); // it listens to the processor that JUCE's cleanup deletes
    juceEntry().cleanup(instance->juceInstance);
    delete instance;
}

const LV2_State_Interface& juceState()
{
    return *static_cast<const LV2_State_Interface*>(juceEntry().extension_data(LV2_STATE__interface));
}

const LV2_State_Interface stateInterface{
    [](LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t flags,
       const LV2_Feature* const* features)
    { return juceState().save(ours(handle).juceInstance, store, state, flags, features); },
    [](LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t flags,
       const LV2_Feature* const* features)
    { return juceState().restore(ours(handle).juceInstance, retrieve, state, flags, features); }};

const void* extensionData(const char* uri)
{
    if (std::strcmp(uri, LV2_STATE__interface) == 0)
        return &stateInterface;
    return juceEntry().extension_data(uri);
}

const LV2UI_Descriptor& juceUi()
{
    return *quorlane_juce_lv2ui_descriptor(0);
}

/** An open editor's way to the host's ports, to which it writes the values the plug-in offers. JUCE's
    editor talks to the processor directly, so without this the host would not learn of its changes. */
struct EditorLink
{
    ParameterPorts* ports;
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
};

std::mutex editorLinksLock;

std::map<LV2UI_Handle, EditorLink>& editorLinks()
{
    static std::map<LV2UI_Handle, EditorLink> links;
    return links;
}

/** The editor reaches the plug-in instance through the host's instance-access feature, which then
    carries our instance: JUCE's editor is given JUCE's. */
LV2UI_Handle instantiateUi(const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                           LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                           const LV2_Feature* const* hostFeatures)
{
    auto* instance = static_cast<Instance*>(lv2_features_data(hostFeatures, LV2_INSTANCE_ACCESS_URI));
    std::vector<LV2_Feature> copies;
    for (auto* feature = hostFeatures; feature != nullptr && *feature != nullptr; ++feature)
        copies.push_back(std::strcmp((*feature)->URI, LV2_INSTANCE_ACCESS_URI) == 0 && instance != nullptr
                             ? LV2_Feature{LV2_INSTANCE_ACCESS_URI, instance->juceInstance}
                             : **feature);

    std::vector<const LV2_Feature*> features;
    for (auto& copy : copies)
        features.push_back(&copy);
    features.push_back(nullptr);

    auto* ui =
        juceUi().instantiate(&juceUi(), pluginUri, bundlePath, write, controller, widget, features.data());
    if (ui != nullptr && instance != nullptr && instance->ports != nullptr && write != nullptr)
    {
        instance->ports->offerAllToHost();
        const std::scoped_lock lock(editorLinksLock);
        editorLinks()[ui] = {instance->ports.get(), write, controller};
    }
    return ui;
}

void cleanupUi(LV2UI_Handle ui)
{
    {
        const std::scoped_lock lock(editorLinksLock);
        editorLinks().erase(ui);
    }
    juceUi().cleanup(ui);
}

/** The host calls this regularly on the editor's thread, the thread that may write to its ports. */
int idleUi(LV2UI_Handle ui)
{
    const auto* juceIdle =
        static_cast<const LV2UI_Idle_Interface*>(juceUi().extension_data(LV2_UI__idleInterface));
    const int result = juceIdle != nullptr ? juceIdle->idle(ui) : 0;

    std::optional<EditorLink> link;
    {
        const std::scoped_lock lock(editorLinksLock);
        if (const auto found = editorLinks().find(ui); found != editorLinks().end())
            link = found->second;
    }
    if (link.has_value())
        link->ports->takeOffers([&link](uint32_t port, float value)
                                { link->write(link->controller, port, sizeof(float), 0, &value); });
    return result;
}

const LV2UI_Idle_Interface idleInterface{idleUi};

const void* uiExtensionData(const char* uri)
{
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0)
        return &idleInterface;
    return juceUi().extension_data(uri);
}
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    static const LV2_Descriptor descriptor{
        juceEntry().URI,
        instantiate,
        connectPort,
        [](LV2_Handle handle) { juceEntry().activate(ours(handle).juceInstance); },
        run,
        [](LV2_Handle handle) { juceEntry().deactivate(ours(handle).juceInstance); },
        cleanup,
        extensionData,
    };
    return index == 0 ? &descriptor : nullptr;
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    static const LV2UI_Descriptor descriptor = []
    {
        auto result = juceUi();
        result.instantiate = instantiateUi;
        result.cleanup = cleanupUi;
        result.extension_data = uiExtensionData;
        return result;
    }();
    return index == 0 ? &descriptor : nullptr;
}
