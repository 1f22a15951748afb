/*
 * Tests LastBuffer, a ring of mono samples. addBlockFromAudioBuffer writes the average of each
 * frame's channels at the write index and stores silence for frames whose average is not finite.
 * copyLatestSamples copies the whole ring, oldest sample first. Each write and each clear moves a
 * sequence counter by two, and the tests treat an odd counter as a write in progress, during which
 * a copy returns false. LastBufferTestAccess reads and sets the private counter and write index.
 * The race test checks that copies accepted while another thread writes are never a mix of two
 * writes.
 */
#include "core/LastBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

struct LastBufferTestAccess
{
    static uint64_t sequence(const LastBuffer& ring) { return ring.writeSequence.load(); }
    static void setSequence(LastBuffer& ring, uint64_t value) { ring.writeSequence.store(value); }
    static int writeIndex(const LastBuffer& ring) { return ring.writeIndex.load(); }
};

namespace
{
constexpr int ringSize = 2048;

// Pre-filled with -1 so that a slot the copy did not write would show; the copy itself must
// succeed.
std::vector<float> copyOf(const LastBuffer& ring)
{
    std::vector<float> copy((size_t)ring.getSize(), -1.0f);
    EXPECT_TRUE(ring.copyLatestSamples(copy.data()));
    return copy;
}

/** A block whose sample i on every channel is first + i (channel c scaled by c + 1 for variety). */
juce::AudioBuffer<float> ramp(int numChannels, int numSamples, float first)
{
    juce::AudioBuffer<float> block(numChannels, numSamples);
    // Every channel gets the same ramp, so the channel average of a ramp block is the ramp itself.
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            block.setSample(c, i, first + (float)i);
    return block;
}
} // namespace

