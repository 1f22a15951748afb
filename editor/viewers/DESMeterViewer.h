#pragma once

#include "editor/viewers/LedMeterViewer.h"

/** The de-esser's activity LEDs: nine LEDs from the embedded LED strip, lit from -24 dB to 0 dB. */
class DESMeterViewer : public LedMeterViewer
{
public:
    /** Shows the de-esser's reduction (1 minus its linear gain) from the monitor. */
    DESMeterViewer(const StylesStore& styles, ValueARMonitor<float>& monitor);
    ~DESMeterViewer() override = default;

    /** The embedded four-frame LED strip, or a null image in a build without the artwork. */
    static juce::Image loadLedStrip();
};
