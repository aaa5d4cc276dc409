// WalkLine: the exact points of a short line, and the same pixels from either end in every
// octant.
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/LineWalker.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// Plot callback for WalkLine: appends the point to the vector behind context and returns the count
// so far, so the value WalkLine hands back shows how many points it plotted.
int Record(void* context, int x, int y)
{
    auto* points = static_cast<Points*>(context);
    points->emplace_back(x, y);
    return static_cast<int>(points->size());
}

Points Walk(int x0, int y0, int x1, int y1)
{
    Points points;
    WalkLine(x0, y0, x1, y1, &points, Record);
    return points;
}

}  // namespace

TEST(LineWalkerTest, PlotsTheExactPointsOfShortLines)
{
    EXPECT_EQ(Walk(0, 0, 0, 0), (Points{{0, 0}}));
    EXPECT_EQ(Walk(0, 0, 3, 1), (Points{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
    EXPECT_EQ(Walk(3, 1, 0, 0), (Points{{3, 1}, {2, 1}, {1, 0}, {0, 0}}));
    EXPECT_EQ(Walk(0, 0, 1, 3), (Points{{0, 0}, {0, 1}, {1, 2}, {1, 3}}));
    EXPECT_EQ(Walk(2, 5, 2, 2), (Points{{2, 5}, {2, 4}, {2, 3}, {2, 2}}));
}

TEST(LineWalkerTest, ReturnsTheLastPlotResult)
{
    Points points;
    // From (-4, 9) to (5, 2) the longer axis spans 9 steps, so ten points are plotted and the last
    // Record call returns 10.
    EXPECT_EQ(WalkLine(-4, 9, 5, 2, &points, Record), 10);
}

TEST(LineWalkerTest, EitherDirectionCoversTheSamePixelsInEveryOctant)
{
    for (int x1 = -9; x1 <= 9; ++x1) {
        for (int y1 = -9; y1 <= 9; ++y1) {
            Points forward = Walk(0, 0, x1, y1);
            Points backward = Walk(x1, y1, 0, 0);
            // A line whose longer axis spans n steps has n + 1 points; to (9, -4) that is ten.
            ASSERT_EQ(forward.size(), static_cast<size_t>(std::max(std::abs(x1), std::abs(y1)) + 1));
            EXPECT_EQ(forward.front(), std::make_pair(0, 0));
            EXPECT_EQ(forward.back(), std::make_pair(x1, y1));
            for (size_t i = 1; i < forward.size(); ++i) {
                EXPECT_LE(std::abs(forward[i].first - forward[i - 1].first), 1);
                EXPECT_LE(std::abs(forward[i].second - forward[i - 1].second), 1);
            }
            // Reversing the walk back lets it be compared point by point with the walk forward.
            std::reverse(backward.begin(), backward.end());
            EXPECT_EQ(forward, backward) << "to " << x1 << "," << y1;
        }
    }
}
