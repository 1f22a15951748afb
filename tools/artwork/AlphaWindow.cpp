/*
 * Blends rectangular windows of an ARGB image towards another image or towards transparency,
 * weighting each pixel by coverage(), its distance inside the window's nearest edge divided by the
 * softness. cutOut() is replaceWith() against a cleared layer, while limitAlpha() clamps alpha
 * within an area instead of blending. All three edit pixels in place through BitmapData and read
 * them as PixelARGB, so the image and layer are taken to be ARGB.
 */
#include "AlphaWindow.h"

namespace
{
juce::PixelARGB* pixelAt(const juce::Image::BitmapData& data, int x, int y)
{
    return reinterpret_cast<juce::PixelARGB*>(data.getPixelPointer(x, y));
}

// A linear step from one channel value to another, rounded: from 200 to 0 at 0.25 gives 150.
juce::uint8 mix(juce::uint8 from, juce::uint8 to, float amount)
{
    return (juce::uint8)juce::roundToInt((float)from + ((float)to - (float)from) * amount);
}
} // namespace

// Measured from the pixel's centre, provided the other edges are further away: in a window
// starting at x = 10 with softness 4, pixel 10 lies 0.5 inside (0.125), pixel 13 lies 3.5 inside
// (0.875), and pixel 14 and beyond give 1.
float AlphaWindow::coverage(juce::Rectangle<int> window, int x, int y, float softness)
{
    const auto px = (float)x + 0.5f;
    const auto py = (float)y + 0.5f;
    const auto inside = juce::jmin(px - (float)window.getX(), (float)window.getRight() - px,
                                   py - (float)window.getY(), (float)window.getBottom() - py);
    if (inside <= 0.0f)
        return 0.0f;
    return softness <= 0.0f ? 1.0f : juce::jmin(1.0f, inside / softness);
}

void AlphaWindow::cutOut(juce::Image& image, juce::Rectangle<int> window, float softness)
{
    const juce::Image transparent(juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    replaceWith(image, transparent, window, softness);
}

void AlphaWindow::replaceWith(juce::Image& image, const juce::Image& layer, juce::Rectangle<int> window,
                              float softness)
{
    const juce::Image::BitmapData target(image, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData source(layer, juce::Image::BitmapData::readOnly);
    const auto area = window.getIntersection(image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto amount = coverage(window, x, y, softness);
            auto* out = pixelAt(target, x, y);
            const auto* in = pixelAt(source, x, y);
            out->setARGB(
                mix(out->getAlpha(), in->getAlpha(), amount), mix(out->getRed(), in->getRed(), amount),
                mix(out->getGreen(), in->getGreen(), amount), mix(out->getBlue(), in->getBlue(), amount));
        }
}

void AlphaWindow::limitAlpha(juce::Image& image, juce::Rectangle<int> area, juce::uint8 minAlpha,
                             juce::uint8 maxAlpha)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    const auto clipped = area.getIntersection(image.getBounds());

    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
        {
            auto* pixel = pixelAt(data, x, y);
            const auto alpha = pixel->getAlpha();
            const auto limited = juce::jlimit(minAlpha, maxAlpha, alpha);

            if (limited == alpha)
                continue;

            // Premultiplied colour scales with the alpha; a pixel raised from nothing becomes black.
            const auto factor = alpha > 0 ? (float)limited / (float)alpha : 0.0f;
            // Lowering alpha 200 to a maximum of 100 gives a factor of 0.5, so a red of 180
            // becomes 90.
            const auto scale = [factor](juce::uint8 c)
            { return (juce::uint8)juce::roundToInt((float)c * factor); };
            pixel->setARGB(limited, scale(pixel->getRed()), scale(pixel->getGreen()),
                           scale(pixel->getBlue()));
        }
}
