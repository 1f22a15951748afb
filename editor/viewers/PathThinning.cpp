/*
 * Reduces a polyline to at most four points for each run of consecutive lineTo points inside one
 * pixel column. keepColumnExtremes walks the source and feeds each lineTo point into a ColumnRun.
 * When a point falls into a different column, the run is flushed to the destination and restarted
 * with that point. The run records its first, highest, lowest and last points with their arrival
 * indices, so flushTo can emit them in their original order without duplicates.
 */
#include "editor/viewers/PathThinning.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
/** The points of one pixel column's run that are drawn. */
class ColumnRun
{
public:
    bool isEmpty() const { return count == 0; }
    // Columns are compared by the floor of x: 3.2 and 3.9 share column 3, but 4.0 does not. A path
    // that leaves a column and comes back to it starts a new run.
    bool holds(float x) const { return count > 0 && std::floor(x) == column; }

    void start(juce::Point<float> point)
    {
        column = std::floor(point.x);
        first = highest = lowest = last = point;
        firstIndex = highestIndex = lowestIndex = lastIndex = 0;
        count = 1;
    }

    void add(juce::Point<float> point)
    {
        const int index = count++;
        // y grows downward, so the highest point has the smallest y. The strict comparisons keep
        // the earliest point when two points tie.
        if (point.y < highest.y)
            highest = point, highestIndex = index;
        if (point.y > lowest.y)
            lowest = point, lowestIndex = index;
        last = point, lastIndex = index;
    }

    /** Adds the kept points to the path in their order, each once. */
    void flushTo(juce::Path& path) const
    {
        std::array<std::pair<int, juce::Point<float>>, 4> kept{
            {{firstIndex, first}, {highestIndex, highest}, {lowestIndex, lowest}, {lastIndex, last}}};
        // Sorting by index restores the path order. For example, first 0, lowest 2, highest 5 and
        // last 7 are drawn in that order.
        std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

        // Several extremes can be the same point. A run of a single point has all four at index 0
        // and is drawn once.
        int previous = -1;
        for (const auto& [index, point] : kept)
            if (index != previous)
            {
                path.lineTo(point);
                previous = index;
            }
    }

private:
    float column = 0.0f;
    juce::Point<float> first, highest, lowest, last;
    int firstIndex = 0, highestIndex = 0, lowestIndex = 0, lastIndex = 0;
    int count = 0;
};
} // namespace

void PathThinning::keepColumnExtremes(const juce::Path& source, juce::Path& destination)
{
    destination.clear();
    ColumnRun run;
    bool closed = false;

    for (juce::Path::Iterator element(source); element.next();)
    {
        const juce::Point<float> point(element.x1, element.y1);

        // The sub-path's start point passes through without thinning and never joins a run.
        if (element.elementType == juce::Path::Iterator::startNewSubPath)
            destination.startNewSubPath(point);
        else if (element.elementType == juce::Path::Iterator::lineTo)
        {
            if (run.holds(point.x))
                run.add(point);
            else
            {
                if (!run.isEmpty())
                    run.flushTo(destination);
                run.start(point);
            }
        }
        else if (element.elementType == juce::Path::Iterator::closePath)
            closed = true;
    }

    // The last run is flushed before the sub-path is closed, so its points belong to the closed
    // shape.
    if (!run.isEmpty())
        run.flushTo(destination);
    if (closed)
        destination.closeSubPath();
}