TEST(LastBufferTest, WritesTheChannelAverage)
{
    LastBuffer ring(ringSize);

    juce::AudioBuffer<float> opposite(2, 4);
    // Left and right are opposite at each frame, so these four frames average to 0.
    for (int i = 0; i < 4; ++i)
    {
        opposite.setSample(0, i, 0.25f * (float)(i + 1));
        opposite.setSample(1, i, -0.25f * (float)(i + 1));
    }
    ring.addBlockFromAudioBuffer(opposite);
    ring.addBlockFromAudioBuffer(ramp(1, 3, 0.5f));

    const auto copy = copyOf(ring);
    // The copy is oldest first, so its last seven slots hold the two blocks just written: four
    // zeros, then 0.5, 1.5 and 2.5.
    const std::vector<float> newest(copy.end() - 7, copy.end());
    EXPECT_EQ(newest, (std::vector<float>{0, 0, 0, 0, 0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(copy.front(), 0.0f) << "unwritten slots read as zeros";
}

TEST(LastBufferTest, FramesThatAreNotFiniteAreStoredAsSilence)
{
    LastBuffer ring(ringSize);
    juce::AudioBuffer<float> block(2, 5);
    // Frame 2 holds a NaN. Frame 3 sums to infinity minus infinity. Frame 4 adds 3e38 to 3e38,
    // which exceeds the float maximum of about 3.4e38.
    const float left[] = {0.5f, NAN, INFINITY, 3.0e38f, 0.25f};
    const float right[] = {0.5f, 0.5f, -INFINITY, 3.0e38f, 0.25f};
    block.copyFrom(0, 0, left, 5);
    block.copyFrom(1, 0, right, 5);

    ring.addBlockFromAudioBuffer(block);

    const auto copy = copyOf(ring);
    EXPECT_EQ(std::vector<float>(copy.end() - 5, copy.end()), (std::vector<float>{0.5f, 0, 0, 0, 0.25f}))
        << "the third frame's channels cancel to NaN and the fourth's sum overflows";
}

TEST(LastBufferTest, LongBlockWrapsAndKeepsItsLastFrames)
{
    LastBuffer ring(ringSize);
    ring.addBlockFromAudioBuffer(ramp(2, 100, 0.0f));
    const int indexBefore = LastBufferTestAccess::writeIndex(ring);

    // 4096 frames is twice the ring, so the index wraps twice back to where it was. Only frames
    // 2048 to 4095 remain, each holding its own frame number.
    ring.addBlockFromAudioBuffer(ramp(2, 4096, 0.0f));

    EXPECT_EQ(LastBufferTestAccess::writeIndex(ring), indexBefore);
    const auto copy = copyOf(ring);
    for (int i = 0; i < ringSize; ++i)
        ASSERT_EQ(copy[(size_t)i], (float)(2048 + i)) << "slot " << i;
}

TEST(LastBufferTest, EmptyBlocksChangeNothing)
{
    LastBuffer ring(ringSize);
    ring.addBlockFromAudioBuffer(ramp(1, 10, 1.0f));
    const auto sequence = LastBufferTestAccess::sequence(ring);
    const auto contents = copyOf(ring);

    // A block with no channels or no samples writes nothing and leaves the counter where it was.
    ring.addBlockFromAudioBuffer(juce::AudioBuffer<float>(0, 64));
    ring.addBlockFromAudioBuffer(juce::AudioBuffer<float>(2, 0));

    EXPECT_EQ(LastBufferTestAccess::sequence(ring), sequence);
    EXPECT_EQ(copyOf(ring), contents);
}

TEST(LastBufferTest, ClearZeroesButKeepsTheWritePosition)
{
    LastBuffer ring(ringSize);
    ring.addBlockFromAudioBuffer(ramp(1, 300, 1.0f));
    ring.clear();

    EXPECT_EQ(copyOf(ring), std::vector<float>(ringSize, 0.0f));
    EXPECT_EQ(LastBufferTestAccess::sequence(ring), 4u) << "one write and one clear, two steps each";

    ring.addBlockFromAudioBuffer(ramp(1, 2, 7.0f));
    // The clear left the index at 300, so two more frames bring it to 302, and they become the
    // newest two slots.
    EXPECT_EQ(LastBufferTestAccess::writeIndex(ring), 302);
    const auto copy = copyOf(ring);
    EXPECT_EQ(copy[ringSize - 2], 7.0f);
    EXPECT_EQ(copy[ringSize - 1], 8.0f);
}

TEST(LastBufferTest, CopyFailsWhileAWriteIsInProgress)
{
    LastBuffer ring(ringSize);
    std::vector<float> destination(ringSize);
    // An odd counter stands for a write in progress.
    LastBufferTestAccess::setSequence(ring, 7);
    EXPECT_FALSE(ring.copyLatestSamples(destination.data()));
    LastBufferTestAccess::setSequence(ring, 8);
    EXPECT_TRUE(ring.copyLatestSamples(destination.data()));
}

TEST(LastBufferTest, SampleRateDefaultsTo44100AndFollowsTheSetter)
{
    LastBuffer ring(ringSize);
    EXPECT_EQ(ring.getSampleRate(), 44100.0f);
    ring.setSampleRate(96000.0f);
    EXPECT_EQ(ring.getSampleRate(), 96000.0f);
}

// Every block the writer sends holds one value, counting up; blocks are a quarter of the ring, so
// a copy that was not torn holds four runs of consecutive values, oldest first.
TEST(LastBufferRaceTest, AcceptedCopiesAreNeverTorn)
{
    // 512 frames per block, four blocks per ring.
    constexpr int blockSize = ringSize / 4;
    LastBuffer ring(ringSize);
    std::atomic<bool> running{true};

    std::thread writer(
        [&]
        {
            juce::AudioBuffer<float> block(2, blockSize);
            for (float value = 1.0f; running.load(); value += 1.0f)
            {
                for (int c = 0; c < 2; ++c)
                    juce::FloatVectorOperations::fill(block.getWritePointer(c), value, blockSize);
                ring.addBlockFromAudioBuffer(block);
                // Clearing every 64 blocks means some accepted copies hold zero runs, which the
                // checks below allow.
                if ((int)value % 64 == 0)
                    ring.clear();
            }
        });

    std::vector<float> copy(ringSize);
    int accepted = 0, torn = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (accepted < 100 && std::chrono::steady_clock::now() < deadline)
    {
        if (!ring.copyLatestSamples(copy.data()))
            continue;
        ++accepted;

        for (int run = 0; run < 4; ++run)
        {
            const float first = copy[(size_t)(run * blockSize)];
            for (int i = 1; i < blockSize; ++i)
                if (copy[(size_t)(run * blockSize + i)] != first)
                    ++torn;
            // Neighbouring runs that are both non-zero must hold consecutive values. A zero run
            // comes from a clear and breaks the count.
            if (run > 0 && first != 0.0f && copy[(size_t)((run - 1) * blockSize)] != 0.0f &&
                first != copy[(size_t)((run - 1) * blockSize)] + 1.0f)
                ++torn;
        }
    }

    running = false;
    writer.join();
    EXPECT_GT(accepted, 0);
    EXPECT_EQ(torn, 0);
}
