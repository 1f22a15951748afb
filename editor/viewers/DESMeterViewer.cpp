#include "editor/viewers/DESMeterViewer.h"

#if __has_include("BinaryData.h")
#include "BinaryData.h"
#define QUORLANE_HAS_ARTWORK 1
#else
#define QUORLANE_HAS_ARTWORK 0
#endif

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
#if QUORLANE_HAS_ARTWORK
    return juce::ImageCache::getFromMemory(BinaryData::deEsserLedStrip_png,
                                           BinaryData::deEsserLedStrip_pngSize);
#else
    return {};
#endif
}
