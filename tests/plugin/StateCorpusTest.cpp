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
        testing::internal::CaptureStderr();
        const auto fault = fuzzCase.run(static_cast<const std::uint8_t*>(bytes.getData()), bytes.getSize());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(fault, "") << input.getFileName();
    }
}
