/*
 * Tests WellFormedFeatures, which takes a host's null-terminated LV2 feature list and gives back a
 * list whose options are made well formed. Host supplies a URID map, a bounded-block-length
 * feature, and an options array whose min and max block lengths share one type, size and value.
 * The first test checks that 8-byte atom:Int options become 4-byte Ints clamped to the Int range,
 * that other options pass as given, and that the other features keep their addresses. The second
 * checks that lists without a map or without options come back unchanged, and that a null list
 * yields an empty one.
 */
#include "plugin/lv2/WellFormedFeatures.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2_util.h>
#include <lv2/urid/urid.h>

#include "helpers/TestUridMap.h"

#include <gtest/gtest.h>

namespace
{
/** A host's URID map and the features it passes, with one option under test. */
struct Host : TestUridMap
{

    // `wide` and `narrow` hold the same given value as 8 and 4 bytes, and the options point at
    // whichever one matches the declared size.
    int64_t wide = 0;
    int32_t narrow = 0;
    // Only the first two slots are filled; the third stays zeroed, which terminates the options
    // array.
    LV2_Options_Option options[3]{};
    LV2_Feature mapFeature{LV2_URID__map, &map};
    LV2_Feature optionsFeature{LV2_OPTIONS__options, options};
    LV2_Feature bounded{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    // The order is map, bounded block length, options, then the null terminator; the test later
    // checks the first two positions and the terminator by index.
    const LV2_Feature* features[4]{&mapFeature, &bounded, &optionsFeature, nullptr};

    Host(const char* type, uint32_t size, int64_t value)
        : wide(value)
        , narrow((int32_t)value)
    {
        const void* body = size == sizeof(int64_t) ? (const void*)&wide : (const void*)&narrow;
        options[0] = {LV2_OPTIONS_INSTANCE, 0, urid(LV2_BUF_SIZE__minBlockLength), size, urid(type), body};
        options[1] = {LV2_OPTIONS_INSTANCE, 0, urid(LV2_BUF_SIZE__maxBlockLength), size, urid(type), body};
    }
};
} // namespace

TEST(WellFormedFeaturesTest, NarrowsEightByteIntOptionsAndPassesTheRestAsGiven)
{
    struct Case
    {
        const char* what;
        const char* type;
        uint32_t size;
        int64_t given;
        uint32_t expectedSize;
        int64_t expected;
    };
    // The second case gives 2^40, which must come out at the 32-bit maximum. The negative case
    // shows that narrowing keeps the sign.
    const Case cases[] = {
        {"an 8-byte Int, as some hosts give the block length", LV2_ATOM__Int, 8, 4096, 4, 4096},
        {"an 8-byte Int beyond the Int range", LV2_ATOM__Int, 8, int64_t{1} << 40, 4, 2147483647},
        {"an 8-byte negative Int", LV2_ATOM__Int, 8, -5, 4, -5},
        {"a well-formed Int", LV2_ATOM__Int, 4, 512, 4, 512},
        {"a well-formed Long", LV2_ATOM__Long, 8, 8192, 8, 8192},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Host host(c.type, c.size, c.given);
        const WellFormedFeatures repaired(host.features);

        const auto* features = repaired.get();
        // The map and bounded features must be the host's own objects; only the options entry may
        // be replaced.
        EXPECT_EQ(features[0], &host.mapFeature);
        EXPECT_EQ(features[1], &host.bounded);
        EXPECT_EQ(features[3], nullptr);

        const auto* options =
            static_cast<const LV2_Options_Option*>(lv2_features_data(features, LV2_OPTIONS__options));
        ASSERT_NE(options, nullptr);
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(options[i].key, host.options[i].key);
            EXPECT_EQ(options[i].type, host.options[i].type);
            ASSERT_EQ(options[i].size, c.expectedSize);
            // The repaired value is read at the width the repaired size declares, so a size left
            // at 8 would fail the assertion above first.
            const int64_t value = c.expectedSize == 8 ? *static_cast<const int64_t*>(options[i].value)
                                                      : *static_cast<const int32_t*>(options[i].value);
            EXPECT_EQ(value, c.expected);
        }
        EXPECT_EQ(options[2].value, nullptr) << "the array stays terminated";
    }
}

TEST(WellFormedFeaturesTest, LeavesFeaturesWithoutOptionsOrMapUntouched)
{
    Host host(LV2_ATOM__Int, 8, 4096);
    const LV2_Feature* withoutMap[] = {&host.bounded, &host.optionsFeature, nullptr};
    const LV2_Feature* withoutOptions[] = {&host.mapFeature, nullptr};

    // One list lacks the map needed to recognise atom types and the other lacks options; each must
    // come back entry for entry as given.
    for (const auto* given : {&withoutMap[0], &withoutOptions[0]})
    {
        const WellFormedFeatures repaired(given);
        for (int i = 0; given[i] != nullptr; ++i)
            EXPECT_EQ(repaired.get()[i], given[i]);
    }

    // A host may pass no feature list at all, and get() must still return a list that ends at
    // once.
    const WellFormedFeatures none(nullptr);
    EXPECT_EQ(none.get()[0], nullptr);
}
