#include "editor/viewers/TraceOutline.h"

#include <cmath>

namespace
{
/** Copies sub-path number `index` (counted from 0) of `source` into `destination`. */
void copySubPath(const juce::Path& source, int index, juce::Path& destination)
{
    destination.clear();
    int subPath = -1;

    for (juce::Path::Iterator element(source); element.next();)
    {
        if (element.elementType == juce::Path::Iterator::startNewSubPath)
            ++subPath;
        if (subPath < index)
            continue;
        if (subPath > index)
            break;

        if (element.elementType == juce::Path::Iterator::startNewSubPath)
            destination.startNewSubPath(element.x1, element.y1);
        else if (element.elementType == juce::Path::Iterator::lineTo)
            destination.lineTo(element.x1, element.y1);
        else if (element.elementType == juce::Path::Iterator::closePath)
            destination.closeSubPath();
    }
}

/** Twice the signed area of the first sub-path, positive when it turns clockwise on the screen. */
float clockwiseArea(const juce::Path& path)
{
    float sum = 0.0f;
    juce::Point<float> first, previous;
    bool started = false;

    for (juce::Path::Iterator element(path); element.next();)
    {
        const juce::Point<float> point(element.x1, element.y1);
        if (element.elementType == juce::Path::Iterator::startNewSubPath)
        {
            if (started)
                break;
            first = previous = point;
            started = true;
        }
        else if (element.elementType == juce::Path::Iterator::lineTo)
        {
            sum += previous.x * point.y - point.x * previous.y;
            previous = point;
        }
    }

    return sum + previous.x * first.y - first.x * previous.y;
}
} // namespace

void TraceOutline::createFilledStroke(const juce::Path& closedTrace, const juce::PathStrokeType& stroke,
                                      juce::Path& strokeWorkspace, juce::Path& shape)
{
    stroke.createStrokedPath(strokeWorkspace, closedTrace);

    // A trace that encloses (next to) nothing, such as silence lying on the floor, is all stroke.
    const float doubleArea = clockwiseArea(closedTrace);
    if (std::abs(doubleArea) < 1.0f)
    {
        shape = strokeWorkspace;
        return;
    }

    // The stroke of a closed sub-path is two closed edges: first the one on the left of the direction
    // of travel, then the one on its right. On a trace that turns clockwise the left one is outside.
    copySubPath(strokeWorkspace, doubleArea > 0.0f ? 0 : 1, shape);
}
