/*
 * Paints a meter bar by filling the whole component with the gradient and then covering the unlit
 * part with the mask colour. resized places the gradient's two points at the ends of the fill
 * axis. paint turns the displayed value into a proportion and asks maskBounds for the rectangle to
 * cover.
 */
#include "editor/viewers/GradientMeterViewer.h"

#include <cmath>

namespace
{
/** Rounds half away from zero, limited to [0, limit] first so that an infinite level stays in range. */
int nearestWithin(float x, int limit)
{
    return (int)std::lroundf(juce::jlimit(0.0f, (float)limit, x));
}
} // namespace

GradientMeterViewer::GradientMeterViewer(const StylesStore& stylesToUse, ValueARMonitor<float>& monitorToShow)
    : ValueMonitorViewer(monitorToShow)
    , StyledComponent(stylesToUse)
{
    // Both points sit at the origin until resized places them.
    gradient.point1 = gradient.point2 = {};
}

void GradientMeterViewer::resized()
{
    const juce::Point<float> origin, bottom(0.0f, (float)getHeight()), right((float)getWidth(), 0.0f);

    // The first point (stop 0.0) lies at the end from which the bar fills.
    if (vertical)
    {
        gradient.point1 = inverted ? origin : bottom;
        gradient.point2 = inverted ? bottom : origin;
    }
    else
    {
        gradient.point1 = inverted ? right : origin;
        gradient.point2 = inverted ? origin : right;
    }
}

void GradientMeterViewer::paint(juce::Graphics& g)
{
    const float proportion = levelProportion(displayedValue, minDb, maxDb);

    g.setGradientFill(gradient);
    g.fillRect(getLocalBounds());

    g.setColour(maskColour);
    g.fillRect(maskBounds(getWidth(), getHeight(), proportion, vertical, inverted));
}

juce::Rectangle<int> GradientMeterViewer::maskBounds(int width, int height, float proportion, bool vertical,
                                                     bool inverted)
{
    const int grownWidth = std::max(width + 2, 0);
    const int grownHeight = std::max(height + 2, 0);
    const float unlit = 1.0f - proportion;

    // Example: vertical, height 100, proportion 0.3. grownHeight is 102, and unlit 0.7 * 102 =
    // 71.4 rounds to 71, so the mask covers y -1 to 70 at the top.
    if (vertical && !inverted)
        return {-1, -1, grownWidth, nearestWithin(unlit * (float)grownHeight, grownHeight)};

    if (!vertical && inverted)
        return {-1, -1, nearestWithin(unlit * (float)grownWidth, grownWidth), grownHeight};

    if (vertical)
    {
        const int litEnd = nearestWithin(proportion * (float)grownHeight, grownHeight);
        // Inverted vertical bars fill from the top: at proportion 0.3, litEnd is 31, and the mask
        // runs from y 31 to the grown bottom edge at 101.
        return {-1, litEnd, grownWidth, std::max(0, grownHeight - 1 - litEnd)};
    }

    const int litEnd = nearestWithin(proportion * (float)grownWidth, grownWidth);
    return {litEnd, -1, std::max(0, grownWidth - 1 - litEnd), grownHeight};
}
