#include "steps/MatchBuffersProcessor.h"

#include "helpers/HostBlocks.h"
#include "helpers/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int frameSize = 256;

/** Every sample distinct and non-zero: n + 1 on the first channel, -(n + 1) on the second. */
juce::AudioBuffer<float> countingSignal(int numSamples)
{
    juce::AudioBuffer<float> buffer(2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        buffer.setSample(0, i, (float)(i + 1));
        buffer.setSample(1, i, -(float)(i + 1));
    }
    return buffer;
}

/** The first output position that is not the input negated and delayed by one frame, or -1. */
int firstMismatch(const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)
{
    for (int n = 0; n < output.getNumSamples(); ++n)
        for (int channel = 0; channel < output.getNumChannels(); ++channel)
        {
            const float expected = n < frameSize ? 0.0f : -input.getSample(channel, n - frameSize);
            if (output.getSample(channel, n) != expected)
                return n;
        }
    return -1;
}

/**
    A stereo matcher whose frame callback negates the frame, so every sample shows whether it was
    processed once, and records each frame's first sample, which shows where frames start.
*/
struct NegatingMatcher
{
    HostBlocks::LatencyLog log;
    std::vector<float> frameStarts;
    MatchBuffersProcessor matcher{2, frameSize,
                                  [this](juce::AudioBuffer<float>& frame)
                                  {
                                      frameStarts.push_back(frame.getSample(0, 0));
                                      frame.applyGain(-1.0f);
                                  },
                                  [this](int latency) { log.add(latency); }};

    /** What the owner does when it prepares. */
    NegatingMatcher()
    {
        frameStarts.reserve(1024);
        matcher.announceLatency();
    }

    juce::AudioBuffer<float> run(const juce::AudioBuffer<float>& input, const std::vector<int>& lengths)
    {
        juce::AudioBuffer<float> output(input);
        HostBlocks::processInPlace(output, lengths,
                                   [this](juce::AudioBuffer<float>& block) { matcher.process(block); });
        return output;
    }
};
} // namespace

// Hosts split blocks at automation points, loop ends and the first cycle of a roll; some send
// blocks longer than they announced, or a short last one. The delay is one frame, announced once,
// and the frames fall on the same samples whatever the blocks.
TEST(MatchBuffersProcessorTest, EveryBlockPatternComesOutDelayedByOneFrameInTheSameFrames)
{
    struct Case
    {
        const char* name;
        std::vector<int> lengths;
    };
    const std::vector<Case> cases{
        {"whole frames", {256}},
        {"two frames a block", {512}},
        {"divisors of the frame", {64}},
        {"half frames", {128}},
        {"no common measure", {100}},
        {"a frame and some", {300}},
        {"44.1 kHz at 10 ms", {441}},
        {"one sample at a time", {1}},
        {"a roll's split first cycle, then whole ones", {1018, 6, 1024, 1024}},
        {"varying, short and long", {512, 100, 37, 512, 1, 300, 64, 2048}},
        {"one block longer than several frames", {5000}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NegatingMatcher fixture;
        const auto input = countingSignal(HostBlocks::totalLength(c.lengths, 12) + 77); // a short last block

        const auto output = fixture.run(input, c.lengths);

        EXPECT_EQ(fixture.log.all(), std::vector<int>{frameSize}) << "announced once, never by a block";
        EXPECT_EQ(fixture.matcher.getLatency(), frameSize);
        EXPECT_EQ(firstMismatch(input, output), -1);
        ASSERT_EQ((int)fixture.frameStarts.size(), input.getNumSamples() / frameSize)
            << "frames do not overlap: each sample goes through exactly one";
        for (size_t frame = 0; frame < fixture.frameStarts.size(); ++frame)
            ASSERT_EQ(fixture.frameStarts[frame], input.getSample(0, (int)frame * frameSize)) << frame;
    }
}

TEST(MatchBuffersProcessorTest, ResetDropsWhatIsBufferedAndStartsAFrameWithTheNextSample)
{
    NegatingMatcher fixture;
    fixture.run(countingSignal(1000), {300});

    fixture.matcher.reset();
    fixture.frameStarts.clear();
    const auto input = countingSignal(2000);
    const auto output = fixture.run(input, {128, 77});

    EXPECT_EQ(firstMismatch(input, output), -1);
    ASSERT_FALSE(fixture.frameStarts.empty());
    EXPECT_EQ(fixture.frameStarts.front(), input.getSample(0, 0));
    EXPECT_EQ(fixture.log.all(), std::vector<int>{frameSize}) << "a reset does not announce";
}

TEST(MatchBuffersProcessorTest, ProcessingNeverAllocatesOrLocks)
{
    NegatingMatcher fixture;
    const std::vector<int> lengths{512, 100, 37, 512, 1, 300, 64, 4096};
    juce::AudioBuffer<float> audio = countingSignal(HostBlocks::totalLength(lengths, 4));

    int allocations = -1, locks = -1;
    {
        RealtimeGuard guard;
        HostBlocks::processInPlace(audio, lengths,
                                   [&](juce::AudioBuffer<float>& block) { fixture.matcher.process(block); });
        allocations = guard.allocations();
        locks = guard.locks();
    }

    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(locks, 0);
}

TEST(MatchBuffersProcessorTest, FewerChannelsAreDelayedAlikeAndMoreChannelsPassUntouched)
{
    NegatingMatcher fixture;
    const auto stereo = countingSignal(HostBlocks::totalLength({128}, 8));
    juce::AudioBuffer<float> mono(stereo);
    mono.setSize(1, mono.getNumSamples(), true);

    const auto output = fixture.run(mono, {128});
    EXPECT_EQ(firstMismatch(mono, output), -1);

    const auto wide = countingSignal(128);
    juce::AudioBuffer<float> threeChannels(3, 128);
    for (int channel = 0; channel < 3; ++channel)
        threeChannels.copyFrom(channel, 0, wide, channel % 2, 0, 128);
    const juce::AudioBuffer<float> original(threeChannels);
    const size_t framesBefore = fixture.frameStarts.size();
    fixture.matcher.process(threeChannels);
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ(threeChannels.getSample(channel, i), original.getSample(channel, i));
    EXPECT_EQ(fixture.frameStarts.size(), framesBefore);
}
