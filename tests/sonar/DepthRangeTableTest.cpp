// The depth range table: its start-up trim, the walk that picks a range for a depth, and the
// test of whether a depth sits well inside a range.
#include "sonar/DepthRangeTable.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// The first checks read the table as start-up left it, before this test calls the trim itself;
// that call then shows a repeat trim keeps the count.
TEST(DepthRangeTable, StartUpTrimLeavesTheEntriesUpTo1000Feet)
{
    EXPECT_EQ(DepthRangeTable::usableCount, 12);
    EXPECT_EQ(DepthRangeTable::ranges[0][12], 1000);
    EXPECT_EQ(DepthRangeTable::ranges[1][12], 150);
    EXPECT_EQ(DepthRangeTable::ranges[2][12], 300);
    TrimDepthRangeTable();
    EXPECT_EQ(DepthRangeTable::usableCount, 12) << "a second trim changes nothing";
}

TEST(DepthRangeTable, SelectStepsDownBelow40AndUpAbove95PercentWithinTheUsableEntries)
{
    struct Case {
        const char* name;
        float current;
        float depth;
        int unit;
        float expected;
    };
    // Worked steps, feet with current 100: 39.9 is 39.9 % of 100, so one step down to 60; 20 is 20
    // % of 100, then 33 % of 60, both below 40 %, so it steps down twice to 40, where it is 50 %.
    // With current 30, 29 is about 96.7 %, above 95 %, so one step up to 40.
    const Case cases[] = {
        {"well inside: kept", 100.0f, 50.0f, 0, 100.0f},
        {"45 %: kept, the step down comes below 40 %", 100.0f, 45.0f, 0, 100.0f},
        {"at 40 %: kept", 100.0f, 40.0f, 0, 100.0f},
        {"just below 40 %: one step down", 100.0f, 39.9f, 0, 60.0f},
        {"shallow: two steps down", 100.0f, 20.0f, 0, 40.0f},
        {"just beyond 95 %: one step up", 30.0f, 29.0f, 0, 40.0f},
        {"no step beyond the usable count", 1000.0f, 2000.0f, 0, 1000.0f},
        {"between entries: starts from the next one", 12.0f, 10.0f, 0, 20.0f},
        {"no entry below the first", 5.0f, 0.0f, 0, 5.0f},
        {"deeper than every entry: starts at the last usable", 5000.0f, 600.0f, 0, 1000.0f},
        {"metres: a step down undone by the step up", 5.0f, 1.95f, 2, 5.0f},
        {"fathoms: no step beyond the usable count", 10.0f, 149.0f, 1, 150.0f},
        {"metres: down to the first", 300.0f, 1.0f, 2, 2.0f},
        {"an unknown unit reads feet", 12.0f, 10.0f, 7, 20.0f},
        {"a negative unit reads feet", 12.0f, 10.0f, -1, 20.0f},
        {"a NaN depth keeps the start", 60.0f, NAN, 0, 60.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(SelectDepthRange(c.current, c.depth, c.unit), c.expected) << c.name;
}

TEST(DepthRangeTable, InRangeIncludesBothEnds)
{
    struct Case {
        float range;
        float depth;
        bool inside;
    };
    // Exactly 40 % and exactly 95 % count as inside, a zero range with a zero depth counts as
    // inside, and a NaN depth is outside.
    const Case cases[] = {
        {100.0f, 40.0f, true}, {100.0f, 95.0f, true},   {100.0f, 39.99f, false},
        {100.0f, 95.01f, false}, {10.0f, 4.0f, true}, {0.0f, 0.0f, true}, {100.0f, NAN, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDepthInRange(c.range, c.depth), c.inside) << c.range << " " << c.depth;
}

}  // namespace
