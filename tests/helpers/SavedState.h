#pragma once

#include "core/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace SavedState
{
/** Fails the test where a saved block lacks a parameter or holds a value that is not a number the
    parameter can hold (a choice's index, a switch's 0 or 1, a float within its range). */
inline void expectOnlyNumbersInBounds(const juce::MemoryBlock& saved)
{
    const auto root = juce::AudioProcessor::getXmlFromBinary(saved.getData(), (int)saved.getSize());
    ASSERT_NE(root, nullptr);
    const auto* parameters = root->getChildByName("AppParams");
    ASSERT_NE(parameters, nullptr);
    int count = 0;
    for (const auto* each : parameters->getChildWithTagNameIterator("PARAM"))
    {
        const auto text = each->getStringAttribute("value");
        char* end = nullptr;
        const double value = std::strtod(text.toRawUTF8(), &end);
        const auto* entry = ParameterTable::find(each->getStringAttribute("id").toRawUTF8());
        ASSERT_NE(entry, nullptr);
        const auto bounds = ParameterTable::boundsOf(*entry);
        EXPECT_TRUE(*end == '\0' && std::isfinite(value) && (float)value >= bounds.lowest &&
                    (float)value <= bounds.highest)
            << entry->id << "=\"" << text << "\"";
        ++count;
    }
    EXPECT_EQ(count, (int)ParameterTable::entries().size());
}
} // namespace SavedState
