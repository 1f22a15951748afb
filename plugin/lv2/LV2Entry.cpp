// The LV2 entry point of the plug-in binary. JUCE's wrapper is compiled with its own entry point
// renamed (see cmake/QuorlanePlugin.cmake); this one hands out JUCE's descriptor with an
// instantiate that first makes the host's features well-formed for it.

#include "plugin/lv2/WellFormedFeatures.h"

#include <lv2/core/lv2.h>

extern "C" const LV2_Descriptor* quorlane_juce_lv2_descriptor(uint32_t index);

namespace
{
const LV2_Descriptor* juceDescriptor()
{
    return quorlane_juce_lv2_descriptor(0);
}

LV2_Handle instantiate(const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                       const LV2_Feature* const* hostFeatures)
{
    const WellFormedFeatures features(hostFeatures);
    const auto* juce = juceDescriptor();
    return juce->instantiate(juce, sampleRate, bundlePath, features.get());
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index)
{
    static const LV2_Descriptor descriptor = []
    {
        auto result = *juceDescriptor();
        result.instantiate = instantiate;
        return result;
    }();

    return index == 0 ? &descriptor : nullptr;
}
