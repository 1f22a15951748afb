#pragma once

#include "core/ValueARMonitor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A component that follows a meter monitor: it keeps the last value the monitor sent and repaints
    when that value moves by more than 1e-5. It draws nothing itself.
*/
class ValueMonitorViewer : public juce::Component
{
public:
    /** Subscribes to the monitor, which outlives the viewer; the monitor sends its current value at once. */
    explicit ValueMonitorViewer(ValueARMonitor<float>& monitorToShow);
    ~ValueMonitorViewer() override;

    /** The last value received from the monitor, linear. */
    float getDisplayedValue() const { return displayedValue; }

    /** Where a linear value lies on the decibel scale from minDb (0) to maxDb (1); zero, negative and
        NaN values give 0, values above maxDb give more than 1. */
    static float levelProportion(float value, float minDb, float maxDb);

    /** Where a level in dB lies on the scale from minDb (0) to maxDb (1), unclamped. */
    static float decibelProportion(float decibels, float minDb, float maxDb);

    /** The smallest change of value that repaints the viewer is anything above this. */
    static constexpr float repaintThreshold = 1e-5f;

protected:
    float displayedValue = 0.0f;

private:
    void showValue(float newValue);

    ValueARMonitor<float>& monitor;
    unsigned long listenerId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ValueMonitorViewer)
};
