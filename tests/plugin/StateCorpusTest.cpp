#include "helpers/StateFuzzCase.h"

#include <gtest/gtest.h>

// The saved-state fuzzer's seed corpus, replayed through the fuzzer's own checks: valid states and
// the damaged ones that once crashed, hung or poisoned the parameters.
TEST(StateCorpusTest, EveryCorpusInputPassesTheFuzzerChecks)
{
    const juce::File corpus(QUORLANE_STATE_CORPUS);
    const auto inputs = corpus.findChildFiles(juce::File::findFiles, false);
    ASSERT_GE(inputs.size(), 10) << corpus.getFullPathName();

    StateFuzzCase fuzzCase;
    for (const auto& input : inputs)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE(input.loadFileAsData(bytes));
        const auto fault = fuzzCase.run(static_cast<const std::uint8_t*>(bytes.getData()), bytes.getSize());
        EXPECT_EQ(fault, "") << input.getFileName();
    }
}

// One flipped bit anywhere in a real state: rejected without a change, or loaded to values that a
// save and a second load keep.
TEST(StateCorpusTest, EverySingleBitFlipOfAValidStatePassesTheFuzzerChecks)
{
    juce::MemoryBlock state;
    ASSERT_TRUE(juce::File(QUORLANE_STATE_CORPUS).getChildFile("valid-settings").loadFileAsData(state));

    StateFuzzCase fuzzCase;
    auto* bytes = static_cast<std::uint8_t*>(state.getData());
    for (size_t bit = 0; bit < state.getSize() * 8; ++bit)
    {
        bytes[bit / 8] ^= (std::uint8_t)(1u << (bit % 8));
        const auto fault = fuzzCase.run(bytes, state.getSize());
        bytes[bit / 8] ^= (std::uint8_t)(1u << (bit % 8));
        EXPECT_EQ(fault, "") << "bit " << bit;
    }
}
