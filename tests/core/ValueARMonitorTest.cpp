/*
 * Drives ValueARMonitor<float> with a fake clock and timer ticks called by hand. Each
 * setTargetValue moves the value toward the target it brings, using the attack or release time and
 * the time since the previous update, then stores that target. A tick moves toward the stored
 * target the same way, then returns the target to the rest value if 34 ms (not 33) have passed
 * since the last update of either kind. Listeners are called on registration and from ticks:
 * always on the first tick, later only on changes above 1e-12. Other tests race a producer thread
 * against ticks, and destroy the monitor mid-tick.
 */
#include "core/ValueARMonitor.h"

#include "helpers/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

struct ValueARMonitorTestAccess
{
    // Calls the private timer callback directly, so a test decides when ticks happen and at which
    // clock reading.
    static void tick(ValueARMonitor<float>& monitor) { monitor.timerCallback(); }
};

namespace
{
// The fake clock's reading in milliseconds, set by the tests before each event.
double testNow = 0.0;
double testClock()
{
    return testNow;
}

/** The share of the distance to the target still left after `elapsedMs` of smoothing time `smoothingMs`. */
double remaining(double elapsedMs, double smoothingMs)
{
    // 4.6 is about ln 100, so after one full smoothing time about 1 percent is left: remaining(50,
    // 50) = e^-4.6 = 0.01005.
    return std::exp(-4.6 * elapsedMs / smoothingMs);
}

/** What happens at one clock reading: a producer sets a target, or the timer ticks. */
struct Event
{
    double atMs;
    bool isTick;
    float target;
};

Event set(double atMs, float target)
{
    return {atMs, false, target};
}

Event tick(double atMs)
{
    return {atMs, true, 0.0f};
}

// From rest 0, 100000 ms of a 50 ms attack leaves e^-9200 of the distance, which rounds away in
// float, so the value lands on the target.
constexpr double settled = 100000.0; // long enough for any of the smoothing times here to arrive exactly

/** A level at 1.0, then updates of 0 every `spacingMs` (with timer ticks every 33 ms or not) for 1000 ms. */
std::vector<Event> releaseFromOne(double spacingMs, bool withTicks)
{
    std::vector<Event> events;
    // The 1e-9 keeps the update at 1000 ms in case the summed spacings fall a hair short of it.
    for (double at = spacingMs; at <= 1000.0 + 1e-9; at += spacingMs)
        events.push_back(set(settled + at, 0.0f));
    // Where a tick and an update share a reading, as at 330 ms with 10 ms spacing, their order
    // after the sort does not matter. The second one sees no time pass, and the target is 0 either
    // way.
    for (double at = 33.0; withTicks && at < 1000.0; at += 33.0)
        events.push_back(tick(settled + at));

    std::sort(events.begin(), events.end(), [](auto a, auto b) { return a.atMs < b.atMs; });
    // The rise to 1.0 is placed first after sorting, so every release event comes after it.
    events.insert(events.begin(), set(settled, 1.0f));
    return events;
}

/** A monitor's rest value and smoothing times. */
struct Settings
{
    float rest;
    int attackMs, releaseMs;
};

// compressorGain rests at 1.0 with a slow attack and a quick release; instant has smoothing times
// of 0.
constexpr Settings inputLevel{0.0f, 50, 1000}, compressorGain{1.0f, 1500, 10}, instant{0.0f, 0, 0},
    even{0.0f, 100, 100}, quickAttack{0.0f, 10, 100};

struct Expected
{
    double value, target, tolerance;
};

struct Case
{
    const char* what;
    Settings monitor;
    std::vector<Event> events; // the monitor is built at 0 ms
    Expected expected;
};

// Expected values from the closed form of the smoothing: each update leaves e^(-4.6 dt / S) of the
// distance to the target it was given. The monitor steps in single precision: a few steps round by
// a few parts in ten million, a thousand steps by a few parts in a million of the distance.
std::vector<Case> cases()
{
    // afterFirstUpdate is where 40 ms of a 100 ms attack from 0 toward 1.0 leaves the value: 1 -
    // e^-1.84, about 0.84.
    const double level = 0.1, peak = 1.0, aHundredth = remaining(1000.0, 1000.0); // 0.01005
    const double afterFirstUpdate = 1.0 - remaining(40.0, 100.0);
    // The level reaches 0.1 at settled. The 1.0 update then rises for the 1 ms since the tick. The
    // two later updates and the tick fall back toward 0.1 over 10.7, 10.7 and 10.6 ms, 32 ms in
    // all.
    const auto peakBetweenTicks = {set(settled, 0.1f),        tick(settled),
                                   set(settled + 1.0, 1.0f),  set(settled + 11.7, 0.1f),
                                   set(settled + 22.4, 0.1f), tick(settled + 33.0)};
    // The four release cases end at the same value because the shares of distance left multiply.
    // Ten updates of 100 ms leave (e^-0.46)^10 = e^-4.6, just as one update of 1000 ms does.
    return {
        {"a level at 0.1, one 10.7 ms block at 1.0 a millisecond after a tick: that millisecond rises, "
         "the rest of the tick falls",
         inputLevel,
         peakBetweenTicks,
         {level + (peak - level) * (1.0 - remaining(1.0, 50.0)) * remaining(32.0, 1000.0), 0.1,
          1e-6}}, // 0.16828
        {"50 ms of attack toward 1.0 covers 1 - e^-4.6",
         inputLevel,
         {set(0.0, 1.0f), set(50.0, 1.0f)},
         {1.0 - remaining(50.0, 50.0), 1.0, 1e-6}}, // 0.98995
        {"release: 1000 ms of updates 1000 ms apart",
         inputLevel,
         releaseFromOne(1000.0, false),
         {aHundredth, 0.0, 1e-6}},
        {"release: 100 ms apart", inputLevel, releaseFromOne(100.0, false), {aHundredth, 0.0, 2e-6}},
        {"release: 1 ms apart", inputLevel, releaseFromOne(1.0, false), {aHundredth, 0.0, 2e-6}},
        {"release: blocks 10 ms apart and ticks every 33 ms",
         inputLevel,
         releaseFromOne(10.0, true),
         {aHundredth, 0.0, 2e-6}},
        {"two updates at one clock reading: the second stores its target but moves nothing",
         even,
         {set(40.0, 1.0f), set(40.0, 0.5f), tick(40.0)},
         {afterFirstUpdate, 0.5, 1e-6}},
        {"and the next update moves from there toward the second target",
         even,
         {set(40.0, 1.0f), set(40.0, 0.5f), set(65.0, 0.5f)},
         {0.5 + (afterFirstUpdate - 0.5) * remaining(25.0, 100.0), 0.5, 1e-6}},
        {"a smoothing time of 0 does not move without time passing",
         instant,
         {set(0.0, 0.75f)},
         {0.0, 0.75, 0.0}},
        {"a smoothing time of 0 jumps at the next update with time passing",
         instant,
         {set(0.0, 0.75f), set(0.001, 0.75f)},
         {0.75, 0.75, 0.0}},
        {"the compressor's monitor starts at 0; 33 ms without updates is below the timeout",
         compressorGain,
         {tick(33.0)},
         {0.0, 0.0, 0.0}},
        {"34 ms without updates returns the target to rest, from the instant of that tick",
         compressorGain,
         {tick(33.0), tick(67.0)},
         {0.0, 1.0, 0.0}},
        {"then it rises toward 1.0 with its 1500 ms attack",
         compressorGain,
         {tick(33.0), tick(67.0), tick(100.0)},
         {1.0 - remaining(33.0, 1500.0), 1.0, 1e-6}}, // 0.09625
        {"the timeout counts from the last update by anyone, a producer's or a tick's",
         inputLevel,
         {set(10.0, 0.5f), tick(33.0), tick(66.0)},
         {0.5 * (1.0 - remaining(66.0, 50.0)), 0.5, 1e-6}},
        {"a tick 34 ms after the previous update returns the target to rest",
         inputLevel,
         {set(10.0, 0.5f), tick(33.0), tick(66.0), tick(100.0)},
         {0.5 * (1.0 - remaining(100.0, 50.0)), 0.0, 1e-6}},
        {"targets that are not finite are ignored, yet count as updates",
         quickAttack,
         {set(0.0, 0.5f), set(5.0, NAN), set(30.0, INFINITY), set(31.0, -INFINITY), tick(60.0)},
         {0.5 * (1.0 - remaining(60.0, 10.0)), 0.5, 1e-6}},
    };
}
} // namespace

