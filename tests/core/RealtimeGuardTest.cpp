#include "helpers/RealtimeGuard.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace
{
// Keep the compiler from eliding the allocations below.
int* volatile sink = nullptr;
float* volatile floatSink = nullptr;
} // namespace

// The real-time checks elsewhere are only as good as these counters; prove they catch what they must.
// Counts are taken before any assertion, since a failing assertion allocates and locks itself.
TEST(RealtimeGuardTest, CountsDeliberateAllocationsAndLocks)
{
    int atStart = -1, afterNew = -1, afterHeapBlock = -1, locks = -1;
    {
        RealtimeGuard guard;
        atStart = guard.allocations() + guard.locks();

        sink = new int(3);
        delete sink;
        afterNew = guard.allocations();

        juce::HeapBlock<float> viaMalloc(64);
        floatSink = viaMalloc.get();
        afterHeapBlock = guard.allocations();

        std::mutex mutex;
        mutex.lock();
        mutex.unlock();
        juce::CriticalSection section;
        section.enter();
        section.exit();
        locks = guard.locks();
    }

    EXPECT_EQ(atStart, 0);
    EXPECT_EQ(afterNew, 1);
    EXPECT_EQ(afterHeapBlock, 2) << "JUCE's heap blocks use the C allocator";
    EXPECT_EQ(locks, 2);
}

TEST(RealtimeGuardTest, CountsOnlyTheGuardedThread)
{
    std::atomic<int> stage{0};
    int allocations = -1;
    std::thread other(
        [&]
        {
            while (stage.load() == 0)
                std::this_thread::yield();
            delete new int(1);
            stage = 2;
        });

    {
        RealtimeGuard guard;
        stage = 1;
        while (stage.load() != 2)
            std::this_thread::yield();
        allocations = guard.allocations();
    }

    other.join();
    EXPECT_EQ(allocations, 0);
}
