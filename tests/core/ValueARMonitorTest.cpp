#include "core/ValueARMonitor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

struct ValueARMonitorTestAccess
{
    static void tick(ValueARMonitor<float>& monitor) { monitor.timerCallback(); }
};

namespace
{
double testNow = 0.0;
double testClock()
{
    return testNow;
}

/** The closed-form value after smoothing from `from` toward `to` for `elapsedMs` with time `smoothingMs`. */
double expected(double from, double to, double elapsedMs, double smoothingMs)
{
    return to + (from - to) * std::exp(-4.6 * elapsedMs / smoothingMs);
}

class ValueARMonitorTest : public testing::Test
{
protected:
    void SetUp() override { testNow = 1000.0; }

    std::unique_ptr<ValueARMonitor<float>> make(float rest, int attackMs, int releaseMs)
    {
        return std::make_unique<ValueARMonitor<float>>(rest, attackMs, releaseMs, &testClock);
    }

    void advanceAndTick(ValueARMonitor<float>& monitor, double ms)
    {
        testNow += ms;
        ValueARMonitorTestAccess::tick(monitor);
    }
};
} // namespace

TEST_F(ValueARMonitorTest, AttackFollowsTheClosedFormExponential)
{
    auto monitor = make(0.0f, 50, 1000);
    monitor->setTargetValue(1.0f);
    EXPECT_EQ(monitor->getValue(), 0.0f) << "producers only set the target; the timer moves the value";
    advanceAndTick(*monitor, 50.0);

    // 1 - e^-4.6; the step is computed in float, so a few ulps of tolerance.
    EXPECT_NEAR(monitor->getValue(), expected(0.0, 1.0, 50.0, 50.0), 1e-6);
    EXPECT_NEAR(monitor->getValue(), 0.98995, 1e-5);
}

TEST_F(ValueARMonitorTest, ReleaseCompoundsToTheSameResultWhateverTheTickSpacing)
{
    for (double stepMs : {1000.0, 100.0, 8.0, 1.0})
    {
        SCOPED_TRACE(stepMs);
        testNow = 1000.0;
        auto monitor = make(0.0f, 0, 1000);
        monitor->setTargetValue(1.0f); // attack 0: jumps at the next tick with time passing
        advanceAndTick(*monitor, 1.0);
        ASSERT_EQ(monitor->getValue(), 1.0f);

        for (double elapsed = 0.0; elapsed + stepMs <= 1000.0 + 1e-9; elapsed += stepMs)
        {
            monitor->setTargetValue(0.0f); // a producer in every tick keeps the rest value away
            advanceAndTick(*monitor, stepMs);
        }

        // A thousand float steps accumulate rounding of a few parts in a million.
        EXPECT_NEAR(monitor->getValue(), expected(1.0, 0.0, 1000.0, 1000.0), 2e-5);
    }
}

TEST_F(ValueARMonitorTest, TicksAtTheSameInstantDoNotMoveTheValue)
{
    auto monitor = make(0.0f, 100, 100);
    monitor->setTargetValue(1.0f);
    advanceAndTick(*monitor, 40.0);
    const float afterFirst = monitor->getValue();
    EXPECT_NEAR(afterFirst, expected(0.0, 1.0, 40.0, 100.0), 1e-6);

    advanceAndTick(*monitor, 0.0);
    EXPECT_EQ(monitor->getValue(), afterFirst);

    monitor->setTargetValue(1.0f);
    advanceAndTick(*monitor, 25.0);
    EXPECT_NEAR(monitor->getValue(), expected(afterFirst, 1.0, 25.0, 100.0), 1e-6);
}

TEST_F(ValueARMonitorTest, ZeroSmoothingTimeJumps)
{
    auto monitor = make(0.0f, 0, 0);
    for (float target : {0.75f, 0.25f})
    {
        monitor->setTargetValue(target);
        advanceAndTick(*monitor, 0.001);
        EXPECT_EQ(monitor->getValue(), target);
    }
}

