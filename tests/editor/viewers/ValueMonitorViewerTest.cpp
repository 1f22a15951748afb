/*
 * Tests a viewer of a monitored float. It checks the viewer's static mapping of a linear value
 * onto a decibel scale. With a SteppedMonitor, whose hold sets a value before the viewer registers
 * and whose send pushes one to listeners, it checks the viewer's live behaviour. The viewer takes
 * the current value when built, follows every send, repaints only when the value moves far enough
 * from what it last painted, and unregisters when destroyed.
 */
#include "editor/viewers/ValueMonitorViewer.h"

#include "MeterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace MeterTestSupport;

TEST(ValueMonitorViewerTest, LevelProportionOnTheDecibelScale)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        float value, minDb, maxDb, expected;
    };

    // 0.5 is about -6.02 dB, which on a 60 dB scale is (60 - 6.02) / 60 ≈ 0.8997 of the way up.
    // 0.1 is exactly -20 dB, the floor of its scale, so it maps to 0. Zero, negative and NaN
    // values have no decibel level and map to 0.
    const Case cases[] = {
        {1.0f, -60.0f, 0.0f, 1.0f},
        {0.5f, -60.0f, 0.0f, (float)((60.0 + 20.0 * std::log10(0.5)) / 60.0)}, // about 0.8997
        {0.1f, -20.0f, 0.0f, 0.0f},
        {0.5f, -24.0f, 0.0f, (float)((24.0 + 20.0 * std::log10(0.5)) / 24.0)}, // about 0.749
        {2.0f, -60.0f, 0.0f, (float)((60.0 + 20.0 * std::log10(2.0)) / 60.0)}, // above the top: not clamped
        {1e-6f, -60.0f, 0.0f, 0.0f},                                           // below the floor
        {0.0f, -60.0f, 0.0f, 0.0f},
        {-0.5f, -60.0f, 0.0f, 0.0f},
        {nan, -60.0f, 0.0f, 0.0f},
    };

    for (const auto& c : cases)
        // The proportion is computed in single precision: a few float ulps from the double reference.
        EXPECT_NEAR(ValueMonitorViewer::levelProportion(c.value, c.minDb, c.maxDb), c.expected, 1e-6)
            << c.value << " on " << c.minDb << " to " << c.maxDb << " dB";

    // decibelProportion takes decibels directly: -6 dB on -60 to 0 is 54 / 60 = 0.9.
    EXPECT_FLOAT_EQ(ValueMonitorViewer::decibelProportion(-6.0f, -60.0f, 0.0f), 0.9f);
    EXPECT_FLOAT_EQ(ValueMonitorViewer::decibelProportion(-5.0f, -60.0f, 0.0f), 55.0f / 60.0f);
}

TEST(ValueMonitorViewerTest, TakesTheMonitorsValueAtRegistrationAndFollowsIt)
{
    SteppedMonitor source;
    source.hold(0.25f);

    ValueMonitorViewer viewer(source.monitor);
    EXPECT_EQ(viewer.getDisplayedValue(), 0.25f);

    source.send(0.75f);
    EXPECT_EQ(viewer.getDisplayedValue(), 0.75f);
}

TEST(ValueMonitorViewerTest, RepaintsOnlyForChangesAboveTheThreshold)
{
    SteppedMonitor source;
    source.hold(0.5f);
    ValueMonitorViewer viewer(source.monitor);
    viewer.setSize(10, 10);
    auto& counter = RepaintCounter::attachTo(viewer);

    source.send(0.500008f); // moved by about 8e-6
    EXPECT_EQ(counter.repaints, 0);
    EXPECT_EQ(viewer.getDisplayedValue(), 0.500008f) << "a small change is kept for the next paint";

    // The difference is taken from the last painted 0.5, not from the unpainted 0.500008, so small
    // steps that add up still repaint. The threshold lies between 8e-6 and 1.2e-5.
    source.send(0.500020f); // about 1.2e-5 from the value shown
    EXPECT_EQ(counter.repaints, 1);

    source.send(0.25f);
    EXPECT_EQ(counter.repaints, 2);
    EXPECT_FALSE(counter.offMessageThread);
}

TEST(ValueMonitorViewerTest, ANaNDifferenceNeverRepaints)
{
    SteppedMonitor source;
    ValueARMonitorTestAccess::force(source.monitor, std::numeric_limits<float>::quiet_NaN());
    ValueMonitorViewer viewer(source.monitor);
    EXPECT_TRUE(std::isnan(viewer.getDisplayedValue()));

    viewer.setSize(10, 10);
    auto& counter = RepaintCounter::attachTo(viewer);
    // 0.5 - NaN is NaN, and every comparison with NaN is false, so the threshold check never
    // passes.
    source.send(0.5f);
    EXPECT_EQ(counter.repaints, 0) << "the difference from NaN is no change above the threshold";
    EXPECT_EQ(viewer.getDisplayedValue(), 0.5f);
}

TEST(ValueMonitorViewerTest, StopsListeningWhenDestroyed)
{
    SteppedMonitor source;
    int calls = 0;
    source.monitor.addListener([&](const float&) { ++calls; });

    {
        ValueMonitorViewer viewer(source.monitor);
    }

    // Reset after the viewer is gone, so that only this test's own listener can count the send.
    calls = 0;
    source.send(0.5f); // a viewer left registered would be called here on freed memory (AddressSanitizer)
    EXPECT_EQ(calls, 1);
}
