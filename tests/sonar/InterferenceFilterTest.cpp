// The interference filter: the minimum over the last pings, the surface clarity stage with its
// float gain, the running averages and the bounds of both stages.
#include "sonar/InterferenceFilter.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Column = std::vector<uint8_t>;

// One column of InterferenceColumnLength samples, all set to value; the tests treat that length as
// 1280.
Column Steady(uint8_t value) { return Column(InterferenceColumnLength, value); }

Column WithSpike(uint8_t value, int at, uint8_t spike)
{
    Column column = Steady(value);
    column[at] = spike;
    return column;
}

TEST(InterferenceFilterMinimum, ASpikeSurvivesOnlyWhereThePreviousColumnsHadIt)
{
    struct Case {
        const char* name;
        std::vector<Column> before;
        int16_t depth;
        uint8_t expected;
    };
    // The before columns are fed at depth 3, then a column with 200 at sample 500 is filtered at
    // the case's depth. The result is the minimum of that sample over this column and the last
    // depth columns. For example, depth 2 with 200 and 150 before gives 150, and a depth of 9 is
    // taken as 3.
    const Case cases[] = {
        {"a new spike is removed", {Steady(10)}, 1, 10},
        {"a spike the previous column had stays", {WithSpike(10, 500, 200)}, 1, 200},
        {"the ring keeps the unfiltered previous column", {Steady(10), WithSpike(10, 500, 200)}, 1, 200},
        {"depth 2 needs both previous columns", {Steady(10), WithSpike(10, 500, 200)}, 2, 10},
        {"depth 2 with both", {WithSpike(10, 500, 200), WithSpike(10, 500, 150)}, 2, 150},
        {"depth 0 keeps it", {Steady(10)}, 0, 200},
        {"a negative depth keeps it", {Steady(10)}, -2, 200},
        {"depth 3 sees the oldest of four", {Steady(10), Steady(200), Steady(200), Steady(200)}, 3, 200},
        {"depth 3 with the oldest without it", {Steady(10), Steady(200), Steady(200)}, 3, 10},
        {"a depth beyond the ring is 3", {Steady(10), Steady(200), Steady(200), Steady(200)}, 9, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterferenceFilter filter;
        // Taken by value because MinOverPings writes into the column it is given.
        for (Column before : c.before) filter.MinOverPings(before.data(), InterferenceColumnLength, 3);
        Column column = WithSpike(10, 500, 200);
        filter.MinOverPings(column.data(), InterferenceColumnLength, c.depth);
        EXPECT_EQ(column[500], c.expected);
        EXPECT_EQ(column[499], 10);
    }
}

TEST(InterferenceFilterMinimum, TheFirstColumnAfterSetLevelPassesUnchanged)
{
    InterferenceFilter filter;
    for (int i = 0; i < 3; ++i) {
        Column zeros = Steady(0);
        filter.MinOverPings(zeros.data(), InterferenceColumnLength, 3);
    }
    // SetLevel empties the ring, so the first column afterwards passes unchanged. The next column
    // sees that column and then 255 in place of the earlier zeros. So next[0] is min(120, 90) = 90
    // and next[700] is min(120, 255) = 120.
    filter.SetLevel(0.1f, 0.0f, 100.0f, 1);
    Column column = WithSpike(90, 700, 255);
    const Column sent = column;
    filter.MinOverPings(column.data(), InterferenceColumnLength, 3);
    EXPECT_EQ(column, sent);

    Column next = Steady(120);
    filter.MinOverPings(next.data(), InterferenceColumnLength, 3);
    EXPECT_EQ(next[0], 90) << "the ring holds the first column again, and 255 before it";
    EXPECT_EQ(next[700], 120);
}

TEST(InterferenceFilterMinimum, CountIsBoundedToTheRingRow)
{
    InterferenceFilter filter;
    Column zeros = Steady(0);
    filter.MinOverPings(zeros.data(), InterferenceColumnLength, 1);

    // The column is 40 samples longer than the filter's length, so any write past 1280 would
    // change a 77.
    constexpr int Guard = 40;
    Column column(InterferenceColumnLength + Guard, 77);
    filter.MinOverPings(column.data(), InterferenceColumnLength + Guard, 1);
    // A count over the length is cut down to it, so the last real sample still takes the minimum
    // with the zeros fed before.
    EXPECT_EQ(column[InterferenceColumnLength - 1], 0);
    EXPECT_TRUE(std::all_of(column.begin() + InterferenceColumnLength, column.end(), [](uint8_t v) { return v == 77; }))
        << "no sample beyond 1280 is touched";

    Column untouched = Steady(5);
    // A negative count leaves the column alone, and a null column with a count of 0 is accepted.
    filter.MinOverPings(untouched.data(), -3, 1);
    EXPECT_EQ(untouched, Steady(5));
    filter.MinOverPings(nullptr, 0, 3);
}

struct ClarityCase {
    const char* name;
    int32_t level;
    int16_t surfaceRow;
    int sample;
    uint8_t expected;
};

TEST(InterferenceFilterClarity, TheGainFadesOverTheSpanAndStopsAtItsLastFloatStep)
{
    // A steady 100 seeds every average at 100 on the first call, so each sample loses
    // round(100 x its gain).
    const ClarityCase cases[] = {
        {"level 2: 1.5 times the mean at the surface", 2, 30, 0, 0},
        {"level 2: half way, gain 0.75", 2, 30, 35, 25},
        {"level 2: the last sample written, gain 2/70", 2, 30, 68, 96},
        {"level 2: the gain after sample 69 is below 0", 2, 30, 69, 100},
        {"level 2: below the span", 2, 30, 70, 100},
        {"level 1, surface 0: gain 0.5 at sample 10", 1, 0, 10, 50},
        {"level 1, surface 0: below the span", 1, 0, 20, 100},
        {"level 3: 2.0 times the mean", 3, 0, 0, 0},
        {"level 3, surface 0: gain 1 at sample 30", 3, 0, 30, 0},
        {"level 3, surface 0: gain 0.5 at sample 45", 3, 0, 45, 50},
        {"level 0: off", 0, 30, 0, 100},
        {"an unknown level is off", 4, 30, 0, 100},
        {"a negative level is off", -1, 30, 0, 100},
        {"a surface far above the column: no span", 1, -100, 0, 100},
    };
    // Gains fall in a straight line from the surface. Level 3 falls from 2 at sample 0 to 1 at
    // sample 30 and 0.5 at sample 45, so a seeded 100 loses 100 and then 50. A gain above 1 takes
    // the sample to 0, not below.
    for (const ClarityCase& c : cases) {
        SCOPED_TRACE(c.name);
        InterferenceFilter filter;
        filter.SetLevel(0.1f, 0.0f, 100.0f, c.level);
        Column ping = Steady(100);
        filter.Apply(ping.data(), c.surfaceRow);
        EXPECT_EQ(ping[c.sample], c.expected);
        // The last sample lies below every span here and keeps its 100.
        EXPECT_EQ(ping[1279], 100);
    }
}

TEST(InterferenceFilterClarity, ASteadyEchoSettlesOnceItsAverageHasReachedIt)
{
    InterferenceFilter filter;
    filter.SetLevel(0.1f, 0.0f, 100.0f, 1);
    Column seed = Steady(0);
    filter.Apply(seed.data(), 0);
    uint8_t last = 255;
    for (int ping = 0; ping < 200; ++ping) {
        // Each ping moves the averages up from their seed of 0, so the loss at sample 10 grows.
        // The sample settles at 100 less half of 100, since level 1's gain there is 0.5.
        Column column = Steady(100);
        filter.Apply(column.data(), 0);
        EXPECT_LE(column[10], last) << "the loss grows as the average climbs, ping " << ping;
        last = column[10];
    }
    EXPECT_EQ(last, 50);
    // Averages are kept at 16 times the sample, so shifting right by 4 gives back 100.
    EXPECT_EQ(filter.Average(10) >> 4, 100);
}

TEST(InterferenceFilterClarity, ASampleWithNoLossLeftIsCappedAt254)
{
    InterferenceFilter filter;
    filter.SetLevel(0.1f, 0.0f, 100.0f, 1);
    Column seed = Steady(0);
    // With the surface at 1260, the span runs past the column's end, so almost the whole column is
    // under gain.
    filter.Apply(seed.data(), 1260);
    Column column = Steady(255);
    filter.Apply(column.data(), 1260);
    // Seeded at 8, one step with 255 gives 8 + 255 - 0 = 263. Sample 0 loses that whole mean of
    // 16.
    EXPECT_EQ(column[0], 255 - 16) << "the mean is 263 / 16 = 16";
    EXPECT_EQ(column[1278], 254) << "a gain of about 2 / 1280 rounds the loss to none";
}

TEST(InterferenceFilterClarity, EachAverageMovesExactlyOnceAPing)
{
    struct Case {
        const char* name;
        int32_t level;
        int16_t surfaceRow;
        int32_t expected;
    };
    // Seeded from zeros every average is 8; one step with 160 gives 8 + 160 - 0 = 168, a second
    // step would give 318.
    const Case cases[] = {
        {"level 2: a span that stops before its end", 2, 30, 168},
        {"level 1: a span cut at the column's end", 1, 1270, 168},
        {"level 3: no span", 3, -200, 168},
        {"level 0: the averages stand still", 0, 30, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterferenceFilter filter;
        filter.SetLevel(0.1f, 0.0f, 100.0f, c.level);
        Column zeros = Steady(0);
        filter.Apply(zeros.data(), c.surfaceRow);
        Column column = Steady(160);
        filter.Apply(column.data(), c.surfaceRow);
        // Each step adds the sample and takes away a sixteenth of the average: 8 + 160 - (8 >> 4)
        // = 168. Every sample moves once whether or not it lies in a span, and level 0 leaves the
        // averages alone.
        for (int i = 0; i < InterferenceColumnLength; ++i) ASSERT_EQ(filter.Average(i), c.expected) << "sample " << i;
    }
    InterferenceFilter fresh;
    // A fresh filter starts every average at 8, and indexes outside the column read 0.
    EXPECT_EQ(fresh.Average(0), 8);
    EXPECT_EQ(fresh.Average(-1), 0);
    EXPECT_EQ(fresh.Average(InterferenceColumnLength), 0);
}

TEST(InterferenceFilterClarity, SetLevelReseedsTheAverages)
{
    InterferenceFilter filter;
    filter.SetLevel(0.1f, 0.0f, 100.0f, 2);
    Column zeros = Steady(0);
    filter.Apply(zeros.data(), 30);
    filter.SetLevel(0.1f, 0.0f, 100.0f, 2);
    Column column = Steady(100);
    filter.Apply(column.data(), 30);
    // SetLevel reseeds, so the first Apply after it sets each average to the sample times 16 plus
    // 8, here 1608, instead of stepping from the earlier zeros.
    EXPECT_EQ(filter.Average(500), 100 * 16 + 8);
    // At sample 0, the level 2 gain of 1.5 takes 150 from 100, which leaves 0.
    EXPECT_EQ(column[0], 0) << "the fresh average of 100 is taken away at once";
}

}  // namespace
