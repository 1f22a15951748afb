#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

/** How far apart two drawn images are; header-only, so the artwork generator checks its images the same way.
 */
namespace ImageDifference
{
/** The mean absolute difference of two images of one size over all four channels, from 0 to 1. */
inline double mean(const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData first(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second(b, juce::Image::BitmapData::readOnly);
    double total = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = first.getPixelColour(x, y);
            const auto q = second.getPixelColour(x, y);
            total += std::abs(p.getAlpha() - q.getAlpha()) + std::abs(p.getRed() - q.getRed()) +
                     std::abs(p.getGreen() - q.getGreen()) + std::abs(p.getBlue() - q.getBlue());
        }
    return total / (4.0 * 255.0 * a.getWidth() * a.getHeight());
}
} // namespace ImageDifference
