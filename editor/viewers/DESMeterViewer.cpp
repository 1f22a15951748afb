/*
 * Sets up the de-esser meter as an LED meter that uses the embedded LED strip image and a level
 * range of -24 to 0 dB.
 */
#include "editor/viewers/DESMeterViewer.h"

#include "BinaryData.h"

namespace
{
LedMeterViewer::Settings deEsserSettings()
{
    LedMeterViewer::Settings settings;
    settings.minDb = -24.0f;
    settings.maxDb = 0.0f;
    return settings;
}
} // namespace

DESMeterViewer::DESMeterViewer(const StylesStore& stylesToUse, ValueARMonitor<float>& monitorToShow)
    : LedMeterViewer(stylesToUse, monitorToShow, loadLedStrip(), deEsserSettings())
{
}

juce::Image DESMeterViewer::loadLedStrip()
{
    // ImageCache keeps the decoded image, so repeated calls reuse it instead of decoding again.
    return juce::ImageCache::getFromMemory(BinaryData::deEsserLedStrip_png,
                                           BinaryData::deEsserLedStrip_pngSize);
}
