/*
 * Sets up the shared gradient meter as a horizontal, inverted bar over -20 to 0 dB with an amber
 * mask and an all-black gradient.
 */
#include "editor/viewers/OptoMeterViewer.h"

OptoMeterViewer::OptoMeterViewer(const StylesStore& stylesToUse, ValueARMonitor<float>& monitorToShow)
    : GradientMeterViewer(stylesToUse, monitorToShow)
{
    vertical = false;
    inverted = true;
    maskColour = juce::Colour(0xffe0931f);
    gradient.addColour(0.0, juce::Colours::black);
    gradient.addColour(1.0, juce::Colours::black);
    minDb = -20.0f;
    maxDb = 0.0f;
}
