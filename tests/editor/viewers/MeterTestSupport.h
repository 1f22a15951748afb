#pragma once

#include "core/ValueARMonitor.h"
#include "editor/StylesStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <thread>

/** Runs a meter monitor's timer tick on demand, or puts a value in it that no producer could. */
struct ValueARMonitorTestAccess
{
    static void tick(ValueARMonitor<float>& monitor) { monitor.timerCallback(); }
    static void force(ValueARMonitor<float>& monitor, float value) { monitor.currentValue.store(value); }

    /** A monitor like the given one (rest value, attack and release) that reads the time from `clock`. */
    static std::unique_ptr<ValueARMonitor<float>> onClock(const ValueARMonitor<float>& monitor,
                                                          ValueARMonitor<float>::Clock clock)
    {
        return std::make_unique<ValueARMonitor<float>>(monitor.defaultValue, monitor.attackMs,
                                                       monitor.releaseMs, clock);
    }
};

namespace MeterTestSupport
{
inline double& clockMs()
{
    static double now = 1000.0;
    return now;
}

inline double testClock()
{
    return clockMs();
}

/** A monitor on a test clock that jumps straight to every value it is given. */
class SteppedMonitor
{
public:
    /** Moves the monitor's value without telling its listeners; a viewer built afterwards gets it. */
    void hold(float value)
    {
        clockMs() += 1.0;
        monitor.setTargetValue(value);
    }

    /** Moves the monitor's value and runs a tick, which sends it to the listeners if it changed. */
    void send(float value)
    {
        hold(value);
        ValueARMonitorTestAccess::tick(monitor);
    }

    ValueARMonitor<float> monitor{0.0f, 0, 0, &testClock};
};

/** The styles an editor has: the built-in tables. */
inline StylesStore builtInStyles()
{
    StylesStore styles;
    styles.fillFromStylesheet();
    return styles;
}

/**
    Counts the repaints a component asks for, and notes whether any came from another thread than
    the message thread. The component owns it once attached; a component with it attached paints
    nothing into snapshots, so detach it (setCachedComponentImage(nullptr)) before taking one.
*/
class RepaintCounter : public juce::CachedComponentImage
{
public:
    /** Attaches a counter to a component and makes the component visible, which repaints need. */
    static RepaintCounter& attachTo(juce::Component& component)
    {
        auto* counter = new RepaintCounter();
        component.setCachedComponentImage(counter);
        component.setVisible(true);
        counter->repaints = 0; // showing the component repainted it
        return *counter;
    }

    void paint(juce::Graphics&) override {}
    bool invalidateAll() override { return count(); }
    bool invalidate(const juce::Rectangle<int>&) override { return count(); }
    void releaseResources() override {}

    std::atomic<int> repaints{0};
    std::atomic<bool> offMessageThread{false};

private:
    bool count()
    {
        ++repaints;
        if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
            offMessageThread = true;
        return false; // nothing further to do with the request
    }
};

/** The component drawn into an image that starts opaque black, so that opacities read as brightness. */
inline juce::Image renderOverBlack(juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::black);
    component.paintEntireComponent(g, false);
    return image;
}
} // namespace MeterTestSupport
