/*
 * Checks that thinning a closed path keeps only the first point, the last point and the points
 * with the smallest and largest y in each run of consecutive points in one column, and that the
 * path stays closed.
 */
#include "editor/viewers/PathThinning.h"

#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

using Points = std::vector<juce::Point<float>>;

TEST(PathThinningTest, KeepsTheFirstHighestLowestAndLastPointOfEachColumnRun)
{
    struct Case
    {
        const char* what;
        Points line, kept;
    };
    // In the zigzag, x 3.0 to 3.8 form one run: 3.0 is its first point, 3.8 its last, and y 1 and
    // y 9 are its extremes, so only (3.4, 4) is dropped.
    const Case cases[] = {
        {"one point per column: nothing goes",
         {{0.5f, 5}, {1.5f, 3}, {2.5f, 4}},
         {{0.5f, 5}, {1.5f, 3}, {2.5f, 4}}},
        {"a zigzag inside column 3",
         {{2.5f, 5}, {3.0f, 6}, {3.2f, 1}, {3.4f, 4}, {3.6f, 9}, {3.8f, 5}, {4.1f, 2}},
         {{2.5f, 5}, {3.0f, 6}, {3.2f, 1}, {3.6f, 9}, {3.8f, 5}, {4.1f, 2}}},
        {"a run whose extremes are its ends", {{7.1f, 1}, {7.5f, 2}, {7.9f, 3}}, {{7.1f, 1}, {7.9f, 3}}},
    };

    for (const auto& c : cases)
    {
        juce::Path source, thinned;
        source.startNewSubPath(0.0f, 10.0f);
        for (auto point : c.line)
            source.lineTo(point);
        source.closeSubPath();

        PathThinning::keepColumnExtremes(source, thinned);

        // Every source starts at (0, 10), and every case expects that point to be kept ahead of
        // its own points.
        Points expected{{0.0f, 10.0f}};
        expected.insert(expected.end(), c.kept.begin(), c.kept.end());
        EXPECT_EQ(ViewerTestSupport::pathPoints(thinned), expected) << c.what;
        EXPECT_TRUE(ViewerTestSupport::endsClosed(thinned)) << c.what;
    }
}