TEST_F(ValueARMonitorTest, ProducersReadNoClock)
{
    static int clockReads = 0;
    ValueARMonitor<float> monitor(0.0f, 50, 1000, [] { return (double)++clockReads; });
    const int readsAtStart = clockReads;

    for (int i = 0; i < 100; ++i)
        monitor.setTargetValue((float)i / 100.0f);

    EXPECT_EQ(clockReads, readsAtStart);
    EXPECT_EQ(monitor.getUpdateCount(), 100u);
    EXPECT_EQ(monitor.getTargetValue(), 0.99f);
}

// Several targets between two ticks: the tick heads for the one furthest in the direction of the
// shorter time, so a short peak between ticks still shows; with equal times, for the latest.
TEST_F(ValueARMonitorTest, ATickHeadsForTheTargetFurthestInTheFastDirection)
{
    struct Case
    {
        int attackMs, releaseMs;
        float start;
        std::vector<float> targets;
        float headsFor;
    };
    for (const auto& c : {Case{0, 1000, 0.0f, {0.2f, 0.8f, 0.1f}, 0.8f}, // a level meter: the peak
                          Case{1000, 0, 1.0f, {0.9f, 0.3f, 0.7f}, 0.3f}, // gain reduction: the deepest
                          Case{0, 0, 0.0f, {0.2f, 0.8f, 0.1f}, 0.1f}})   // no fast side: the latest
    {
        const double longEnoughToArrive = 1.0e6;
        auto monitor = make(c.start, c.attackMs, c.releaseMs);
        monitor->setTargetValue(c.start);
        advanceAndTick(*monitor, longEnoughToArrive);
        for (float target : c.targets)
            monitor->setTargetValue(target);
        advanceAndTick(*monitor, 1.0); // whichever target it heads for, its time is 0: it arrives

        EXPECT_EQ(monitor->getValue(), c.headsFor)
            << "attack " << c.attackMs << " ms, release " << c.releaseMs;
        monitor->setTargetValue(c.targets.back());
        advanceAndTick(*monitor, longEnoughToArrive);
        EXPECT_FLOAT_EQ(monitor->getValue(), c.targets.back())
            << "the next tick follows the latest target again";
    }
}

TEST_F(ValueARMonitorTest, TargetsThatAreNotFiniteAreIgnored)
{
    auto monitor = make(0.0f, 10, 100); // unequal times: the tick also weighs the targets it was given
    monitor->setTargetValue(0.5f);
    for (const float bad : {NAN, INFINITY, -INFINITY})
        monitor->setTargetValue(bad);
    advanceAndTick(*monitor, 5.0);

    EXPECT_EQ(monitor->getTargetValue(), 0.5f);
    EXPECT_NEAR(monitor->getValue(), expected(0.0, 0.5, 5.0, 10.0), 1e-6)
        << "moving toward the finite target";

    for (const float bad : {NAN, INFINITY})
        monitor->setTargetValue(bad);
    advanceAndTick(*monitor, 40.0);
    EXPECT_EQ(monitor->getTargetValue(), 0.5f) << "ignored targets still count as updates: no rest";
}

TEST_F(ValueARMonitorTest, ListenerGetsTheValueOnRegistrationAndOnTheForcedFirstTick)
{
    auto monitor = make(0.0f, 50, 1000);
    std::vector<float> received;
    monitor->addListener([&](const float& value) { received.push_back(value); });
    ASSERT_EQ(received, std::vector<float>{0.0f});

    advanceAndTick(*monitor, 10.0);
    EXPECT_EQ(received, (std::vector<float>{0.0f, 0.0f}));

    advanceAndTick(*monitor, 10.0);
    EXPECT_EQ(received.size(), 2u) << "nothing moved";

    monitor->setTargetValue(1.0f);
    advanceAndTick(*monitor, 10.0);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_GT(received.back(), 0.0f);
}

