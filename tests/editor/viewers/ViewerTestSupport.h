#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <vector>

namespace ViewerTestSupport
{
/** The points of a path made of straight lines: every sub-path start and line end, in order. */
inline std::vector<juce::Point<float>> pathPoints(const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    juce::Path::Iterator element(path);
    while (element.next())
        if (element.elementType == juce::Path::Iterator::startNewSubPath ||
            element.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back(element.x1, element.y1);
    return points;
}

/** Whether the path's last element closes its sub-path. */
inline bool endsClosed(const juce::Path& path)
{
    bool closed = false;
    juce::Path::Iterator element(path);
    while (element.next())
        closed = element.elementType == juce::Path::Iterator::closePath;
    return closed;
}

/** The highest alpha among the pixels of an image's rows firstRow .. lastRow. */
inline int maxAlpha(const juce::Image& image, int firstRow, int lastRow)
{
    int alpha = 0;
    for (int y = firstRow; y <= lastRow; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            alpha = std::max(alpha, (int)image.getPixelAt(x, y).getAlpha());
    return alpha;
}
} // namespace ViewerTestSupport
