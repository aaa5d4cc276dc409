// The bottom tracker over digital columns built here: a bottom reported from its third hit, the
// surface clutter it holds, the regimes it moves through, searches and restarts, the search depth
// it plans for, scripts of columns that take its threshold, window and state ping by ping through
// each rule of the bottom search, the noise step's grades, thresholds and sensitivity, and random
// columns, windows and column spans that must never read outside the column or the ping.
#include "sonar/BottomTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/RunningAverage.h"
#include "sonar/SonarEngine.h"
#include "tests/CaseShard.h"

namespace {

constexpr uint8_t BottomEcho = 200;
constexpr uint8_t ClutterEcho = 255;
constexpr int BottomEchoRows = 20;
constexpr float Nan = std::numeric_limits<float>::quiet_NaN();
constexpr float Infinity = std::numeric_limits<float>::infinity();

// One tracker, the column and the ping it reads and the tuning fields its noise step sets. The
// column, the ping and the noise window are exactly as long as the engine's, so that a read past
// either end is caught under the address sanitizer.
class BottomTrackerTest : public testing::Test {
protected:
    void SetUp() override { Fresh(); }

    // A new tracker over a 200 ft column, with the noise step's fields as the engine starts them.
    void Fresh()
    {
        tracker.emplace();
        SetSpan(200.0f);
        fields = NoiseStepFields();
        fields.storedSensitivity = 50;
        fields.noiseRejection = 1;
        fields.columnEnergy = 853;
        fields.chartDisc = &chartDisc;
        fields.noiseDisc = &noiseDisc;
        fields.chartLine = &chartLine;
        fields.maxNoiseValue = &maxNoiseValue;
        fields.noiseAverage = &noiseAverage;
        fields.rs = &rs;
        fields.pos = &pos;
        fields.sensitivity = &sensitivity;
        fields.automaticFloor = &automaticFloor;
        chartDisc = 0;
        noiseDisc = 0;
        chartLine = 0;
        noiseAverage.Reset(0);
    }

    // A column spanning feet (rows feet / 2000 deep), ranged 0..feet.
    void SetSpan(float feet)
    {
        span = feet;
        feetPerRow = 0.0005f * feet;
        rangeEnd = feet;
    }

    int RowAt(float feet) const { return static_cast<int>(std::lround(feet / feetPerRow)); }

    // Noise everywhere, clutter from the top to clutterFeet, a bottom echo from bottomFeet down
    // (none when negative); the ping is cleared.
    void Build(float bottomFeet, float clutterFeet = 0.0f, uint8_t noise = 0, uint8_t bottomEcho = BottomEcho,
               uint8_t clutterEcho = ClutterEcho)
    {
        std::fill(column.begin(), column.end(), noise);
        std::fill_n(column.begin(), std::min(RowAt(clutterFeet), SonarDigitalRows), clutterEcho);
        if (bottomFeet >= 0.0f) {
            const int top = std::min(RowAt(bottomFeet), SonarDigitalRows);
            std::fill(column.begin() + top, column.begin() + std::min(top + BottomEchoRows, SonarDigitalRows),
                      bottomEcho);
        }
        std::fill(ping.begin(), ping.end(), uint8_t{0});
    }

    bool Ping(uint8_t noiseMaximum = 0)
    {
        return tracker->DetectBottom(ping.data(), span / SonarPingSamples, 0.0f, rangeEnd, 0, column.data(),
                                     feetPerRow, noiseAverageArgument, noiseMaximum, 0, 0, reported, surface, bottom);
    }

    // Pings with the bottom at depth until it locks; false when it does not within 12 pings.
    bool LockAt(float depth)
    {
        Build(depth);
        for (int i = 0; i < 12; ++i) {
            Ping();
            if (!tracker->Searching() && !tracker->Acquiring()) return true;
        }
        return false;
    }

    // A noise window with value in its last count samples and rest elsewhere; samples 0 and 1,
    // outside the graded part, are always 255.
    void Window(int count, uint8_t value = 255, uint8_t rest = 0)
    {
        std::fill(window.begin(), window.end(), rest);
        window[0] = window[1] = 255;
        for (int i = 0; i < count; ++i) window[SonarNoiseSamples - 1 - i] = value;
    }

    void Noise() { tracker->UpdateNoise(window.data(), fields); }

    // Each run is a number of windows with hits samples of 255 under a noise rejection.
    struct NoiseRun {
        int hits;
        int windows;
        int32_t rejection = 1;
    };

    void Noise(const std::vector<NoiseRun>& runs)
    {
        for (const NoiseRun& run : runs) {
            fields.noiseRejection = run.rejection;
            Window(run.hits);
            for (int i = 0; i < run.windows; ++i) Noise();
        }
    }

    std::optional<BottomTracker> tracker;
    std::vector<uint8_t> column = std::vector<uint8_t>(SonarDigitalRows);
    std::vector<uint8_t> ping = std::vector<uint8_t>(SonarPingSamples);
    float span = 200.0f;
    float feetPerRow = 0.1f;
    float rangeEnd = 200.0f;
    int32_t noiseAverageArgument = 0;
    float reported = -1.0f;
    float surface = -1.0f;
    float bottom = -1.0f;

