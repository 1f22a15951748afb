/*
 * Copies the host's null-terminated feature array and, when both the URID map and options are
 * present, rebuilds the options array with each 8-byte atom:Int narrowed to 4 bytes. The copy's
 * options entry then points at the rebuilt array, which lives in this object.
 */
#include "plugin/lv2/WellFormedFeatures.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2_util.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
const LV2_Feature* findFeature(const LV2_Feature* const* features, const char* uri)
{
    // A null array simply yields nullptr.
    for (auto* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp((*feature)->URI, uri) == 0)
            return *feature;
    return nullptr;
}

bool isWideInt(const LV2_Options_Option& option, uint32_t intType)
{
    return option.type == intType && option.size == sizeof(int64_t) && option.value != nullptr;
}

int32_t narrowed(const void* wideValue)
{
    int64_t value = 0;
    std::memcpy(&value, wideValue, sizeof value);
    constexpr auto lowest = (int64_t)std::numeric_limits<int32_t>::min();
    constexpr auto highest = (int64_t)std::numeric_limits<int32_t>::max();
    // Out-of-range values clamp: 5000000000 becomes 2147483647.
    return (int32_t)std::clamp(value, lowest, highest);
}
} // namespace

WellFormedFeatures::WellFormedFeatures(const LV2_Feature* const* hostFeatures)
{
    for (auto* feature = hostFeatures; feature != nullptr && *feature != nullptr; ++feature)
        features.push_back(*feature);
    // The trailing nullptr keeps the copy null-terminated.
    features.push_back(nullptr);

    const auto* uridMap = static_cast<const LV2_URID_Map*>(lv2_features_data(hostFeatures, LV2_URID__map));
    const auto* hostOptions = findFeature(hostFeatures, LV2_OPTIONS__options);

    // Without a map or options, the copy is the host's array unchanged.
    if (uridMap == nullptr || hostOptions == nullptr || hostOptions->data == nullptr)
        return;

    repairOptions(static_cast<const LV2_Options_Option*>(hostOptions->data),
                  uridMap->map(uridMap->handle, LV2_ATOM__Int));

    optionsFeature = {LV2_OPTIONS__options, options.data()};
    // Only the options entry is swapped; every other feature pointer stays the host's.
    std::replace(features.begin(), features.end(), hostOptions, (const LV2_Feature*)&optionsFeature);
}

void WellFormedFeatures::repairOptions(const LV2_Options_Option* hostOptions, uint32_t intType)
{
    // The options array ends at the first entry whose value is null.
    for (auto* option = hostOptions; option->value != nullptr; ++option)
    {
        options.push_back(*option);
        if (isWideInt(*option, intType))
            narrowedValues.push_back(narrowed(option->value));
    }
    // A zeroed entry terminates the copy.
    options.push_back({});

    // Pointers into narrowedValues are taken once it has stopped growing.
    auto narrowedValue = narrowedValues.begin();
    for (auto& option : options)
        if (isWideInt(option, intType))
        {
            option.size = sizeof(int32_t);
            option.value = &*narrowedValue++;
        }
}
