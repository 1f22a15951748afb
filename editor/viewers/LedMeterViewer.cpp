/*
 * Draws a meter as numLeds LEDs, each taken from a film strip of LED states and cross-faded
 * between the two neighbouring frames by how far that LED is lit. The constructor cuts the strip
 * once to learn the frame size. ledLevel turns the monitor's displayed value into each LED's fill,
 * and ledDestination places each LED in its slot. paint combines the two for each LED, and
 * drawFrame finds the frame's position in the strip.
 */
#include "editor/viewers/LedMeterViewer.h"

#include "editor/components/FilmStripGeometry.h"

#include <cmath>

LedMeterViewer::LedMeterViewer(const StylesStore& stylesToUse, ValueARMonitor<float>& monitorToShow,
                               juce::Image image)
    : LedMeterViewer(stylesToUse, monitorToShow, std::move(image), Settings())
{
}

LedMeterViewer::LedMeterViewer(const StylesStore& stylesToUse, ValueARMonitor<float>& monitorToShow,
                               juce::Image image, Settings settings)
    : ValueMonitorViewer(monitorToShow)
    , StyledComponent(stylesToUse)
    , ledImage(std::move(image))
    , numLeds(settings.numLeds)
    , numFrames(settings.numFrames)
    , direction(settings.direction)
    , verticalStrip(settings.verticalStrip)
    , reverseFrames(settings.reverseFrames)
    , minDb(settings.minDb)
    , maxDb(settings.maxDb)
    , scale(styles.getNumber(StylesStore::uiScale))
{
    // When numFrames is below 1, frameWidth and frameHeight stay 0, and paint checks the same
    // condition so the strip is never cut.
    if (numFrames < 1)
        return; // no frames to cut: nothing is drawn

    const FilmStripGeometry strip(ledImage, numFrames, verticalStrip);
    frameWidth = strip.frameWidth;
    frameHeight = strip.frameHeight;
}

float LedMeterViewer::ledLevel(int index) const
{
    const float proportion = levelProportion(displayedValue, minDb, maxDb);
    // The lit span is spread over the LEDs. For example, numLeds 9 and proportion 0.5 give 4.5:
    // LEDs 0 to 3 clamp to 1, LED 4 gets 0.5 and LEDs 5 to 8 clamp to 0. A proportion above 1
    // simply clamps every LED to 1.
    return juce::jlimit(0.0f, 1.0f, (float)numLeds * proportion - (float)index);
}

juce::Rectangle<int> LedMeterViewer::ledDestination(int index) const
{
    const auto width = (float)getWidth();
    const auto height = (float)getHeight();
    // An LED's size comes from the frame size and uiScale, not from the component's size, so LEDs
    // can be larger than their slots.
    float ledWidth = (float)frameWidth * scale;
    float ledHeight = (float)frameHeight * scale;
    float x = 0.0f, y = 0.0f;

    if (direction == leftToRight || direction == rightToLeft)
    {
        const float slot = width / (float)numLeds;
        // The reversed directions mirror the position, so LED 0 sits at the right or bottom end.
        const int position = direction == leftToRight ? index : numLeds - 1 - index;
        // Each LED is centred in its slot. For example, width 90 with 9 LEDs gives slots of 10; an
        // LED 8 wide then starts at position * 10 + 1.
        x = (float)position * slot + (slot - ledWidth) / 2.0f;
        y = (height - ledHeight) / 2.0f;
    }
    else if (direction == topToBottom || direction == bottomToTop)
    {
        const float slot = height / (float)numLeds;
        const int position = direction == topToBottom ? index : numLeds - 1 - index;
        x = (width - ledWidth) / 2.0f;
        y = (float)position * slot + (slot - ledHeight) / 2.0f;
    }
    else
    {
        // Any other direction value stretches every LED over the whole component at (0, 0).
        ledWidth = width;
        ledHeight = height;
    }

    // Truncation toward zero, not flooring: an LED reaching past the left edge starts at -4 for -4.9.
    return {(int)x, (int)y, (int)ledWidth, (int)ledHeight};
}

void LedMeterViewer::paint(juce::Graphics& g)
{
    if (numFrames < 1)
        return;

    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);

    for (int index = 0; index < numLeds; ++index)
    {
        const auto destination = ledDestination(index);
        // For example, 4 frames at level 0.5 give 1.5: frame 1 is drawn at opacity 0.5 and frame 2
        // at 0.5. At level 1 the result is 3.0, the fraction is 0, and only frame 3 is drawn,
        // fully opaque.
        const float frame = (float)(numFrames - 1) * ledLevel(index);
        const float lower = std::floor(frame);
        const float fraction = frame - lower;

        if (1.0f - fraction > 0.0f)
        {
            g.setOpacity(1.0f - fraction);
            drawFrame(g, (int)lower, destination);
        }

        if (fraction > 0.0f)
        {
            g.setOpacity(fraction);
            drawFrame(g, (int)std::ceil(frame), destination);
        }

        // Opacity is reset so that later drawing with the same Graphics is not faded.
        g.setOpacity(1.0f);
    }
}

void LedMeterViewer::drawFrame(juce::Graphics& g, int frame, juce::Rectangle<int> destination) const
{
    const FilmStripGeometry strip(ledImage, numFrames, verticalStrip);
    // With reverseFrames, frame 0 maps to the strip's last frame, so callers always count from off
    // to fully lit.
    const int position = reverseFrames ? numFrames - 1 - frame : frame;
    strip.drawFrame(g, ledImage, position * strip.stride, destination);
}