// The non-finite case shows why such targets still count. The updates at 5, 30 and 31 ms keep
// target 0.5, so the tick at 60 ms comes 29 ms after the last update and leaves it there. Measured
// from the only valid update at 0 ms, that tick would be past the timeout and would return the
// target to rest.
TEST(ValueARMonitorTest, MovesAtEveryUpdateAndRestsWhenUpdatesStop)
{
    for (const auto& c : cases())
    {
        // The clock is reset before the monitor is built, so each case's event times count from
        // its construction at 0 ms.
        testNow = 0.0;
        ValueARMonitor<float> monitor(c.monitor.rest, c.monitor.attackMs, c.monitor.releaseMs, &testClock);
        for (const auto& event : c.events)
        {
            testNow = event.atMs;
            if (event.isTick)
                ValueARMonitorTestAccess::tick(monitor);
            else
                monitor.setTargetValue(event.target);
        }

        EXPECT_NEAR(monitor.getValue(), c.expected.value, c.expected.tolerance) << c.what;
        // Targets are compared exactly, after narrowing the expected double to float.
        EXPECT_EQ(monitor.getTargetValue(), (float)c.expected.target) << c.what;
    }
}

class ValueARMonitorListenerTest : public testing::Test
{
protected:
    // Each test starts the clock at 1000 ms and moves it only by the steps it gives.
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

TEST_F(ValueARMonitorListenerTest, ListenerGetsTheValueOnRegistrationAndOnTheForcedFirstTick)
{
    auto monitor = make(0.0f, 50, 1000);
    std::vector<float> received;
    monitor->addListener([&](const float& value) { received.push_back(value); });
    // Registration calls the listener at once with the current value, here the rest value 0.
    ASSERT_EQ(received, std::vector<float>{0.0f});

    advanceAndTick(*monitor, 10.0);
    // The first tick notifies even though the value has not moved.
    EXPECT_EQ(received, (std::vector<float>{0.0f, 0.0f}));

    advanceAndTick(*monitor, 10.0);
    EXPECT_EQ(received.size(), 2u) << "nothing moved";

    testNow += 5.0;
    monitor->setTargetValue(1.0f);
    EXPECT_EQ(received.size(), 2u) << "producers never call listeners";
    // The update had already moved the value over the 5 ms since the previous tick. This tick
    // moves it further and is the first to report it.
    advanceAndTick(*monitor, 5.0);
    ASSERT_EQ(received.size(), 3u);
    EXPECT_GT(received.back(), 0.0f);
}

TEST_F(ValueARMonitorListenerTest, NotifiesOnlyChangesAboveOnePicoUnit)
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
    // With smoothing 0, each tick jumps to the target. 5e-13 moves the value by less than 1e-12,
    // and the first 3e-12 moves it by 2.5e-12. The repeat moves it not at all, and 0.5 moves it
    // far.
    for (auto step : {Step{5e-13f, false}, Step{3e-12f, true}, Step{3e-12f, false}, Step{0.5f, true}})
    {
        // The target is set at the last tick's reading, so nothing moves until the next tick 1 ms
        // later.
        monitor->setTargetValue(step.target);
        advanceAndTick(*monitor, 1.0);
        EXPECT_EQ(calls, step.notifies ? 1 : 0) << "target " << step.target;
        calls = 0;
    }
}

