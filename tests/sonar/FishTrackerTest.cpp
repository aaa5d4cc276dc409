// The fish tracker: which targets become symbols of which size class, runs on the surface or
// bottom row, the limit of 30 open targets, the ring of 299 symbols and the search across its
// wrap, the depth shift of a range-start change, the alerts of the size classes, rows outside
// the ping, a range start of 20 ft through the real engine, the drawn symbols against a golden
// picture, and a scrolled ring drawn again only where cut against one drawn in full. The golden is replaced only on purpose: T7_WRITE_GOLDEN=1 FishTrackerTest.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Canvas.h"
#include "graphics/DrawingConstants.h"
#include "graphics/GraphicsServer.h"
#include "graphics/Surface.h"
#include "services/SharedHandle.h"
#include "sonar/FishSprites.h"
#include "sonar/FishTracker.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "tests/graphics/Pgm.h"
#include "tests/sonar/SonarHarness.h"

namespace {

constexpr uint8_t Threshold = 100;
constexpr float FeetPerSample = 0.1f;
constexpr int16_t SurfaceRow = 10;
constexpr int16_t BottomRow = 1000;

using Ping = std::vector<uint8_t>;

// A run at row whose samples sum to area above level.
void PutRun(Ping& ping, int row, int32_t area, int level)
{
    const int32_t n = std::max<int32_t>(1, (area + 149) / 150);
    for (int32_t k = 0; k < n; ++k) ping[static_cast<size_t>(row + k)] = static_cast<uint8_t>(level + area / n + (k < area % n));
}

// A tracker scaled, with one empty column scanned, so that its level is the threshold.
struct Tracker {
    FishTracker fish;
    int32_t column = 0;