TEST_F(ValueARMonitorTest, NotifiesOnlyChangesAboveOnePicoUnit)
{
    auto monitor = make(0.0f, 0, 0);
    int calls = 0;
    monitor->addListener([&](const float&) { ++calls; });
    advanceAndTick(*monitor, 1.0); // forced first notification
    calls = 0;

    struct Step
    {
        float target;
        bool notifies;
    };
    for (auto step : {Step{5e-13f, false}, Step{3e-12f, true}, Step{3e-12f, false}, Step{0.5f, true}})
    {
        monitor->setTargetValue(step.target);
        advanceAndTick(*monitor, 1.0);
        EXPECT_EQ(calls, step.notifies ? 1 : 0) << "target " << step.target;
        calls = 0;
    }
}

TEST_F(ValueARMonitorTest, TimerReturnsTheTargetToRestAfterTheTimeout)
{
    auto monitor = make(1.0f, 1500, 10);
    EXPECT_EQ(monitor->getValue(), 0.0f) << "starts at 0, not at its rest value";

    advanceAndTick(*monitor, 33.0);
    EXPECT_EQ(monitor->getTargetValue(), 0.0f) << "33 ms is below the 1000/30 ms timeout";

    advanceAndTick(*monitor, 34.0);
    EXPECT_EQ(monitor->getTargetValue(), 1.0f);

    const float before = monitor->getValue();
    advanceAndTick(*monitor, 33.0);
    EXPECT_NEAR(monitor->getValue(), expected(before, 1.0, 33.0, 1500.0), 1e-6)
        << "rises with the attack time";
}

TEST_F(ValueARMonitorTest, ProducerUpdatesKeepTheTargetFromResting)
{
    auto monitor = make(0.0f, 50, 1000);
    for (int block = 0; block < 10; ++block)
    {
        monitor->setTargetValue(0.5f);
        advanceAndTick(*monitor, 40.0);
        EXPECT_EQ(monitor->getTargetValue(), 0.5f) << "block " << block;
    }
}

TEST_F(ValueARMonitorTest, ListenerIdsAreNeverReusedAndRemovalIsIdempotent)
{
    auto monitor = make(0.0f, 50, 1000);
    int firstCalls = 0, secondCalls = 0;
    const auto first = monitor->addListener([&](const float&) { ++firstCalls; });
    const auto second = monitor->addListener([&](const float&) { ++secondCalls; });
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);

    monitor->removeListener(first);
    monitor->removeListener(first);
    monitor->removeListener(12345);
    EXPECT_EQ(monitor->addListener([](const float&) {}), 2u);

    advanceAndTick(*monitor, 1.0);
    EXPECT_EQ(firstCalls, 1) << "only the registration call";
    EXPECT_EQ(secondCalls, 2);
}

TEST_F(ValueARMonitorTest, ListenerMayRemoveItselfDuringNotification)
{
    auto monitor = make(0.0f, 50, 1000);
    unsigned long id = 0;
    int calls = 0;
    id = monitor->addListener(
        [&](const float&)
        {
            if (++calls == 2)
                monitor->removeListener(id);
        });

    advanceAndTick(*monitor, 1.0);
    monitor->setTargetValue(1.0f);
    advanceAndTick(*monitor, 10.0);
    EXPECT_EQ(calls, 2);
}

TEST(ValueARMonitorRaceTest, ProducerThreadRacesTheTimerAndListeners)
{
    ValueARMonitor<float> monitor(0.0f, 5, 5);
    std::atomic<bool> running{true};
    std::atomic<bool> sawInvalid{false};

    std::thread producer(
        [&]
        {
            int i = 0;
            while (running.load())
                monitor.setTargetValue((float)(++i % 2));
        });

    for (int round = 0; round < 2000; ++round)
    {
        const auto id = monitor.addListener(
            [&](const float& value)
            {
                if (!(value >= 0.0f && value <= 1.0f))
                    sawInvalid = true;
            });
        ValueARMonitorTestAccess::tick(monitor);
        monitor.removeListener(id);
    }

    running = false;
    producer.join();
    EXPECT_FALSE(sawInvalid.load());
}
