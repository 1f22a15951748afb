#pragma once

#include "editor/viewers/GradientMeterViewer.h"

/** A horizontal gain-reduction bar: black at a gain of 1, amber growing from the left as the gain
    falls, covering the whole width at -20 dB. */
class OptoMeterViewer : public GradientMeterViewer
{
public:
    /** Shows a linear gain factor (1 at rest) from the monitor. */
    OptoMeterViewer(const StylesStore& styles, ValueARMonitor<float>& monitor);
    ~OptoMeterViewer() override = default;
};
