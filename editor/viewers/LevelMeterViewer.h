#pragma once

#include "editor/viewers/GradientMeterViewer.h"

/** A vertical level bar from -60 to 0 dB, growing upward: light grey up to -6 dB, red from -5 dB. */
class LevelMeterViewer : public GradientMeterViewer
{
public:
    /** Shows a linear level (an RMS amplitude) from the monitor. */
    LevelMeterViewer(const StylesStore& styles, ValueARMonitor<float>& monitor);
    ~LevelMeterViewer() override = default;
};
