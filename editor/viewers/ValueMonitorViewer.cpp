/*
 * Keeps the latest value a monitor pushes and maps values onto dB scales for subclasses. The
 * constructor registers a listener capturing this, and the destructor removes it by its id.
 */
#include "editor/viewers/ValueMonitorViewer.h"

#include <algorithm>
#include <cmath>

ValueMonitorViewer::ValueMonitorViewer(ValueARMonitor<float>& monitorToShow)
    : monitor(monitorToShow)
{
    listenerId = monitor.addListener([this](const float& value) { showValue(value); });
}

ValueMonitorViewer::~ValueMonitorViewer()
{
    monitor.removeListener(listenerId);
}

float ValueMonitorViewer::levelProportion(float value, float minDb, float maxDb)
{
    // For example, 0.5 gives about -6.02 dB, which lies at about 0.9 on -60..0. Zero, negative and
    // NaN values fail the > 0 test and take minDb.
    const float decibels = value > 0.0f ? std::max(20.0f * std::log10(value), minDb) : minDb;
    return decibelProportion(decibels, minDb, maxDb);
}

float ValueMonitorViewer::decibelProportion(float decibels, float minDb, float maxDb)
{
    // The negated comparison also sends NaN bounds to 0.
    if (!(maxDb > minDb))
        return 0.0f; // a scale without extent shows everything as empty

    return (decibels - minDb) / (maxDb - minDb);
}

void ValueMonitorViewer::showValue(float newValue)
{
    const float change = std::abs(newValue - displayedValue);
    displayedValue = newValue;

    // The value is always stored, but a repaint happens only above the threshold.
    if (change > repaintThreshold)
        repaint();
}