    Tracker(bool fishDepths = true)
    {
        fish.LoadSpriteSizes();
        fish.SetScale(FeetPerSample, 0.0f, 0.0f, fishDepths);
        Scan(Ping(SonarPingSamples, 0));
    }
    void Scan(const Ping& ping, bool fishId = true, int16_t surface = SurfaceRow, int16_t bottom = BottomRow)
    {
        fish.ScanColumn(ping.data(), Threshold, surface, bottom, column++, fishId);
    }
    // A target at row, its total area spread over columns, then the column in which it ends.
    void Target(int row, int32_t area, int columns, bool fishId = true)
    {
        for (int c = 0; c < columns; ++c) {
            Ping ping(SonarPingSamples, 0);
            PutRun(ping, row, area / columns + (c == 0 ? area % columns : 0), fish.Level());
            Scan(ping, fishId);
        }
        Scan(Ping(SonarPingSamples, 0), fishId);
    }
    int Count() const { return (fish.Head() - fish.Tail() + FishRingSize) % FishRingSize; }
    const FishSymbol& Newest() const { return fish.Symbol(fish.Head()); }
};

TEST(FishTracker, AreaAndColumnsDecideTheSymbolAndItsSizeClass)
{
    struct Case {
        int32_t area;
        int columns;
        int sizeClass;  // -1: no symbol
    };
    const Case cases[] = {
        {799, 5, -1}, {800, 4, -1}, {800, 5, 0},     {1600, 5, 0},  {1601, 5, 1},
        {6400, 5, 1}, {6401, 5, 2}, {12800, 9, 2},   {12801, 9, 3}, {40000, 20, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.area << " over " << c.columns);
        Tracker t;
        t.Target(200, c.area, c.columns);
        EXPECT_EQ(t.fish.OpenTargets(), 0);
        if (c.sizeClass < 0) {
            EXPECT_EQ(t.Count(), 0);
            continue;
        }
        ASSERT_EQ(t.Count(), 1);
        EXPECT_EQ(t.Newest().sizeClass, c.sizeClass);
        EXPECT_EQ(t.Newest().column, t.column - 1);
        EXPECT_FLOAT_EQ(t.Newest().depth, 200 * FeetPerSample);
        EXPECT_FALSE(t.Newest().drawn);
    }
    // With Fish ID off a target ends all the same, but leaves no symbol.
    Tracker off;
    off.Target(200, 5000, 6, false);
    EXPECT_EQ(off.Count(), 0);
    EXPECT_EQ(off.fish.OpenTargets(), 0);
}

TEST(FishTracker, TheTopSampleGivesTheDepthAndTheLevelFollowsTheTargets)
{
    Tracker t;
    // A target that rises by one row a column: its top is the highest run.
    for (int c = 0; c < 6; ++c) {
        Ping ping(SonarPingSamples, 0);
        PutRun(ping, 300 - c, 400, t.fish.Level());
        t.Scan(ping);
        EXPECT_EQ(t.fish.Level(), Threshold + 1);
    }
    // The ended target still counts in the column in which it ends.
    t.Scan(Ping(SonarPingSamples, 0));
    EXPECT_EQ(t.fish.Level(), Threshold + 1);
    t.Scan(Ping(SonarPingSamples, 0));
    EXPECT_EQ(t.fish.Level(), Threshold);
    ASSERT_EQ(t.Count(), 1);
    EXPECT_FLOAT_EQ(t.Newest().depth, 295 * FeetPerSample);
    EXPECT_EQ(t.Newest().sizeClass, 1);
}

TEST(FishTracker, ARunOnTheSurfaceOrBottomRowMakesNoSymbol)
{
    struct Case {
        const char* name;
        int row;
    };
    const Case cases[] = {{"surface", SurfaceRow}, {"bottom", BottomRow - 3}, {"clear", SurfaceRow + 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tracker t;
        for (int col = 0; col < 8; ++col) {
            Ping ping(SonarPingSamples, 0);
            ping[static_cast<size_t>(c.row)] = ping[static_cast<size_t>(c.row + 1)] = ping[static_cast<size_t>(c.row + 2)] = 250;
            t.Scan(ping);
        }
        t.Scan(Ping(SonarPingSamples, 0));
        EXPECT_EQ(t.Count(), std::string(c.name) == "clear" ? 1 : 0);
    }
}

TEST(FishTracker, AThirtyFirstRunOpensNoTarget)
{
    Tracker t;
    Ping ping(SonarPingSamples, 0);
    for (int k = 0; k < FishMaxTargets + 1; ++k) ping[static_cast<size_t>(50 + 20 * k)] = 200;
    t.Scan(ping);
    EXPECT_EQ(t.fish.OpenTargets(), FishMaxTargets);
    EXPECT_EQ(t.fish.Level(), Threshold + FishMaxTargets);
    for (int k = 0; k < FishMaxTargets; ++k) EXPECT_NE(t.fish.Target(k).runStart, 50 + 20 * FishMaxTargets);
}

// Symbols of class 0 until count, one every sixth column.
void AddSymbols(Tracker& t, int count)
{
    for (int k = 0; k < count; ++k) t.Target(100, 1000, 5);
}

TEST(FishTracker, TheRingKeeps299SymbolsAndDropsTheOldest)
{
    Tracker t;
    AddSymbols(t, FishRingSize - 1);
    EXPECT_EQ(t.Count(), FishRingSize - 1);
    EXPECT_EQ(t.fish.Tail(), 0);
    const int32_t oldest = t.fish.Symbol(1).column;
    const int32_t second = t.fish.Symbol(2).column;
    EXPECT_EQ(t.fish.FindFromColumn(0), 1);

    AddSymbols(t, 1);
    EXPECT_EQ(t.Count(), FishRingSize - 1);
    EXPECT_EQ(t.fish.Head(), 0);
    EXPECT_EQ(t.fish.Tail(), 1);
    EXPECT_EQ(t.fish.FindFromColumn(oldest), 2);
    EXPECT_EQ(t.fish.Symbol(2).column, second);
    EXPECT_EQ(t.Newest().column, t.column - 1);
}

TEST(FishTracker, FindFromColumnAndRestartAtAcrossTheWrap)
{
    Tracker t;
    AddSymbols(t, FishRingSize + 40);
    // Head 40, tail 41: the oldest symbol is at index 42, the newest at 40.
    ASSERT_EQ(t.fish.Head(), 40);
    ASSERT_EQ(t.fish.Tail(), 41);
    const int32_t oldest = t.fish.Symbol(42).column;
    const int32_t atEnd = t.fish.Symbol(FishRingSize - 1).column;
    const int32_t atZero = t.fish.Symbol(0).column;
    const int32_t newest = t.Newest().column;
    struct Case {
        int32_t column;
        int16_t index;
    };
    const Case cases[] = {
        {-1000, 42}, {oldest, 42}, {oldest + 1, 43}, {atEnd, FishRingSize - 1}, {atEnd + 1, 0},
        {atZero, 0}, {newest - 1, 40}, {newest, 40}, {newest + 1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(t.fish.FindFromColumn(c.column), c.index) << "column " << c.column;

    t.fish.RestartAt(atEnd + 1);
    EXPECT_EQ(t.fish.Tail(), FishRingSize - 1);
    EXPECT_EQ(t.Count(), 41);
    t.fish.RestartAt(newest + 1);
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.fish.FindFromColumn(-1000), -1);
}

TEST(FishTracker, SetScaleShiftsTheDepthsAndDropsTheOpenTargets)
{
    Tracker t;
    AddSymbols(t, 2);
    Ping ping(SonarPingSamples, 0);
    ping[500] = 200;
    t.Scan(ping);
    ASSERT_EQ(t.fish.OpenTargets(), 1);

    t.fish.SetScale(FeetPerSample, 4.0f, 0.0f, true);
    EXPECT_EQ(t.fish.OpenTargets(), 0);
    EXPECT_EQ(t.fish.Level(), 250);
    EXPECT_FLOAT_EQ(t.fish.Symbol(1).depth, 6.0f);
    EXPECT_FLOAT_EQ(t.Newest().depth, 6.0f);
    // The same start again shifts nothing; a start back to 0 restores the depths.
    t.fish.SetScale(0.2f, 4.0f, 1.0f, false);
    EXPECT_FLOAT_EQ(t.Newest().depth, 6.0f);
    t.fish.SetScale(FeetPerSample, 0.0f, 0.0f, true);
    EXPECT_FLOAT_EQ(t.fish.Symbol(1).depth, 10.0f);
}

std::vector<int32_t> raised;
void Record(int32_t id) { raised.push_back(id); }

TEST(FishTracker, EachSizeClassRaisesItsAlertOnceInItsColumn)
{
    FishTracker::raiseAlert = Record;
    Tracker t;
    // Four targets ending in one column: size classes 0, 1, 2 and 3.
    const int32_t areas[] = {1000, 3000, 8000, 20000};
    for (int c = 0; c < 10; ++c) {
        Ping ping(SonarPingSamples, 0);
        for (int k = 0; k < 4; ++k) PutRun(ping, 100 + 200 * k, areas[k] / 10, t.fish.Level());
        t.Scan(ping);
    }
    t.Scan(Ping(SonarPingSamples, 0));
    ASSERT_EQ(t.Count(), 4);
    t.fish.RaiseFishAlerts(t.column - 1);
    std::sort(raised.begin(), raised.end());
    EXPECT_EQ(raised, (std::vector<int32_t>{3, 3, 4, 5}));
    raised.clear();
    t.fish.RaiseFishAlerts(t.column);
    EXPECT_TRUE(raised.empty());
    FishTracker::raiseAlert = nullptr;
}

TEST(FishTracker, RowsOutsideThePingAreClampedToIt)
{
    // The ping on the heap, exactly its samples long: a read outside it is an address error.
    Tracker t;
    for (int c = 0; c < 6; ++c) {
        Ping ping(SonarPingSamples, 0);
        std::fill(ping.begin() + 3, ping.begin() + 9, 250);
        std::fill(ping.end() - 6, ping.end(), 250);
        t.Scan(ping, true, -68, 2000);
    }
    t.Scan(Ping(SonarPingSamples, 0), true, -68, 2000);
    ASSERT_EQ(t.Count(), 1);
    EXPECT_FLOAT_EQ(t.Newest().depth, 3 * FeetPerSample);
}

TEST(FishTracker, ARangeStartOf20FeetChartsThroughTheEngine)
{
    ASSERT_TRUE(SonarHarness::Start());
    ASSERT_TRUE(SonarHarness::OnTask([] {
        SonarRangeRecord range;
        range.rangeStart = 20.0f;
        range.rangeEnd = 80.0f;
        range.chartSpeed = 8;
        range.chartRunning = true;
        SonarEngine::SetRange(range);
    }));
    const uint32_t first = SonarEngine::State().columnCounter[0];
    for (int i = 0; i < 400; ++i) ASSERT_TRUE(SonarHarness::Ping());
    EXPECT_GT(SonarEngine::State().columnCounter[0] - first, 300u);
    // The simulated course's fish show as symbols below the range start.
    const FishTracker& fish = SonarEngine::State().fishTracker;
    EXPECT_NE(fish.Head(), fish.Tail());
}

// --- The drawn symbols ------------------------------------------------------------------------

constexpr int PictureWidth = 160;
constexpr int BandHeight = 96;
constexpr int Bands = 3;

const std::string GoldenPath = std::string(T7_GOLDEN_DIR) + "/fish-symbols.pgm";

// Set by the environment variable T7_WRITE_GOLDEN=1: the test writes its golden instead.
bool WriteGolden()
{
    const char* write = std::getenv("T7_WRITE_GOLDEN");
    return write != nullptr && std::string(write) == "1";
}

// Symbols of the four size classes at rising depths, drawn at zoom levels 0, 1 and 2 (one band
// each), with their depths; and class 3 at a stored zoom level of 7, which draws the biggest
// sprite as zoom level 2 does.
TEST(FishTracker, DrawnSymbolsMatchTheirGolden)
{
    ASSERT_TRUE(SonarHarness::Start());
    GreyImage picture;
    GreyImage clamped[2];
    ASSERT_TRUE(SonarHarness::OnTask([&] {
        static Tracker t;
        const int32_t areas[] = {1000, 3000, 8000, 20000};
        for (int gap = 0; gap < 20; ++gap) t.Scan(Ping(SonarPingSamples, 0));
        for (int k = 0; k < 4; ++k) {
            t.Target(130 + 20 * k, areas[k], 8);
            for (int gap = 0; gap < 30; ++gap) t.Scan(Ping(SonarPingSamples, 0));
        }
        SharedHandle handle;
        ASSERT_EQ(GraphicsCreateSurface(Point(PictureWidth, BandHeight * Bands), 0, 0, handle), GraphicsDone);
        Surface surface;
        surface.Attach(handle);
        surface.SetColourCode(ColourRoleBackground, 16 + 4);
        surface.DrawFramedBox(0, 0, PictureWidth - 1, BandHeight * Bands - 1, BoxStyleBackground);
        RegisterFishSprites(handle);
        for (int16_t z = 0; z < Bands; ++z) {
            // Band z: half a foot a row at zoom 0, each level twice as fine, its window lower.
            const int32_t topRows[Bands] = {0, 30, 85};
            const float feetPerRow = 0.5f / static_cast<float>(1 << z);
            t.fish.DrawSymbols(SonarHarness::ListenerAddress(), surface, 0, Point(0, static_cast<int16_t>(BandHeight * z)),
                               topRows[z], BandHeight - 21, feetPerRow, z);
        }
        picture = CaptureCanvas(*CanvasOfHandle(handle));
        for (int i = 0; i < 2; ++i) {
            surface.DrawFramedBox(0, 0, PictureWidth - 1, BandHeight * Bands - 1, BoxStyleBackground);
            t.fish.RestartAt(t.Newest().column);
            t.fish.DrawSymbols(SonarHarness::ListenerAddress(), surface, 0, Point(0, 0), 0, BandHeight, 0.5f,
                               static_cast<int16_t>(i == 0 ? 2 : 7));
            clamped[i] = CaptureCanvas(*CanvasOfHandle(handle));
        }
        EXPECT_TRUE(t.Newest().drawn);
        surface.Attach(SharedHandle());
        handle.Release();
    }));
    EXPECT_EQ(clamped[0], clamped[1]);

    if (WriteGolden()) {
        ASSERT_TRUE(WritePgm(GoldenPath, picture));
        return;
    }
    const std::string failure =
        CompareWithGoldenFile(GoldenPath, picture, std::string(T7_OUTPUT_DIR) + "/fish-symbols");
    if (!failure.empty()) ADD_FAILURE() << failure;
}

// A ring scrolled one column a scan, as the engine scrolls a zoom image: each new column is drawn
// over, then one surface gets every symbol drawn again and the other only what the column cut,
// what is new and what lies over either. Three-digit depths put the texts of the newest symbols
// over the new column, and the ring turns three times, so old symbols wrap into it too; a range
// start change halfway moves every symbol. The packed cases put sprites and texts over each other
// in chains, where a symbol drawn again must bring back every later one that lay over it.
TEST(FishTracker, ARingDrawnAgainOnlyWhereCutMatchesOneDrawnInFull)
{
    struct Case {
        const char* name;
        int period;  // scans from one target's start to the next
        int scans;   // scans with a run of each target
        int runs;    // targets side by side in a column, 45 samples apart
    };
    static constexpr Case Cases[] = {{"one target every nine scans", 9, 6, 1},
                                     {"two targets every seven scans", 7, 5, 2},
                                     {"three targets every six scans", 6, 5, 3}};
    ASSERT_TRUE(SonarHarness::Start());
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SonarHarness::OnTask([&c] {
            constexpr int Width = 120;
            constexpr int Height = 96;
            auto tracker = std::make_unique<Tracker>();
            Tracker& t = *tracker;
            t.fish.SetScale(FeetPerSample, 150.0f, 0.0f, true);
            SharedHandle handles[2];
            Surface surfaces[2];
            for (int i = 0; i < 2; ++i) {
                ASSERT_EQ(GraphicsCreateSurface(Point(Width, Height), 0, 0, handles[i]), GraphicsDone);
                surfaces[i].Attach(handles[i]);
                surfaces[i].SetColourCode(ColourRoleBackground, 16 + 4);
                surfaces[i].DrawFramedBox(0, 0, Width - 1, Height - 1, BoxStyleBackground);
            }
            RegisterFishSprites(handles[0]);
            Surface& full = surfaces[0];
            Surface& cut = surfaces[1];
            FishSymbolsDrawn drawn;
            const int32_t areas[] = {1000, 3000, 8000, 2000, 20000};
            int symbols = 0;
            const int32_t start = t.column;
            for (int32_t column = start; column < start + 3 * Width; ++column) {
                if (column == start + 2 * Width) t.fish.SetScale(FeetPerSample, 190.0f, 0.0f, true);
                const int k = column / c.period;
                Ping ping(SonarPingSamples, 0);
                if (column % c.period < c.scans) {
                    for (int r = 0; r < c.runs; ++r) {
                        PutRun(ping, 100 + (k % 5) * 30 + 45 * r, areas[(k + r) % 5] / c.scans, t.fish.Level());
                    }
                }
                const int16_t head = t.fish.Head();
                ASSERT_EQ(t.column, column);
                t.Scan(ping);
                symbols += (t.fish.Head() - head + FishRingSize) % FishRingSize;
                const int writeColumn = column % Width;
                for (Surface* surface : {&full, &cut}) {
                    surface->SetColourCode(ColourRoleBackground, 16 + 6 + column % 3);
                    surface->DrawFramedBox(writeColumn, 0, writeColumn, Height - 1, BoxStyleBackground);
                }
                const int32_t leftColumn = column - writeColumn;
                t.fish.DrawSymbols(SonarHarness::ListenerAddress(), full, leftColumn, Point(0, 0), 0, Height, 0.5f,
                                   0);
                t.fish.DrawSymbols(SonarHarness::ListenerAddress(), cut, leftColumn, Point(0, 0), 0, Height, 0.5f, 0,
                                   Width, writeColumn, drawn);
                ASSERT_EQ(CaptureCanvas(*CanvasOfHandle(handles[0])), CaptureCanvas(*CanvasOfHandle(handles[1])))
                    << "column " << column;
            }
            EXPECT_GT(symbols, 30) << c.name;
            for (Surface& surface : surfaces) surface.Attach(SharedHandle());
            for (SharedHandle& handle : handles) handle.Release();
        }));
    }
}

}  // namespace
