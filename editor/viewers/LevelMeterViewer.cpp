/*
 * Sets up the shared gradient meter as an upward bar over -60 to 0 dB on the meter background
 * colour, light grey up to -6 dB and red from -5 dB.
 */
#include "editor/viewers/LevelMeterViewer.h"

LevelMeterViewer::LevelMeterViewer(const StylesStore& stylesToUse, ValueARMonitor<float>& monitorToShow)
    : GradientMeterViewer(stylesToUse, monitorToShow)
{
    const juce::Colour safe(0xfff1f1f1);
    const juce::Colour hot(0xffe10000);

    vertical = true;
    inverted = false;
    minDb = -60.0f;
    maxDb = 0.0f;
    maskColour = stylesToUse.getColour(StylesStore::meterBackground);

    gradient.addColour(0.0, safe);
    // On -60..0 dB, -6 dB lies at 0.9 and -5 dB at about 0.917; the grey-to-red blend spans that
    // gap.
    gradient.addColour(decibelProportion(-6.0f, minDb, maxDb), safe);
    gradient.addColour(decibelProportion(-5.0f, minDb, maxDb), hot);
    gradient.addColour(1.0, hot);
}
