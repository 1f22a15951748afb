#include "core/ValueARMonitor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

struct ValueARMonitorTestAccess
{
    static void tick(ValueARMonitor<float>& monitor) { monitor.timerCallback(); }
    static float target(const ValueARMonitor<float>& monitor) { return monitor.targetValue.load(); }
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
    testNow += 50.0;
    monitor->setTargetValue(1.0f);

    // 1 - e^-4.6; the step is computed in float, so a few ulps of tolerance.
    EXPECT_NEAR(monitor->getValue(), expected(0.0, 1.0, 50.0, 50.0), 1e-6);
    EXPECT_NEAR(monitor->getValue(), 0.98995, 1e-5);
}

TEST_F(ValueARMonitorTest, ReleaseCompoundsToTheSameResultWhateverTheUpdateSpacing)
{
    for (double stepMs : {1000.0, 100.0, 8.0, 1.0})
    {
        SCOPED_TRACE(stepMs);
        testNow = 1000.0;
        auto monitor = make(0.0f, 0, 1000);
        monitor->setTargetValue(1.0f); // attack 0: jumps at the next update with time passing
        testNow += 1.0;
        monitor->setTargetValue(1.0f);
        ASSERT_EQ(monitor->getValue(), 1.0f);

        monitor->setTargetValue(0.0f);
        for (double elapsed = 0.0; elapsed + stepMs <= 1000.0 + 1e-9; elapsed += stepMs)
        {
            testNow += stepMs;
            monitor->setTargetValue(0.0f);
        }

        // A thousand float steps accumulate rounding of a few parts in a million.
        EXPECT_NEAR(monitor->getValue(), expected(1.0, 0.0, 1000.0, 1000.0), 2e-5);
    }
}

TEST_F(ValueARMonitorTest, UpdatesAtTheSameInstantDoNotMoveButRestartTheClock)
{
    auto monitor = make(0.0f, 100, 100);
    testNow += 40.0; // time passes before the producer starts
    monitor->setTargetValue(1.0f);
    const float afterFirst = monitor->getValue();
    EXPECT_NEAR(afterFirst, expected(0.0, 1.0, 40.0, 100.0), 1e-6);

    monitor->setTargetValue(1.0f); // same clock reading
    EXPECT_EQ(monitor->getValue(), afterFirst);

    testNow += 25.0;
    monitor->setTargetValue(1.0f);
    EXPECT_NEAR(monitor->getValue(), expected(afterFirst, 1.0, 25.0, 100.0), 1e-6);
}

TEST_F(ValueARMonitorTest, ZeroSmoothingTimeJumps)
{
    auto monitor = make(0.0f, 0, 0);
    monitor->setTargetValue(0.75f);
    EXPECT_EQ(monitor->getValue(), 0.0f) << "no time has passed yet";
    testNow += 0.001;
    monitor->setTargetValue(0.75f);
    EXPECT_EQ(monitor->getValue(), 0.75f);
    testNow += 0.001;
    monitor->setTargetValue(0.25f);
    EXPECT_EQ(monitor->getValue(), 0.25f);
}

TEST_F(ValueARMonitorTest, TargetsThatAreNotFiniteAreIgnored)
{
    auto monitor = make(0.0f, 10, 10);
    testNow += 5.0;
    monitor->setTargetValue(0.5f);
    const float before = monitor->getValue();
    for (const float bad : {NAN, INFINITY, -INFINITY})
    {
        testNow += 5.0;
        monitor->setTargetValue(bad);
    }
    EXPECT_EQ(ValueARMonitorTestAccess::target(*monitor), 0.5f);
    EXPECT_GT(monitor->getValue(), before) << "still moving toward the last finite target";
    EXPECT_LT(monitor->getValue(), 0.5f);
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
        testNow += 1.0;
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
    EXPECT_EQ(ValueARMonitorTestAccess::target(*monitor), 0.0f) << "33 ms is below the 1000/30 ms timeout";

    advanceAndTick(*monitor, 34.0);
    EXPECT_EQ(ValueARMonitorTestAccess::target(*monitor), 1.0f);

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
        testNow += 20.0;
        monitor->setTargetValue(0.5f);
        advanceAndTick(*monitor, 20.0);
        EXPECT_EQ(ValueARMonitorTestAccess::target(*monitor), 0.5f) << "block " << block;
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