TEST_F(ValueARMonitorListenerTest, ListenerIdsAreNeverReusedAndRemovalIsIdempotent)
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
    // IDs 0 and 1 were handed out. Removing 0 twice, or an ID never given, changes nothing, and
    // the next ID is 2, not a freed one.
    EXPECT_EQ(monitor->addListener([](const float&) {}), 2u);

    advanceAndTick(*monitor, 1.0);
    EXPECT_EQ(firstCalls, 1) << "only the registration call";
    // Registration plus the forced first tick.
    EXPECT_EQ(secondCalls, 2);
}

TEST_F(ValueARMonitorListenerTest, ListenerMayRemoveItselfDuringNotification)
{
    auto monitor = make(0.0f, 50, 1000);
    unsigned long id = 0;
    int calls = 0;
    id = monitor->addListener(
        [&](const float&)
        {
            // The first call is registration and the second comes from the forced first tick,
            // during which the listener removes itself. The later move toward 1.0 must not reach
            // it.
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
    // Built without the fake clock, so time comes from the monitor's own default, while a producer
    // flips the target between 0 and 1 as fast as it can.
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
                // Targets are only ever 0 and 1, so any value outside that range fails. So does
                // NaN, which fails both comparisons.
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

// A host that destroys the plug-in on another thread than the message thread: the monitor must not
// be gone while its tick still runs there.
TEST(ValueARMonitorLifetimeTest, DestructionOffTheMessageThreadWaitsForATickInProgress)
{
    auto monitor = std::make_unique<ValueARMonitor<float>>(0.0f, 50, 1000);
    std::atomic<bool> tickRunning{false}, destroyed{false}, destroyedDuringTick{false}, givenUp{false};
    bool registered = false;
    monitor->addListener(
        [&](const float&)
        {
            // registered is set only after addListener returns, so the call at registration is
            // skipped and the first real call comes from a tick.
            if (!registered)
                return; // the call at registration
            tickRunning = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // ample time to overtake the tick
            destroyedDuringTick = destroyed.load();
        });
    registered = true;

    std::thread host(
        [&]
        {
            // Waits until a tick is inside the listener, then destroys the monitor while that
            // listener still sleeps. givenUp lets the thread leave if no tick ever comes.
            while (!tickRunning)
            {
                if (givenUp)
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            monitor.reset();
            destroyed = true;
        });

    // Runs the message loop on this thread, where the ticks are delivered, until the host thread
    // has finished destroying the monitor or 10 s pass.
    const bool finished = MessageLoop::runUntil([&] { return destroyed.load(); }, std::chrono::seconds(10));
    givenUp = true;
    host.join();
    ASSERT_TRUE(finished);
    // The listener reads destroyed after its sleep, so false means destruction had not completed
    // while the tick ran.
    EXPECT_FALSE(destroyedDuringTick.load());
}
