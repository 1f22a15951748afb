// The LV2 entry points of the plug-in binary. JUCE's wrapper is compiled with its own entry points
// renamed (see cmake/QuorlanePlugin.cmake); these hand out JUCE's descriptors around an instance of
// ours, which makes the host's features well-formed for JUCE and completes its parameter messages.

#include "plugin/lv2/ParameterMessages.h"
#include "plugin/lv2/ProcessorCapture.h"
#include "plugin/lv2/WellFormedFeatures.h"

#include <lv2/core/lv2.h>
#include <lv2/core/lv2_util.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <memory>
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
    std::unique_ptr<ParameterMessages> messages; // none without a processor to read
    uint32_t inputPort, outputPort;
    const LV2_Atom_Sequence* input = nullptr;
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

    auto* instance = new Instance{juceInstance, nullptr, 0, 0};
    const auto* map = static_cast<const LV2_URID_Map*>(lv2_features_data(hostFeatures, LV2_URID__map));
    if (auto* processor = capture.get(); processor != nullptr && map != nullptr)
    {
        instance->messages = std::make_unique<ParameterMessages>(*processor, *map, juceEntry().URI);
        // JUCE's wrapper numbers the audio inputs, then the audio outputs, then its two atom ports.
        instance->inputPort =
            (uint32_t)(processor->getTotalNumInputChannels() + processor->getTotalNumOutputChannels());
        instance->outputPort = instance->inputPort + 1;
    }
    return instance;
}

void connectPort(LV2_Handle handle, uint32_t port, void* data)
{
    auto& instance = ours(handle);
    if (instance.messages != nullptr && port == instance.inputPort)
        instance.input = static_cast<const LV2_Atom_Sequence*>(data);
    if (instance.messages != nullptr && port == instance.outputPort)
        instance.output = static_cast<LV2_Atom_Sequence*>(data);
    juceEntry().connect_port(instance.juceInstance, port, data);
}

void run(LV2_Handle handle, uint32_t numSamples)
{
    auto& instance = ours(handle);
    const bool completes =
        instance.messages != nullptr && instance.input != nullptr && instance.output != nullptr;
    const auto outputBufferSize = completes ? instance.output->atom.size : 0;

    if (completes)
        instance.messages->readRequests(*instance.input);
    juceEntry().run(instance.juceInstance, numSamples);
    if (completes)
        instance.messages->complete(*instance.output, outputBufferSize);
}

void cleanup(LV2_Handle handle)
{
    juceEntry().cleanup(ours(handle).juceInstance);
    delete &ours(handle);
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

/** The editor reaches the plug-in instance through the host's instance-access feature, which then
    carries our instance: JUCE's editor is given JUCE's. */
LV2UI_Handle instantiateUi(const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                           LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                           const LV2_Feature* const* hostFeatures)
{
    std::vector<LV2_Feature> copies;
    for (auto* feature = hostFeatures; feature != nullptr && *feature != nullptr; ++feature)
        copies.push_back(std::strcmp((*feature)->URI, LV2_INSTANCE_ACCESS_URI) == 0 &&
                                 (*feature)->data != nullptr
                             ? LV2_Feature{LV2_INSTANCE_ACCESS_URI, ours((*feature)->data).juceInstance}
                             : **feature);

    std::vector<const LV2_Feature*> features;
    for (auto& copy : copies)
        features.push_back(&copy);
    features.push_back(nullptr);

    const auto* juceUi = quorlane_juce_lv2ui_descriptor(0);
    return juceUi->instantiate(juceUi, pluginUri, bundlePath, write, controller, widget, features.data());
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
        auto result = *quorlane_juce_lv2ui_descriptor(0);
        result.instantiate = instantiateUi;
        return result;
    }();
    return index == 0 ? &descriptor : nullptr;
}
