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

/**
    What the matcher must return with negating frames: the input negated and delayed by `latency`;
    when `gapAt` is not negative, `gap` zeros are inserted at that output position and the delay
    grows by `gap` from there on.
*/
float expectedSample(const juce::AudioBuffer<float>& input, int channel, int n, int latency, int gapAt,
                     int gap)
{
    int source = n - latency;
    if (gapAt >= 0 && n >= gapAt)
        source = n < gapAt + gap ? -1 : n - latency - gap;
    return source < 0 ? 0.0f : -input.getSample(channel, source);
}

/** The first output position that differs from the expectation, or -1. */
int firstMismatch(const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int latency,
                  int gapAt = -1, int gap = 0)
{
    for (int n = 0; n < output.getNumSamples(); ++n)
        for (int channel = 0; channel < output.getNumChannels(); ++channel)
            if (output.getSample(channel, n) != expectedSample(input, channel, n, latency, gapAt, gap))
                return n;
    return -1;
}

/** A stereo matcher whose frame callback negates the frame, so every sample shows whether it was processed
 * once. */
struct NegatingMatcher
{
    HostBlocks::LatencyLog log;
    int frames = 0;
    MatchBuffersProcessor matcher{2, frameSize,
                                  [this](juce::AudioBuffer<float>& frame)
                                  {
                                      ++frames;
                                      frame.applyGain(-1.0f);
                                  },
                                  [this](int latency) { log.add(latency); }};

    /** What the owner does when it prepares: room for its maximum block length, then a reset. */
    explicit NegatingMatcher(int maximumBlockLength)
    {
        matcher.resizeBuffers(maximumBlockLength, 2);
        matcher.reset();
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

TEST(MatchBuffersProcessorTest, ConstantBlockLengthsComeOutDelayedByTheirLatency)
{
    struct Case
    {
        int blockLength, latency;
    };
    for (const auto& c : {Case{64, 192}, Case{100, 256}, Case{128, 128}, Case{256, 0}, Case{300, 256},
                          Case{441, 256}, Case{512, 0}})
    {
        SCOPED_TRACE(c.blockLength);
        NegatingMatcher fixture(c.blockLength);
        const auto input = countingSignal(HostBlocks::totalLength({c.blockLength}, 30));

        const auto output = fixture.run(input, {c.blockLength});

        EXPECT_EQ(fixture.log.all(), (std::vector<int>{c.latency, c.latency}));
        EXPECT_EQ(MatchBuffersProcessor::latencyFor(frameSize, c.blockLength), c.latency);
        EXPECT_EQ(firstMismatch(input, output, c.latency), -1);
        EXPECT_EQ(fixture.frames, (c.latency + input.getNumSamples()) / frameSize)
            << "frames do not overlap: each sample goes through exactly one";
    }
}

TEST(MatchBuffersProcessorTest, FirstBlockAfterPreparationAnnouncesTheLatencyForItsOwnLength)
{
    NegatingMatcher fixture(512);
    const auto input = countingSignal(HostBlocks::totalLength({128}, 20));

    const auto output = fixture.run(input, {128});

    EXPECT_EQ(fixture.log.all(), (std::vector<int>{0, 128}));
    EXPECT_EQ(firstMismatch(input, output, 128), -1);
}

// Hosts split blocks at automation points, loop ends and transport changes. A block the fixed
// latency cannot fill makes the matcher grow its delay once to a whole frame: the stream goes on
// without dropping or repeating a sample, with one gap of silence where the delay grew.
TEST(MatchBuffersProcessorTest, VaryingBlockLengthsKeepTheStreamWhole)
{
    struct Case
    {
        const char* name;
        int maximumBlockLength;
        std::vector<int> lengths;
        std::vector<int> announced;
        int gapAt; // -1: the first latency fills every block
    };
    const std::vector<Case> cases{
        {"100 after 512 cannot be filled without delay", 512, {512, 100, 37, 512, 1, 300}, {0, 0, 256}, 512},
        {"128 ahead of 100, 28 samples still queued", 128, {128, 128, 128, 100}, {128, 128, 256}, 512},
        {"multiples of the frame never need delay", 512, {256, 512, 768}, {0, 0}, -1},
        {"a latency of 192 fills 64, 128 and 192", 64, {64, 128, 192}, {192, 192}, -1},
        {"longer than prepared, with a whole frame of delay", 256, {1000}, {0, 256}, -1},
        {"longer than prepared, a multiple of the frame", 256, {1024}, {0, 0}, -1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NegatingMatcher fixture(c.maximumBlockLength);
        const auto input = countingSignal(HostBlocks::totalLength(c.lengths, 8));

        const auto output = fixture.run(input, c.lengths);

        EXPECT_EQ(fixture.log.all(), c.announced);
        const int firstLatency = c.announced[1];
        EXPECT_EQ(firstMismatch(input, output, firstLatency, c.gapAt, frameSize - firstLatency), -1);
        EXPECT_EQ(fixture.matcher.getLatency(), c.announced.back());
    }
}

TEST(MatchBuffersProcessorTest, ProcessingNeverAllocatesOrLocksOnceSizedEvenWhenTheLatencyGrows)
{
    NegatingMatcher fixture(512);
    const std::vector<int> lengths{512, 100, 37, 512, 1, 300, 64};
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
    EXPECT_EQ(fixture.log.all(), (std::vector<int>{0, 0, 256}));
}

TEST(MatchBuffersProcessorTest, FewerChannelsAreDelayedAlikeAndMoreChannelsPassUntouched)
{
    NegatingMatcher fixture(128);
    const auto stereo = countingSignal(HostBlocks::totalLength({128}, 8));
    juce::AudioBuffer<float> mono(stereo);
    mono.setSize(1, mono.getNumSamples(), true);

    const auto output = fixture.run(mono, {128});
    EXPECT_EQ(firstMismatch(mono, output, 128), -1) << "the latency the matcher announced";

    const auto wide = countingSignal(128);
    juce::AudioBuffer<float> threeChannels(3, 128);
    for (int channel = 0; channel < 3; ++channel)
        threeChannels.copyFrom(channel, 0, wide, channel % 2, 0, 128);
    const juce::AudioBuffer<float> original(threeChannels);
    const int framesBefore = fixture.frames;
    fixture.matcher.process(threeChannels);
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ(threeChannels.getSample(channel, i), original.getSample(channel, i));
    EXPECT_EQ(fixture.frames, framesBefore);
}

TEST(MatchBuffersProcessorTest, RemoveFromStartShiftsAndZeroesTheTail)
{
    struct Case
    {
        int n;
        std::vector<float> expectedFirstChannel;
    };
    for (const auto& c : {Case{-1, {1, 2, 3, 4, 5}}, Case{0, {1, 2, 3, 4, 5}}, Case{2, {3, 4, 5, 0, 0}},
                          Case{4, {5, 0, 0, 0, 0}}, Case{5, {0, 0, 0, 0, 0}}, Case{7, {0, 0, 0, 0, 0}}})
    {
        SCOPED_TRACE(c.n);
        auto buffer = countingSignal(5);

        MatchBuffersProcessor::removeFromStart(buffer, c.n);

        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(buffer.getSample(0, i), c.expectedFirstChannel[(size_t)i]) << i;
            EXPECT_EQ(buffer.getSample(1, i), -c.expectedFirstChannel[(size_t)i]) << i;
        }
    }
}