    NoiseStepFields fields;
    std::vector<uint8_t> window = std::vector<uint8_t>(SonarNoiseSamples);
    int32_t chartDisc = 0;
    int32_t noiseDisc = 0;
    uint8_t chartLine = 0;
    uint8_t maxNoiseValue = 0;
    RunningAverage noiseAverage;
    int16_t rs = 0;
    int16_t pos = 0;
    int16_t sensitivity = 0;
    int16_t automaticFloor = 0;
};

TEST_F(BottomTrackerTest, AFirstBottomIsReportedOnTheThirdHitAndFillsTheHistoryAtOnce)
{
    Build(40.0f);
    struct Step {
        const char* name;
        bool found;
        float reported;
        int regime;
        bool searching;
    };
    const Step steps[] = {
        {"the shallow search ends at 30 ft: on to the middle regime", false, 0.0f, 1, true},
        {"first hit", false, 0.0f, 1, true},
        {"second hit", false, 0.0f, 1, true},
        {"third hit locks and fills the history", true, 40.0f, 1, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(Ping(), s.found);
        EXPECT_FLOAT_EQ(reported, s.reported);
        EXPECT_EQ(tracker->RegimeIndex(), s.regime);
        EXPECT_EQ(tracker->Searching(), s.searching);
    }
    EXPECT_FLOAT_EQ(tracker->CurrentDepth(), 40.0f);
    // The edge ring too is filled with 40 ft at the lock, then takes the edge 4 rows above.
    EXPECT_FLOAT_EQ(bottom, (4 * 40.0f + 39.6f) / 5);

    // A locked bottom enters the history one ping at a time.
    Build(41.0f);
    EXPECT_TRUE(Ping());
    EXPECT_FLOAT_EQ(reported, (7 * 40.0f + 41.0f) / 8);
    EXPECT_FLOAT_EQ(tracker->CurrentDepth(), 41.0f);
}

TEST_F(BottomTrackerTest, SurfaceClutterIsHeldRisingAtOnceAndRecedingAtMostThreeTenthsOfAFootAPing)
{
    SetSpan(40.0f);
    ASSERT_TRUE(LockAt(20.0f));
    ASSERT_EQ(tracker->RegimeIndex(), 0);
    ASSERT_FALSE(tracker->RegimeSearching());

    // Clutter reaching 12 ft passes the shallow regime's clutter limit of 10 ft. It stays at the
    // threshold, so that no echo of it clears the flag again.
    Build(-1.0f, 12.0f, 0, BottomEcho, static_cast<uint8_t>(tracker->CurrentThreshold() - 10));
    Ping();
    EXPECT_FLOAT_EQ(surface, 0.75f);
    EXPECT_FLOAT_EQ(tracker->CurrentSurface(), 0.75f);
    EXPECT_TRUE(tracker->RegimeSearching());
    EXPECT_FALSE(tracker->Searching()) << "the lock is kept";

    // Locked, the clutter walk ends after 90 weak rows (1.8 ft here): below clutter to 6 ft, and
    // below the clutter minimum's row 20 without clutter.
    Build(20.0f, 6.0f);
    Ping();
    EXPECT_FLOAT_EQ(surface, 390 * feetPerRow) << "rises at once";
    const float floor = 110 * feetPerRow;
    Build(20.0f);
    int pings = 0;
    for (float previous = surface; previous > floor && pings < 40; previous = surface, ++pings) {
        Ping();
        EXPECT_FLOAT_EQ(surface, std::max(floor, previous - 0.3f)) << "ping " << pings;
    }
    EXPECT_EQ(pings, 19);
    EXPECT_FLOAT_EQ(surface, floor);
}

TEST_F(BottomTrackerTest, TheRegimeMovesAt25And135Feet)
{
    ASSERT_TRUE(LockAt(20.0f));
    ASSERT_EQ(tracker->RegimeIndex(), 0);
    struct Stage {
        float depth;
        int regime;
    };
    // Small steps, so that the bottom stays in the window around its last depth.
    const Stage stages[] = {
        {25.0f, 0}, {25.1f, 1}, {25.0f, 1}, {24.9f, 0}, {25.1f, 1}, {30.0f, 1}, {36.0f, 1},
        {44.0f, 1}, {53.0f, 1}, {64.0f, 1}, {77.0f, 1}, {92.0f, 1}, {110.0f, 1}, {125.0f, 1},
        {135.0f, 1}, {135.1f, 2}, {135.0f, 2}, {134.9f, 1},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.depth);
        Build(s.depth);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(Ping()) << "locked";
        EXPECT_EQ(tracker->RegimeIndex(), s.regime);
        EXPECT_NEAR(tracker->CurrentDepth(), s.depth, 0.001f) << "the new regime tracks on";
    }
    EXPECT_FALSE(tracker->Searching());
}

TEST_F(BottomTrackerTest, SearchingStepsThroughTheRegimesAndOnShallowRangesVisitsTheDeepOneEveryFourthTime)
{
    struct Case {
        const char* name;
        float rangeEnd;
        std::vector<int> regimes;
    };
    const Case cases[] = {
        {"deep range", 300.0f, {1, 2, 0, 1, 2, 0, 1}},
        {"range below 200 ft", 150.0f, {1, 0, 1, 0, 1, 0, 1, 2, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tracker.emplace();
        rangeEnd = c.rangeEnd;
        Build(-1.0f);
        for (size_t i = 0; i < c.regimes.size(); ++i) {
            EXPECT_FALSE(Ping());
            EXPECT_EQ(tracker->RegimeIndex(), c.regimes[i]) << "after ping " << i + 1;
            EXPECT_FLOAT_EQ(tracker->CurrentDepth(), BottomRegimeTable[c.regimes[i]].startDepth);
        }
    }
}

TEST_F(BottomTrackerTest, After50LostPingsTheNextSearchRestartsTheRegimeInsteadOfMovingOn)
{
    rangeEnd = 300.0f;
    Build(-1.0f);
    // Each regime is searched every third ping, so each has lost 50 after 150 pings.
    for (int i = 1; i <= 150; ++i) {
        ASSERT_FALSE(Ping());
        ASSERT_EQ(tracker->RegimeIndex(), i % 3) << "after ping " << i;
    }
    Ping();
    EXPECT_EQ(tracker->RegimeIndex(), 0) << "restarted in place";
    EXPECT_EQ(tracker->CurrentThreshold(), 150);
    EXPECT_FLOAT_EQ(tracker->CurrentDepth(), 15.0f);
    EXPECT_FLOAT_EQ(tracker->CurrentSurface(), 0.75f);
    Ping();
    EXPECT_EQ(tracker->RegimeIndex(), 1) << "lost 1 of 50: moves on";
    Ping();
    EXPECT_EQ(tracker->RegimeIndex(), 1) << "the middle regime restarts in its turn";
    EXPECT_EQ(tracker->CurrentThreshold(), 150);
    EXPECT_FLOAT_EQ(tracker->CurrentDepth(), 80.0f);
}

TEST_F(BottomTrackerTest, TheSearchDepthFollowsSearchingLockedAndAcquiring)
{
    struct Case {
        const char* name;
        float span;
        std::vector<float> path;  // locks at the first depth, then follows the bottom
        int emptyPings;
        bool acquiring;
        float expected;
    };
    const Case cases[] = {
        {"searching the shallow regime: its search end", 200.0f, {}, 0, false, 30.0f},
        {"searching the middle regime", 200.0f, {}, 1, false, 300.0f},
        {"searching the deep regime", 200.0f, {}, 2, false, 800.0f},
        {"locked: the depth", 200.0f, {40.0f}, 0, false, 40.0f},
        {"locked through 17 misses", 200.0f, {40.0f}, 17, false, 40.0f},
        {"acquiring after 18: depth + 2 x (35.8 + 20)", 200.0f, {40.0f}, 18, true, 151.6f},
        {"acquiring deep: the widened window passes 750, depth + 100", 1000.0f, {700.0f}, 18, true, 800.0f},
        // The window below a locked bottom reaches 100 ft at most.
        {"acquiring deeper still: at most 1000", 1000.0f, {790.0f, 870.0f, 950.0f}, 18, true, 1000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tracker.emplace();
        SetSpan(c.span);
        for (size_t i = 0; i < c.path.size(); ++i) {
            if (i == 0) {
                ASSERT_TRUE(LockAt(c.path[i]));
            } else {
                Build(c.path[i]);
                ASSERT_TRUE(Ping());
            }
            ASSERT_FLOAT_EQ(tracker->CurrentDepth(), c.path[i]);
        }
        Build(-1.0f);
        for (int i = 0; i < c.emptyPings; ++i) Ping();
        EXPECT_EQ(tracker->Acquiring(), c.acquiring);
        EXPECT_FLOAT_EQ(tracker->GetSearchDepth(0), c.expected);
    }
}

// The bottom depth is the mean of the last five top edges: the fourth row in a row above the
// reported depth's row that is below the weak level (noise average + 15, raised by 15 until such
// a run is found). Locked at 40 ft, the echo starts at row 400.
TEST_F(BottomTrackerTest, TheBottomEdgeIsTheFourthWeakRowAboveTheReportedDepth)
{
    struct Case {
        const char* name;
        int32_t noiseAverage;
        int waterTop;       // rows waterTop..389 hold waterLow, rows 390..399 waterHigh
        uint8_t waterLow;
        uint8_t waterHigh;
        float edge;
    };
    const Case cases[] = {
        {"quiet water", 0, 0, 0, 0, 39.6f},
        {"water at 20 up to 30 ft is not weak", 0, 300, 20, 20, 29.6f},
        {"a noise average of 10 makes it weak", 10, 300, 20, 20, 39.6f},
        {"levels 15 to 45 find no run; 60 finds one below the strong rows", 0, 0, 50, 100, 38.6f},
        {"the lowest noise average starts at the series' first level above 0, 7", INT32_MIN, 300, 8, 8, 29.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        ASSERT_TRUE(LockAt(40.0f));
        Build(40.0f);
        std::fill(column.begin() + c.waterTop, column.begin() + 390, c.waterLow);
        std::fill(column.begin() + 390, column.begin() + 400, c.waterHigh);
        noiseAverageArgument = c.noiseAverage;
        for (int i = 0; i < 5; ++i) Ping();
        EXPECT_FLOAT_EQ(reported, 40.0f);
        EXPECT_FLOAT_EQ(bottom, c.edge);
    }
}

// Strong noise: the noise level is the maximum + 2 below 48, else the maximum + 1/16 of it. At or
// above the threshold it raises it by 6, and once more when still at or above the raised one.
TEST_F(BottomTrackerTest, NoiseAtOrAboveTheThresholdRaisesIt)
{
    struct Case {
        uint8_t noiseMaximum;
        int threshold;
    };
    const Case cases[] = {
        {40, 48},   // level 42: below; no echo, so the search lowers it by 12
        {56, 54},   // level 59: below; lowered to 48, which the level then passes: + 6
        {57, 66},   // level 60: at the threshold
        {60, 66},   // level 63
        {100, 72},  // level 106: above the raised threshold too
    };
    SetSpan(1000.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.noiseMaximum));
        tracker.emplace();
        // Two empty pings move the search to the deep regime (base threshold 40).
        Build(-1.0f);
        Ping();
        Ping();
        ASSERT_EQ(tracker->RegimeIndex(), 2);
        // A weak first hit at 300 ft keeps the search there; a ping sample of 60 past the window
        // end (800 ft) sets the threshold to 60.
        Build(300.0f, 0.0f, 0, 45);
        ping[1100] = 60;
        Ping();
        ASSERT_EQ(tracker->RegimeIndex(), 2);
        ASSERT_EQ(tracker->CurrentThreshold(), 60);

        Build(-1.0f);
        EXPECT_FALSE(Ping(c.noiseMaximum));
        EXPECT_EQ(tracker->RegimeIndex(), 2);
        EXPECT_EQ(tracker->CurrentThreshold(), c.threshold);
    }
}

// Spans the engine never sets (a zero, negative, NaN or infinite column span, a span whose rows
// put the reported depth past the column) and extreme noise averages and sample sizes: one ping
// after a lock at 40 ft (100 ft for the finer column) reads inside the column and the ping
// (checked under the address sanitizer), keeps the lock and leaves the reported depth alone.
TEST_F(BottomTrackerTest, DegenerateSpansAndLevelsKeepEveryReadInsideAndTheLockInPlace)
{
    struct Case {
        const char* name;
        float lockAt;
        float feetPerRow;
        int32_t noiseAverage;
        float feetPerSample;
    };
    const float usual = 200.0f / SonarPingSamples;
    const Case cases[] = {
        {"zero span", 40.0f, 0.0f, 0, usual},
        {"negative span", 40.0f, -0.1f, 0, usual},
        {"NaN span", 40.0f, Nan, 0, usual},
        {"infinite span", 40.0f, Infinity, 0, usual},
        {"tiny span", 40.0f, 1e-30f, 0, usual},
        {"huge span", 40.0f, 1e30f, 0, usual},
        {"reported depth at row 2000 of a finer column", 100.0f, 0.05f, 0, usual},
        {"lowest noise average", 40.0f, 0.1f, INT32_MIN, usual},
        {"highest noise average", 40.0f, 0.1f, INT32_MAX, usual},
        {"zero sample size", 40.0f, 0.1f, 0, 0.0f},
        {"NaN sample size", 40.0f, 0.1f, 0, Nan},
        {"negative sample size", 40.0f, 0.1f, 0, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tracker.emplace();
        SetSpan(200.0f);
        ASSERT_TRUE(LockAt(c.lockAt));
        EXPECT_TRUE(tracker->DetectBottom(ping.data(), c.feetPerSample, 0.0f, 200.0f, 0, column.data(), c.feetPerRow,
                                          c.noiseAverage, 0, 0, 0, reported, surface, bottom));
        EXPECT_FLOAT_EQ(reported, c.lockAt);
        EXPECT_FALSE(std::isnan(bottom));
        EXPECT_FALSE(tracker->Searching());
    }
}

TEST(BottomTracker, FillPingRangeFillsBetweenTheScaledEndsKeptInThePing)
{
    struct Case {
        const char* name;
        int32_t a;
        int32_t b;
        float divisor;
        float factor;
        int first;
        int last;
    };
    const Case cases[] = {
        {"scaled ends", 10, 21, 2.0f, 1.0f, 5, 11},
        {"ends in either order", 21, 10, 2.0f, 1.0f, 5, 11},
        {"the factor scales before the divisor", 4, 8, 1.0f, 2.5f, 10, 20},
        {"below the ping: from sample 0", -50, 4, 1.0f, 1.0f, 0, 4},
        {"past the ping: to sample 1279", 1200, 9000, 1.0f, 1.0f, 1200, 1279},
        {"both below: sample 0 only", -9, -5, 1.0f, 1.0f, 0, 0},
        {"divisor 0: infinite ends are the last sample", 3, 5, 0.0f, 1.0f, 1279, 1279},
        {"divisor 0 from 0: NaN is sample 0", 0, 5, 0.0f, 1.0f, 0, 1279},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> ping(SonarPingSamples, 0);
        BottomTracker::FillPingRange(c.a, c.b, 9, ping.data(), c.divisor, c.factor);
        for (int i = 0; i < SonarPingSamples; ++i) {
            ASSERT_EQ(ping[i], i >= c.first && i <= c.last ? 9 : 0) << "sample " << i;
        }
    }
}

// Each window adds its hits (at most 10, half of them above a count of 190) less one.
TEST_F(BottomTrackerTest, TheNoiseCountGradesTheNoise)
{
    struct Case {
        const char* name;
        std::vector<NoiseRun> runs;
        int count;
        int grade;
    };
    const std::vector<NoiseRun> to147 = {{10, 16}, {4, 1}};
    const std::vector<NoiseRun> to220 = {{10, 16}, {4, 1}, {10, 5}, {10, 7}};
    auto then = [](std::vector<NoiseRun> runs, const std::vector<NoiseRun>& more) {
        runs.insert(runs.end(), more.begin(), more.end());
        return runs;
    };
    const Case cases[] = {
        {"fresh: no hits stays at 0", {{0, 3}}, 0, 0},
        {"1", {{2, 1}}, 1, 0},
        {"2", {{3, 1}}, 2, 1},
        {"146", {{10, 16}, {3, 1}}, 146, 1},
        {"147", to147, 147, 2},
        {"more than 10 hits count 10", {{30, 1}}, 9, 1},
        {"above 190 half the hits: 219", then(to147, {{10, 5}, {10, 6}, {8, 1}}), 219, 2},
        {"220", to220, 220, 3},
        {"288", then(to220, {{10, 17}}), 288, 3},
        {"289", then(to220, {{10, 17}, {4, 1}}), 289, 4},
        {"320", then(to220, {{10, 25}}), 320, 4},
        {"321", then(to220, {{10, 25}, {4, 1}}), 321, 5},
        {"at most 381", then(to220, {{10, 50}}), 381, 5},
        {"windows without hits count down", {{10, 2}, {0, 3}}, 15, 1},
        {"rejection 0 clears the count", {{10, 16}, {10, 1, 0}}, 0, 0},
        {"a rejection outside 0..3 counts as 0", {{10, 16}, {10, 1, 7}}, 0, 0},
        {"a negative rejection counts as 0", {{10, 16}, {10, 1, -1}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Noise(c.runs);
        EXPECT_EQ(tracker->NoiseCount(), c.count);
        EXPECT_EQ(noiseDisc, c.grade);
        EXPECT_EQ(tracker->NoiseHitCount(), std::min(c.runs.back().hits, 10));
    }
}

// A noise hit is a sample above the chart threshold plus the rejection's margin (+9, +3, -3 or
// none for rejection 1, 2, 3 or 0), that sum at most 255 and the level at least 3.
TEST_F(BottomTrackerTest, NoiseHitsAreSamplesAboveTheChartThresholdAndTheRejectionsMargin)
{
    struct Case {
        uint8_t chartLine;
        int32_t rejection;
        uint8_t value;
        int hits;
    };
    const Case cases[] = {
        {102, 1, 111, 0}, {102, 1, 112, 5}, {102, 2, 105, 0}, {102, 2, 106, 5}, {102, 3, 99, 0},
        {102, 3, 100, 5}, {102, 0, 102, 0}, {102, 0, 103, 5}, {0, 3, 3, 0},     {0, 3, 4, 5},
        {250, 1, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.chartLine) << " rejection " << c.rejection << " value "
                                        << int(c.value));
        Fresh();
        chartLine = c.chartLine;
        fields.noiseRejection = c.rejection;
        Window(5, c.value, 0);
        Noise();
        EXPECT_EQ(tracker->NoiseHitCount(), c.hits);
    }
}

TEST_F(BottomTrackerTest, ChartDiscriminationFollowsTheRejectionAndTheSamplesNearTheThreshold)
{
    struct Case {
        const char* name;
        int32_t rejection;
        bool grade4;
        uint8_t debug;
        uint8_t automaticFeatures;
        int nearSamples;
        int expected;
    };
    const Case cases[] = {
        {"rejection 3 at grade 4: limited to 5", 3, true, 0, 0, 0, 5},
        {"rejection 2 at grade 4", 2, true, 0, 0, 0, 5},
        {"rejection 1 at grade 4", 1, true, 0, 0, 0, 4},
        {"rejection 0", 0, true, 0, 0, 0, 0},
        {"debug flag: left as it was", 3, true, 1, 0, 0, 7},
        {"automatic features at grade 4 under rejection 1: the larger", 1, true, 0, 1, 0, 4},
        {"automatic features: 5 samples near the threshold", 0, false, 0, 1, 5, 0},
        {"6", 0, false, 0, 1, 6, 1},
        {"10", 0, false, 0, 1, 10, 1},
        {"11", 0, false, 0, 1, 11, 2},
        {"15", 0, false, 0, 1, 15, 2},
        {"16", 0, false, 0, 1, 16, 3},
        {"20", 0, false, 0, 1, 20, 3},
        {"21", 0, false, 0, 1, 21, 4},
        {"25", 0, false, 0, 1, 25, 4},
        {"26", 0, false, 0, 1, 26, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        chartDisc = 7;
        fields.debugFlag = c.debug;
        fields.automaticFeatures = c.automaticFeatures;
        if (c.grade4) {
            Noise({{10, 16, c.rejection}, {4, 1, c.rejection}, {10, 12, c.rejection}, {10, 17, c.rejection},
                   {4, 1, c.rejection}});
            if (c.rejection != 0) {
                ASSERT_EQ(noiseDisc, 4);
            }
        } else {
            // Near the bottom threshold 150 means above 135: the 40 samples at 135 do not count.
            fields.noiseRejection = c.rejection;
            Window(c.nearSamples, 136, 0);
            std::fill_n(window.begin() + 2, 40, uint8_t{135});
            Noise();
        }
        EXPECT_EQ(chartDisc, c.expected);
    }
}

TEST_F(BottomTrackerTest, TheNoiseMaximumIsSmoothedOnlyWhileItFalls)
{
    const struct {
        uint8_t maximum;
        uint8_t expected;
    } steps[] = {{100, 100}, {50, 95}, {120, 120}, {0, 108}};
    for (const auto& s : steps) {
        Window(1, s.maximum, 0);
        Noise();
        EXPECT_EQ(maxNoiseValue, s.expected) << int(s.maximum);
    }
    // The engine's average takes the mean of samples 2..199.
    Window(0, 0, 10);
    for (int i = 0; i < 10; ++i) Noise();
    EXPECT_EQ(noiseAverage.Average(), 10);
}

TEST_F(BottomTrackerTest, TheEnergyTrendCountsInFivesWithinItsLimits)
{
    struct Run {
        int32_t energy;
        int pings;
    };
    struct Case {
        const char* name;
        std::vector<Run> runs;
        int trend;
    };
    const Case cases[] = {
        {"at the reference 853", {{853, 10}}, 0},
        {"strong: one a ping", {{2000, 3}}, 3},
        {"strong: the fourth of a five jumps to the next five", {{2000, 4}}, 8},
        {"then a five a ping", {{2000, 5}}, 13},
        {"above the reference but not strong: no jump", {{1000, 5}}, 5},
        {"at most 1000", {{2000, 300}}, 1000},
        {"weak: one down, and from the first of a five a whole five", {{2000, 5}, {0, 2}}, 6},
        {"weak: never below 0", {{2000, 2}, {0, 1}}, 0},
        {"a weak ping while the average is high changes nothing", {{2000, 200}, {100, 1}}, 988},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Window(0);
        for (const Run& run : c.runs) {
            fields.columnEnergy = run.energy;
            for (int i = 0; i < run.pings; ++i) Noise();
        }
        EXPECT_EQ(tracker->EnergyTrend(), c.trend);
    }
}

// A quiet window on a fresh tracker: the noise reference RS is 101. A locked tracker's floor comes
// from its bottom threshold: (3 - 170) x 100 / 198 + 100 = 16; a searching one has none.
TEST_F(BottomTrackerTest, SensitivityChartThresholdAndEnergyLevel)
{
    struct Case {
        const char* name;
        bool locked;
        bool autoSensitivity;
        int16_t offset;
        int16_t stored;
        int sensitivity;
        int chartLine;
        int pos;
        int floor;
    };
    const Case cases[] = {
        {"auto, no offset", false, true, 0, 50, 100, 3, 3, 0},
        {"auto, offset -30", false, true, -30, 50, 71, 60, 30, 0},
        {"auto, offset -200: at least the floor 0", false, true, -200, 50, 0, 201, 199, 0},
        {"auto, offset 50: at most 100", false, true, 50, 50, 100, 3, 3, 0},
        {"auto, locked: the floor holds", true, true, -100, 50, 16, 169, 100, 16},
        {"auto, searching: no floor", false, true, -100, 50, 1, 199, 100, 0},
        {"stored 40", false, false, 0, 40, 40, 121, 3, 0},
        {"stored -500: the threshold stays a byte", false, false, 0, -500, -500, 255, 3, 0},
        {"stored 1000: not below 0", false, false, 0, 1000, 1000, 0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        if (c.locked) {
            ASSERT_TRUE(LockAt(40.0f));
            ASSERT_EQ(tracker->CurrentThreshold(), 170);
        }
        fields.autoSensitivity = c.autoSensitivity;
        fields.automaticOffset = c.offset;
        fields.storedSensitivity = c.stored;
        fields.noiseRejection = 0;
        Window(0);
        Noise();
        EXPECT_EQ(rs, 101);
        EXPECT_EQ(sensitivity, c.sensitivity);
        EXPECT_EQ(chartLine, c.chartLine);
        EXPECT_EQ(pos, c.pos);
        EXPECT_EQ(automaticFloor, c.floor);
    }
}

// A noisy count passes the chart threshold up to half the count above 100, averaged over 10
// windows; a locked tracker keeps that at most at its bottom threshold.
TEST_F(BottomTrackerTest, ANoisyCountRaisesTheChartThreshold)
{
    struct Case {
        const char* name;
        bool locked;
        uint8_t automaticFeatures;
        int chartLine;
    };
    // The count reaches 381 (above 190 a window of 10 hits adds 4); the threshold average takes
    // (381 - 100) / 2 = 140 ten times. The sensitivity 100 alone gives the threshold 3.
    const Case cases[] = {
        {"searching", false, 1, 140},
        {"locked with the bottom threshold 60", true, 1, 60},
        {"without automatic features: from the sensitivity only", false, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        if (c.locked) {
            SetSpan(1000.0f);
            ASSERT_TRUE(LockAt(500.0f));
            ASSERT_EQ(tracker->CurrentThreshold(), 60);
        }
        fields.storedSensitivity = 100;
        fields.automaticFeatures = c.automaticFeatures;
        Noise({{10, 100}});
        ASSERT_EQ(tracker->NoiseCount(), 381);
        EXPECT_EQ(chartLine, c.chartLine);
    }
}

// Scripted columns. Each shot is a quiet column with single rows at chosen levels (and ping
// samples likewise), pinged a number of times; every ping's result is checked, and after the last
// the regime, its threshold and tracked row, the tracker's state and the reported depth. A 200 ft
// column has rows of 0.1 ft, a 1000 ft one rows of 0.5 ft.
struct Row {
    int index;
    uint8_t level;
};

enum class Track { Search, Acquire, Lock };

const char* TrackName(Track track)
{
    switch (track) {
    case Track::Search: return "searching";
    case Track::Acquire: return "acquiring";
    case Track::Lock: return "locked";
    }
    return "?";
}

struct After {
    bool found;     // what each ping of the shot returned
    int regime;
    int threshold;  // the current regime's
    int row;        // the current regime's tracked depth in rows: the row found last, or its start
    Track track;
    float reported;
};

struct Shot {
    const char* note;
    int times;
    std::vector<Row> rows;
    After after;
    std::vector<Row> samples = {};
    uint8_t noiseMaximum = 0;
};

struct Script {
    const char* name;
    float span;
    float rangeEnd;
    std::vector<Shot> shots;
};

void PrintTo(const Script& script, std::ostream* out) { *out << script.name; }

std::vector<Shot> Then(std::vector<Shot> shots, const std::vector<Shot>& more)
{
    shots.insert(shots.end(), more.begin(), more.end());
    return shots;
}

// Rows first to last at level, then the rows given.
std::vector<Row> Band(int first, int last, uint8_t level, std::vector<Row> more)
{
    std::vector<Row> rows;
    for (int index = first; index <= last; ++index) rows.push_back({index, level});
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

// A fresh tracker, its shallow search to 30 ft empty, finds a bottom at row (feetPerRow deep) in the
// middle regime and locks it on the third hit; past 135 ft the deep regime takes over at the lock.
std::vector<Shot> LockInTheMiddleRegime(int row, float feetPerRow)
{
    const float depth = feetPerRow * static_cast<float>(row);
    const int middleStartRow = static_cast<int>(std::lround(80.0f / feetPerRow));
    const std::vector<Row> bottom = {{row, 200}};
    return {
        {"the shallow search ends at 30 ft: on to the middle regime, from its start at 80 ft", 1, bottom,
         {false, 1, 150, middleStartRow, Track::Search, 0.0f}},
        {"first hit in the middle regime, strong: +4", 1, bottom, {false, 1, 154, row, Track::Search, 0.0f}},
        {"second hit: +8 after a rise", 1, bottom, {false, 1, 162, row, Track::Search, 0.0f}},
        {"third hit: locked", 1, bottom, {true, depth > 135.0f ? 2 : 1, 170, row, Track::Lock, depth}},
    };
}

// A bottom locked on a 1000 ft column at row (past 135 ft: in the deep regime), then lost: after
// 17 pings without it the tracker acquires in a window of d + (misses - 16) x 10 ft above and twice
// that below the bottom, d = 50 ft here. It gives up once the window's top is above 10 ft and its
// bottom past 750 ft; at 36 misses the window is 250 ft each way, at 37 misses 260 ft.
Script GivingUp(const char* name, int row, const char* at36)
{
    const float depth = 0.5f * static_cast<float>(row);
    return {name,
            1000.0f,
            1000.0f,
            Then(LockInTheMiddleRegime(row, 0.5f),
                 {
                     {"3 pings without the bottom: the threshold down 12, then 4 a ping", 3, {},
                      {true, 2, 150, row, Track::Lock, depth}},
                     {"the window has reached its limit, 50 ft above the bottom (and 100 ft below): an echo 50.5 ft "
                      "above it is outside",
                      1, {{row - 101, 200}}, {true, 2, 146, row, Track::Lock, depth}},
                     {"still locked through 17 misses", 13, {}, {true, 2, 94, row, Track::Lock, depth}},
                     {"the 18th acquires: down 12 again", 1, {}, {false, 2, 82, row, Track::Acquire, depth}},
                     {"acquiring through 35 misses", 17, {}, {false, 2, 14, row, Track::Acquire, depth}},
                     {"the window's top has passed the surface, held at row 36 (18 ft): an echo at row 50, within 25 "
                      "rows of it, is clutter: +50, and +4",
                      1, {{50, 200}}, {false, 2, 68, row, Track::Acquire, depth}},
                     {at36, 1, {}, {false, 2, 56, row, Track::Acquire, depth}},
                     {"at 37 misses the window spans the whole depth: the search starts again in the shallow "
                      "regime, which moves on to the middle one",
                      1, {}, {false, 1, 150, 160, Track::Search, depth}},
                 })};
}

// A bottom locked in the middle regime on a 200 ft column and a range ending at 199 ft, then lost
// until the tracker gives up on it (with 45 misses); the search then steps from the shallow regime to
// the middle one, and next to the deep one only when the history does not hold a depth under 80 ft.
Script SearchAfterGivingUp(const char* name, int row, const char* next, After afterNext)
{
    const float depth = 0.1f * static_cast<float>(row);
    return {name,
            200.0f,
            199.0f,
            Then(LockInTheMiddleRegime(row, 0.1f),
                 {
                     {"still locked through 17 misses", 17, {}, {true, 1, 94, row, Track::Lock, depth}},
                     {"acquiring through 45 misses, down to the minimum 10", 28, {},
                      {false, 1, 10, row, Track::Acquire, depth}},
                     {"with 45 misses the window spans the whole depth: the search starts again", 1, {},
                      {false, 1, 150, 800, Track::Search, depth}},
                     {next, 1, {}, afterNext},
                 })};
}

const Script Scripts[] = {
    {"ASearchLocksOnItsThirdHitAndALockedThresholdFalls",
     200.0f,
     200.0f,
     {
         {"a row at the threshold is no hit; the first row above it is, strong: +4", 1,
          {{150, 150}, {200, 200}, {250, 200}}, {false, 0, 154, 200, Track::Search, 0.0f}},
         {"second hit: +8 after a rise", 1, {{150, 150}, {200, 200}, {250, 200}},
          {false, 0, 162, 200, Track::Search, 0.0f}},
         {"third hit: locked, the history filled", 1, {{150, 150}, {200, 200}, {250, 200}},
          {true, 0, 170, 200, Track::Lock, 20.0f}},
         {"locked, window rows 150 to 300: its start is half its end, so a weak bottom at row 150 is an echo "
          "at half the depth too, +8; the depth enters the history",
          1, {{150, 171}}, {true, 0, 178, 150, Track::Lock, 19.375f}},
         {"no echo: down 12 after a rise", 1, {}, {true, 0, 166, 150, Track::Lock, 19.375f}},
         {"then down 4 a ping", 3, {}, {true, 0, 154, 150, Track::Lock, 19.375f}},
         {"noise at level 170 passes the threshold: + 6, and 6 more while still not above it", 1, {},
          {true, 0, 166, 150, Track::Lock, 19.375f}, {}, 160},
         {"through 17 misses still locked", 12, {}, {true, 0, 118, 150, Track::Lock, 19.375f}},
         {"the 18th acquires: down 12", 1, {}, {false, 0, 106, 150, Track::Acquire, 19.375f}},
         {"down 4 a ping to the minimum 30, where an acquiring threshold stays", 21, {},
          {false, 0, 30, 150, Track::Acquire, 19.375f}},
         {"a first hit in the wide window: +4", 1, {{150, 200}}, {false, 0, 34, 150, Track::Acquire, 19.375f}},
         {"it restarts the miss count, so the next window is rows 93 to 264 around it again", 1,
          {{40, 200}, {150, 200}}, {false, 0, 42, 150, Track::Acquire, 19.375f}},
         {"the third hit locks and fills the history again", 1, {{150, 200}},
          {true, 0, 50, 150, Track::Lock, 15.0f}},
     }},
    {"AFirstHitHoldsTheSearchInItsRegimeWhileEightPingsCanStillConfirmIt",
     200.0f,
     200.0f,
     {
         {"first hit", 1, {{200, 200}}, {false, 0, 154, 200, Track::Search, 0.0f}},
         {"four pings without it, six misses: the search stays", 4, {},
          {false, 0, 106, 200, Track::Search, 0.0f}},
         {"the seventh miss leaves one ping of eight for the two hits still needed: on to the middle regime", 1,
          {}, {false, 1, 150, 800, Track::Search, 0.0f}},
     }},
    {"AStrongRowBelowTheWindowTakesBackASearchHitButNotALockedOne",
     200.0f,
     200.0f,
     {
         {"first hit", 1, {{200, 200}}, {false, 0, 154, 200, Track::Search, 0.0f}},
         {"second hit", 1, {{200, 200}}, {false, 0, 162, 200, Track::Search, 0.0f}},
         {"a weak third hit with a strong row below the window: taken back, the threshold down 12, up to the "
          "row and 8 more",
          1, {{200, 163}, {500, 200}}, {false, 0, 208, 200, Track::Search, 0.0f}},
         {"the next hit is the third", 1, {{200, 250}}, {true, 0, 216, 200, Track::Lock, 20.0f}},
         {"locked, a strong row below the window raises the threshold to it and the hit counts", 1,
          {{205, 250}, {500, 250}}, {true, 0, 250, 205, Track::Lock, 20.0625f}},
         {"so does a ping sample from the window's end (30.5 ft, sample 195) on", 1, {{205, 251}},
          {true, 0, 254, 205, Track::Lock, 20.125f}, {{194, 255}, {1000, 254}}},
         {"an echo at half the depth raises it by 8, to the maximum 255 at most", 1, {{205, 255}, {100, 255}},
          {true, 0, 255, 205, Track::Lock, 20.1875f}},
     }},
    {"AnEmptySearchLowersEachRegimesThresholdToItsMinimumWhereTheShallowOneJumpsToItsMaximum",
     200.0f,
     200.0f,
     {
         {"the deep regime's third visit: 40 less 3 x 12", 11, {}, {false, 2, 4, 4600, Track::Search, 0.0f}},
         {"its fourth and fifth: held at its minimum 3", 6, {}, {false, 2, 3, 4600, Track::Search, 0.0f}},
         {"the shallow regime's ninth visit: 150 less 9 x 12", 10, {}, {false, 0, 42, 150, Track::Search, 0.0f}},
         {"its tenth reaches its minimum 30: the threshold jumps to its maximum", 3, {},
          {false, 0, 255, 150, Track::Search, 0.0f}},
         {"the middle regime's eleventh visit", 4, {}, {false, 1, 18, 800, Track::Search, 0.0f}},
         {"its twelfth and thirteenth: held at its minimum 10", 6, {}, {false, 1, 10, 800, Track::Search, 0.0f}},
     }},
    {"AnEchoAtHalfTheDepthOfADeepWindowIsStrong",
     200.0f,
     200.0f,
     Then(LockInTheMiddleRegime(400, 0.1f),
          {
              {"window rows 330 to 540: a weak bottom, down 12", 1, {{400, 171}},
               {true, 1, 158, 400, Track::Lock, 40.0f}},
              {"an echo at row 165, half the window's start, is strong: +4 after a fall", 1,
               {{400, 159}, {165, 200}}, {true, 1, 162, 400, Track::Lock, 40.0f}},
              {"row 164 is above the half window", 1, {{400, 163}, {164, 200}},
               {true, 1, 150, 400, Track::Lock, 40.0f}},
              {"row 270, half the window's end, is strong", 1, {{400, 151}, {270, 200}},
               {true, 1, 154, 400, Track::Lock, 40.0f}},
              {"row 271 is below the half window", 1, {{400, 155}, {271, 200}},
               {true, 1, 142, 400, Track::Lock, 40.0f}},
              {"an echo at the threshold is not above it", 1, {{400, 143}, {200, 142}},
               {true, 1, 138, 400, Track::Lock, 40.0f}},
              {"no echo: down 4", 1, {}, {true, 1, 134, 400, Track::Lock, 40.0f}},
              {"after a miss the window widens by 4% of the depth, to rows 314 to 572: an echo at row 315 is "
               "the bottom",
               1, {{315, 200}}, {true, 1, 138, 315, Track::Lock, 38.9375f}},
          })},
    {"AnEchoJustAboveAShallowWindowIsStrong",
     200.0f,
     200.0f,
     {
         {"first hit", 1, {{150, 200}}, {false, 0, 154, 150, Track::Search, 0.0f}},
         {"the search looks around its first hit now, rows 93 to 264: an echo at row 40 is outside", 1,
          {{40, 200}, {150, 200}}, {false, 0, 162, 150, Track::Search, 0.0f}},
         {"third: locked at 15 ft", 1, {{150, 200}}, {true, 0, 170, 150, Track::Lock, 15.0f}},
         {"window rows 105 to 240, above half its end: an echo at row 104, just above it, is strong", 1,
          {{150, 171}, {104, 200}}, {true, 0, 178, 150, Track::Lock, 15.0f}},
         {"an echo at row 105 is the bottom, and not strong", 1, {{150, 179}, {105, 179}},
          {true, 0, 166, 105, Track::Lock, 14.4375f}},
     }},
    {"AWindowReachingIntoTheSurfaceClutterStartsBelowIt",
     200.0f,
     200.0f,
     {
         {"first hit at 29.9 ft", 1, {{299, 200}}, {false, 0, 154, 299, Track::Search, 0.0f}},
         {"second hit", 1, {{299, 200}}, {false, 0, 162, 299, Track::Search, 0.0f}},
         {"locked, and past 25 ft the middle regime takes over", 1, {{299, 200}},
          {true, 1, 170, 299, Track::Lock, 29.9f}},
         {"11 pings without the bottom: down 12, then 4 a ping", 11, {}, {true, 1, 118, 299, Track::Lock, 29.9f}},
         {"clutter down to row 108 holds the surface at row 199; the window, rows 108 to 681, starts there "
          "and finds the bottom: +4",
          1, Band(1, 108, 200, {{299, 200}}), {true, 1, 122, 299, Track::Lock, 29.9f}},
     }},
    {"AnEchoJustBelowTheSurfaceIsClutterThatRaisesTheThresholdBy50",
     200.0f,
     150.0f,
     {
         {"surface at row 23: a weak echo at row 35, 12 rows below, is no hit: +50, down 12, and on to the "
          "middle regime",
          1, {{35, 151}}, {false, 1, 150, 800, Track::Search, 0.0f}},
         {"on a range under 200 ft the search comes back to the shallow regime", 1, {},
          {false, 0, 188, 150, Track::Search, 0.0f}},
         {"a strong echo there: +50, and +4 after a fall", 1, {{35, 200}}, {false, 1, 138, 800, Track::Search, 0.0f}},
         {"back in the shallow regime", 1, {}, {false, 0, 242, 150, Track::Search, 0.0f}},
         {"above 205 the threshold goes to the maximum 255 instead, then down 12", 1, {{35, 243}},
          {false, 1, 126, 800, Track::Search, 0.0f}},
         {"back in the shallow regime again", 1, {}, {false, 0, 243, 150, Track::Search, 0.0f}},
         {"an echo at row 36 is a hit", 1, {{36, 250}}, {false, 0, 247, 36, Track::Search, 0.0f}},
         {"the window around it reaches the surface: an echo at row 35 there takes the hit back, and the "
          "search moves on",
          1, {{35, 248}}, {false, 1, 114, 800, Track::Search, 0.0f}},
     }},
    GivingUp("AcquiringAt250FeetGivesUpOnceItsWindowPasses750Feet", 500,
             "at 36 misses the window reaches 750 ft exactly, not past it"),
    GivingUp("AcquiringAt260FeetGivesUpOnceItsWindowTopIsAbove10Feet", 520,
             "at 36 misses the window's top is 10 ft exactly, not above it"),
    SearchAfterGivingUp("OnAShortRangeTheSearchGoesDeepAfterABottomAt80Feet", 800,
                        "80 ft is not under 80: on to the deep regime", {false, 2, 40, 4600, Track::Search, 80.0f}),
    SearchAfterGivingUp("OnAShortRangeTheSearchSkipsTheDeepRegimeAfterABottomAt79Point9Feet", 799,
                        "79.9 ft is: back to the shallow regime, the deep one skipped",
                        {false, 0, 138, 150, Track::Search, 79.9f}),
};

class BottomTrackerScript : public BottomTrackerTest, public testing::WithParamInterface<Script> {};

TEST_P(BottomTrackerScript, FollowsThePings)
{
    const Script& script = GetParam();
    SetSpan(script.span);
    rangeEnd = script.rangeEnd;
    int pings = 0;
    for (const Shot& shot : script.shots) {
        SCOPED_TRACE(testing::Message() << "\"" << shot.note << "\", through ping " << pings + shot.times);
        std::fill(column.begin(), column.end(), uint8_t{0});
        for (const Row& r : shot.rows) column[r.index] = r.level;
        std::fill(ping.begin(), ping.end(), uint8_t{0});
        for (const Row& s : shot.samples) ping[s.index] = s.level;
        for (int i = 0; i < shot.times; ++i) {
            ++pings;
            ASSERT_EQ(Ping(shot.noiseMaximum), shot.after.found) << "ping " << pings;
        }
        const After& a = shot.after;
        const Track track = tracker->Searching() ? Track::Search : tracker->Acquiring() ? Track::Acquire : Track::Lock;
        EXPECT_EQ(tracker->RegimeIndex(), a.regime);
        EXPECT_EQ(int{tracker->CurrentThreshold()}, a.threshold);
        EXPECT_EQ(RowAt(tracker->CurrentDepth()), a.row);
        EXPECT_STREQ(TrackName(track), TrackName(a.track));
        EXPECT_FLOAT_EQ(reported, a.reported);
        // Each shot starts from the state the ones before it left; past a wrong one the rest
        // would only repeat the fault.
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, BottomTrackerScript, testing::ValuesIn(Scripts),
                         [](const auto& info) { return std::string(info.param.name); });

// Random digital columns (scenes with a bottom, clutter and noise that persist for a while, and
// plain random bytes), ping samples, noise windows, column spans and sample sizes (0, negative,
// NaN, infinite and huge among them), noise averages and settings through both steps. Nothing
// may read outside its buffer (the sanitizer build checks), and every state stays in its range.
// The pings come in shards, each with a tracker and a random stream of its own.
constexpr int FuzzPings = 100000;
constexpr int FuzzShards = 8;

class BottomTrackerFuzz : public testing::TestWithParam<int> {};

TEST_P(BottomTrackerFuzz, RandomColumnsWindowsAndRangesStayInBounds)
{
    const CaseShard shard = ShardOf(FuzzPings, GetParam(), FuzzShards);
    std::mt19937 random(20240613 + static_cast<unsigned>(GetParam()));
    auto below = [&random](uint32_t n) { return static_cast<int>(random() % n); };
    auto anyFloat = [&random] {
        const uint32_t bits = random();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    };
    const float specials[] = {0.0f, -0.0f, -1.0f, Nan, Infinity, -Infinity, 1e-30f, 1e30f, 1e-45f};
    const float spans[] = {15, 20, 30, 40, 70, 90, 113, 170, 225, 338, 563, 900, 1125};
    auto pick = [&](float usual) {
        const int kind = below(16);
        if (kind == 0) return specials[below(std::size(specials))];
        if (kind == 1) return anyFloat();
        return usual;
    };

    BottomTracker tracker;
    std::vector<uint8_t> column(SonarDigitalRows);
    std::vector<uint8_t> ping(SonarPingSamples);
    std::vector<uint8_t> window(SonarNoiseSamples);
    RunningAverage noiseAverage;
    int32_t chartDisc = 0;
    int32_t noiseDisc = 0;
    uint8_t chartLine = 0;
    uint8_t maxNoiseValue = 0;
    int16_t rs = 0;
    int16_t pos = 0;
    int16_t sensitivity = 0;
    int16_t automaticFloor = 0;
    NoiseStepFields fields;
    fields.chartDisc = &chartDisc;
    fields.noiseDisc = &noiseDisc;
    fields.chartLine = &chartLine;
    fields.maxNoiseValue = &maxNoiseValue;
    fields.noiseAverage = &noiseAverage;
    fields.rs = &rs;
    fields.pos = &pos;
    fields.sensitivity = &sensitivity;
    fields.automaticFloor = &automaticFloor;

    float span = 100.0f;
    float bottomRow = 500.0f;
    int scenePings = 0;
    int locked = 0;
    int acquiring = 0;
    int regimes[BottomRegimeCount] = {};
    for (int i = shard.begin; i < shard.end; ++i) {
        if (scenePings-- <= 0) {
            scenePings = below(60);
            span = spans[below(std::size(spans))];
            bottomRow = static_cast<float>(below(SonarDigitalRows + 200));
        }
        bottomRow += static_cast<float>(below(21) - 10) * 0.5f;
        if (below(8) == 0) {
            for (uint8_t& v : column) v = static_cast<uint8_t>(random());
            for (uint8_t& v : ping) v = static_cast<uint8_t>(random());
        } else {
            const uint8_t noise = static_cast<uint8_t>(below(40));
            std::fill(column.begin(), column.end(), noise);
            std::fill_n(column.begin(), below(400), static_cast<uint8_t>(100 + below(156)));
            const int top = std::clamp(static_cast<int>(bottomRow), 0, SonarDigitalRows);
            std::fill(column.begin() + top, column.begin() + std::min(top + 1 + below(60), SonarDigitalRows),
                      static_cast<uint8_t>(60 + below(196)));
            for (int k = below(4); k > 0; --k) column[below(SonarDigitalRows)] = static_cast<uint8_t>(random());
            std::fill(ping.begin(), ping.end(), noise);
            for (int k = below(4); k > 0; --k) ping[below(SonarPingSamples)] = static_cast<uint8_t>(random());
        }
        const float feetPerRow = pick(0.0005f * span);
        const float feetPerSample = pick(span / SonarPingSamples);
        const float rangeStart = pick(0.0f);
        const float rangeEnd = pick(span);
        const int32_t noiseArgument = below(8) == 0 ? static_cast<int32_t>(random()) : below(256);
        float reported = 0.0f;
        float surface = 0.0f;
        float bottom = 0.0f;
        tracker.DetectBottom(ping.data(), feetPerSample, rangeStart, rangeEnd, 0, column.data(), feetPerRow,
                             noiseArgument, static_cast<uint8_t>(below(8) == 0 ? random() : below(60)),
                             static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), reported, surface,
                             bottom);

        for (uint8_t& v : window) v = static_cast<uint8_t>(below(4) == 0 ? random() : below(40));
        fields.storedSensitivity = static_cast<int16_t>(below(4) == 0 ? random() : below(101));
        fields.autoSensitivity = below(2) == 0;
        fields.automaticOffset = static_cast<int16_t>(below(4) == 0 ? random() : below(201) - 100);
        fields.noiseRejection = below(8) == 0 ? static_cast<int32_t>(random()) : below(6) - 1;
        fields.automaticFeatures = static_cast<uint8_t>(below(3));
        fields.debugFlag = static_cast<uint8_t>(below(8) == 0);
        fields.columnEnergy = below(8) == 0 ? static_cast<int32_t>(random()) : below(SonarPingSamples + 1);
        tracker.UpdateNoise(window.data(), fields);
        if (below(5000) == 0) tracker.ResetRegimes(0);

        ASSERT_GE(tracker.RegimeIndex(), 0);
        ASSERT_LT(tracker.RegimeIndex(), BottomRegimeCount);
        ASSERT_FALSE(tracker.Searching() && tracker.Acquiring());
        ASSERT_GE(tracker.NoiseCount(), 0);
        ASSERT_LE(tracker.NoiseCount(), 381);
        ASSERT_GE(tracker.NoiseHitCount(), 0);
        ASSERT_LE(tracker.NoiseHitCount(), 10);
        ASSERT_GE(tracker.EnergyTrend(), 0);
        ASSERT_LE(tracker.EnergyTrend(), 1000);
        ASSERT_GE(noiseDisc, 0);
        ASSERT_LE(noiseDisc, 5);
        ASSERT_GE(chartDisc, 0);
        ASSERT_LE(chartDisc, 5);
        ASSERT_LE(tracker.GetSearchDepth(0), 1000.0f);
        if (!tracker.Searching() && !tracker.Acquiring()) ++locked;
        if (tracker.Acquiring()) ++acquiring;
        ++regimes[tracker.RegimeIndex()];
    }
    // The scenes reach every state, so the bounds above were checked in each: locked and in each
    // regime for more than one ping in a hundred, acquiring for more than one in a thousand.
    const int pings = shard.end - shard.begin;
    EXPECT_GT(locked, pings / 100);
    EXPECT_GT(acquiring, pings / 1000);
    for (int count : regimes) EXPECT_GT(count, pings / 100);
}

INSTANTIATE_TEST_SUITE_P(Shards, BottomTrackerFuzz, testing::Range(0, FuzzShards));

}  // namespace
