/*
 * Checks that StylesStore, once filled from Stylesheet's built-in tables, holds exactly the
 * expected colours and numbers, and that a key missing from a table reads as zero. It also checks
 * that fill rejects keys beyond its arrays with std::out_of_range and replaces everything rather
 * than merging. filledStore, a fresh store after fillFromStylesheet, is the starting point for
 * most tests.
 */
#include "editor/StylesStore.h"
#include "editor/Stylesheet.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
// Indexed by ColorIds value, so the order must follow the enum.
const juce::uint32 expectedColours[StylesStore::numColours] = {
    0xFF000000, 0xFF000000, 0xFF6E4D4D, 0xFF817B9B, 0xFFFFFFFF,
    0xFF4E4A60, 0xFFC4B0CC, 0xFF303030, 0xFFC4B0CC, 0xFF000000,
};

// Fifteen entries against the fourteen in the number table; the one key the table leaves out,
// reserved8, reads as one of the zeros here.
const float expectedNumbers[StylesStore::numNumbers] = {0.5f, 2500, 400, 600, 550, 40, 32, 16,
                                                        0,    24,   0,   28,  32,  1,  15};

StylesStore filledStore()
{
    StylesStore store;
    store.fillFromStylesheet();
    return store;
}
} // namespace

TEST(StylesStoreTest, HoldsEveryValueOfTheBuiltInTables)
{
    const auto store = filledStore();

    for (int key = 0; key < (int)StylesStore::numColours; ++key)
        EXPECT_EQ(store.getColour((StylesStore::ColorIds)key).getARGB(), expectedColours[key])
            << "colour " << key;

    for (int key = 0; key < (int)StylesStore::numNumbers; ++key)
        EXPECT_EQ(store.getNumber((StylesStore::NumberIds)key), expectedNumbers[key]) << "number " << key;
}

TEST(StylesStoreTest, NumberTableLeavesOnlyReserved8Out)
{
    EXPECT_EQ(Stylesheet::styleColours.size(), 10u);
    EXPECT_EQ(Stylesheet::styleNumbers.size(), 14u);
    EXPECT_EQ(Stylesheet::styleNumbers.count(StylesStore::reserved8), 0u);
    EXPECT_EQ(filledStore().getNumber(StylesStore::reserved8), 0.0f);
}

TEST(StylesStoreTest, LookAndFeelOverridesMakeTextFieldsTransparent)
{
    const std::map<int, juce::uint32> expected{
        {0x1000200, 0x00000000}, {0x1000202, 0x00000000}, {0x1000205, 0x00000000}, {0x1000206, 0x00000000},
        {0x1000207, 0x00000000}, {0x1004000, 0x604E4A60}, {0x1004001, 0xA0817B9B},
    };

    EXPECT_EQ(Stylesheet::lookAndFeel, expected);
}

TEST(StylesStoreTest, FillingWithAKeyOutsideTheArraysThrows)
{
    StylesStore store;

    // Keys 10 and 15 lie just past the entries of the expected arrays, so fill must reject them
    // instead of writing out of bounds.
    EXPECT_THROW(store.fill({{(StylesStore::ColorIds)10, 0xFF123456}}, {}), std::out_of_range);
    EXPECT_THROW(store.fill({}, {{(StylesStore::NumberIds)15, 1.0f}}), std::out_of_range);
    // meterBackground and reserved14 are in range, so the same call with them must succeed.
    EXPECT_NO_THROW(
        store.fill({{StylesStore::meterBackground, 0xFF123456}}, {{StylesStore::reserved14, 1.0f}}));
}

TEST(StylesStoreTest, FillingZeroesWhatTheTablesLeaveOut)
{
    auto store = filledStore();
    // fill does not merge with earlier contents: keys it is not given become zero, as defaultText
    // and editorWidth show.
    store.fill({{StylesStore::outline, 0xFF010203}}, {{StylesStore::uiScale, 2.0f}});

    EXPECT_EQ(store.getColour(StylesStore::outline).getARGB(), 0xFF010203u);
    EXPECT_EQ(store.getColour(StylesStore::defaultText).getARGB(), 0u);
    EXPECT_EQ(store.getNumber(StylesStore::uiScale), 2.0f);
    EXPECT_EQ(store.getNumber(StylesStore::editorWidth), 0.0f);
}
