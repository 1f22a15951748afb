#pragma once

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>

#include <cstdint>
#include <vector>

/**
    A host's instantiation features with its options array made well-formed for JUCE's LV2 wrapper,
    which reads a numeric option only when its size matches its type. Some hosts give an atom:Int
    option (the maximum block length, say) in 8 bytes; such an option is handed on as a 4-byte Int
    holding the same value, clamped to the Int range. Everything else is passed through as given.
*/
class WellFormedFeatures
{
public:
    explicit WellFormedFeatures(const LV2_Feature* const* hostFeatures);

    WellFormedFeatures(const WellFormedFeatures&) = delete;
    WellFormedFeatures& operator=(const WellFormedFeatures&) = delete;

    /** The null-terminated feature array to pass on; valid while this object lives. */
    const LV2_Feature* const* get() const { return features.data(); }

private:
    void repairOptions(const LV2_Options_Option* hostOptions, uint32_t intType);

    std::vector<const LV2_Feature*> features;
    std::vector<LV2_Options_Option> options;
    std::vector<int32_t> narrowedValues;
    LV2_Feature optionsFeature{};
};
