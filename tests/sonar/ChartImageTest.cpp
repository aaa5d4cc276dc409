// The chart images through the real Sonar task in virtual time: registration and its refusals,
// the scale of base and zoom images, the rescale and clear after a range change, zoom windows
// moved by a few rows or by more than their height, the copy to a pane with the newest column at
// its right edge, the fish symbols drawn again only where the scroll cut them, and the removal of
// an image with its last handle.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/GraphicsServer.h"
#include "graphics/Surface.h"
#include "services/SharedHandle.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "tests/CaseShard.h"
#include "tests/graphics/Pgm.h"
#include "tests/kernel/KernelHarness.h"
#include "services/UnitsSettings.h"
#include "sonar/SonarRecords.h"
#include "tests/sonar/SonarHarness.h"

namespace {

constexpr int BaseWidth = 320;
constexpr int BaseHeight = 1280;

SonarEngineState& Engine() { return SonarEngine::State(); }

void OnTask(const std::function<void()>& fn) { ASSERT_TRUE(SonarHarness::OnTask(fn)); }

SonarRangeRecord Range(float start, float end)
{
    SonarRangeRecord range;
    range.rangeStart = start;
    range.rangeEnd = end;
    range.chartSpeed = 8;
    range.chartRunning = true;
    return range;
}

int Register(Point size, int16_t level, int16_t row, bool base, SharedHandle& out, bool skip = false,
             MailboxAddress owner = MailboxAddress())
{
    int result = -1;
    OnTask([&] { result = SonarEngine::RegisterChart(size, level, row, base, skip, owner, out); });
    return result;
}

void Release(SharedHandle& handle)
{
    OnTask([&] { handle.Release(); });
}

ChartImage& ImageOf(const SharedHandle& handle) { return *dynamic_cast<ChartImage*>(handle.Object()); }

GreyImage Capture(const SharedHandle& canvasHandle)
{
    GreyImage image;
    OnTask([&] { image = CaptureCanvas(*CanvasOfHandle(canvasHandle)); });
    return image;
}

uint8_t At(const GreyImage& image, int x, int y) { return image.levels[static_cast<size_t>(y * image.width + x)]; }

// Paints every pixel of the image's bitmap with level(x, y).
void Paint(const SharedHandle& handle, const std::function<int(int, int)>& level)
{
    OnTask([&] {
        ChartImage& image = ImageOf(handle);
        for (int y = 0; y < image.bitmapHeight; ++y) {
            for (int x = 0; x < image.bitmapWidth; ++x) {
                // Codes 16..31 are the sixteen greys.
                image.drawing.SetColourCode(0, 16 + level(x, y));
                image.drawing.PutPixel(x, y);
            }
        }
    });
}

// What DrawChart puts on a pane of size, read back.
GreyImage DrawnPane(const SharedHandle& handle, Point size, Point source = Point())
{
    GreyImage image;
    OnTask([&] {
        SharedHandle target;
        ASSERT_EQ(GraphicsCreateSurface(size, 0, 1, target), GraphicsDone);
        Surface surface;
        surface.Attach(target);
        EXPECT_EQ(SonarEngine::DrawChart(surface, Point(), size, source, 0, handle), 0);
        image = CaptureCanvas(*CanvasOfHandle(target));
    });
    return image;
}

int Pattern(int x, int y) { return (x * 3 + y) % 16; }

std::vector<int> RowsThatDiffer(const GreyImage& a, const GreyImage& b)
{
    std::vector<int> rows;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (At(a, x, y) != At(b, x, y)) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

class ChartImages : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SonarHarness::Start());
        OnTask([] { SonarEngine::SetRange(Range(0.0f, 100.0f)); });
        ASSERT_TRUE(SonarHarness::Ping());
        SonarHarness::Take();
    }

    // A last handle must go on a task: its release takes the engine mutex.
    void TearDown() override
    {
        OnTask([this] { handles.clear(); });
    }

    // A handle that the fixture releases at the end.
    SharedHandle& Handle() { return handles.emplace_back(); }

    // The base image of the sensor monitor's kind, and the background its registration painted.
    void RegisterBase()
    {
        ASSERT_EQ(Register(Point(BaseWidth, BaseHeight), 2, 0, true, base), 0);
        background = At(Capture(ImageOf(base).surface), 0, 0);
    }

    std::deque<SharedHandle> handles;
    SharedHandle& base = Handle();
    uint8_t background = 0;
};

TEST_F(ChartImages, RegistrationRefusesWhatItCannotHoldAndLeavesNothingBehind)
{
    SharedHandle& zoom = Handle();
    EXPECT_EQ(Register(Point(289, 304), 0, 0, false, zoom), 2) << "a zoom image before its base";
    EXPECT_TRUE(zoom.IsEmpty());
    EXPECT_EQ(Engine().imageCount, 0);

    RegisterBase();
    struct Case {
        const char* name;
        Point size;
        int16_t level;
        bool skip;
        int result;
    };
    const Case cases[] = {
        {"skipped", Point(289, 304), 0, true, 1},
        {"no width", Point(0, 304), 0, false, 1},
        {"no height", Point(289, -1), 0, false, 1},
        {"finer than its base", Point(289, 304), 3, false, 1},
        {"a bitmap wider than a short", Point(32767, 10), 0, false, 1},
    };
    for (const Case& c : cases) {
        SharedHandle& handle = Handle();
        EXPECT_EQ(Register(c.size, c.level, 0, false, handle, c.skip), c.result) << c.name;
        EXPECT_TRUE(handle.IsEmpty()) << c.name;
        EXPECT_EQ(Engine().imageCount, 1) << c.name;
    }
    SharedHandle& other = Handle();
    EXPECT_EQ(Register(Point(289, 304), 0, 0, false, other, false, MailboxAddress(5, 1)), 2)
        << "a zoom image pairs only with the base image of its own owner";

    for (int i = 0; i < 3; ++i) ASSERT_EQ(Register(Point(289, 304), 0, 0, false, Handle()), 0);
    std::vector<ChartImage*> four;
    for (int i = 0; i < Engine().imageCount; ++i) four.push_back(Engine().images[i].Get());
    SharedHandle& fifth = Handle();
    EXPECT_EQ(Register(Point(BaseWidth, BaseHeight), 2, 0, true, fifth), 1);
    EXPECT_TRUE(fifth.IsEmpty());
    ASSERT_EQ(Engine().imageCount, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Engine().images[i].Get(), four[static_cast<size_t>(i)]);
}

TEST_F(ChartImages, BaseAndZoomImagesHaveTheirSizesAndFeetPerRow)
{
    RegisterBase();
    SharedHandle& quarter = Handle();
    SharedHandle& full = Handle();
    ASSERT_EQ(Register(Point(289, 304), 0, 0, false, quarter), 0);
    ASSERT_EQ(Register(Point(289, 304), 2, 0, false, full), 0);

    EXPECT_FLOAT_EQ(ImageOf(base).feetPerRow, 0.078125f);
    EXPECT_FLOAT_EQ(ImageOf(quarter).feetPerRow, 0.3125f);
    EXPECT_FLOAT_EQ(ImageOf(full).feetPerRow, 0.078125f);
    EXPECT_EQ(ImageOf(quarter).bitmapWidth, 289 + 43);
    EXPECT_EQ(ImageOf(quarter).bitmapHeight, 304 + 25);
    EXPECT_EQ(ImageOf(base).bitmapWidth, BaseWidth);

    OnTask([] { SonarEngine::SetRange(Range(0.0f, 200.0f)); });
    EXPECT_FLOAT_EQ(ImageOf(base).feetPerRow, 0.15625f);
    EXPECT_FLOAT_EQ(ImageOf(quarter).feetPerRow, 0.625f) << "zoom images take the scale from their parent";
}

TEST_F(ChartImages, AGrownRangeSqueezesTheChartAndAMovedStartClearsIt)
{
    RegisterBase();
    const auto band = [](int, int y) { return y * 16 / BaseHeight; };
    Paint(base, band);

    OnTask([] { SonarEngine::SetRange(Range(0.0f, 200.0f)); });
    const GreyImage squeezed = Capture(ImageOf(base).surface);
    for (int y = 0; y < BaseHeight; ++y) {
        const int expected = y < BaseHeight / 2 ? band(0, 2 * y) : background;
        ASSERT_EQ(At(squeezed, 7, y), expected) << "row " << y;
    }

    OnTask([] { SonarEngine::SetRange(Range(20.0f, 200.0f)); });
    const GreyImage cleared = Capture(ImageOf(base).surface);
    for (uint8_t level : cleared.levels) ASSERT_EQ(level, background);
}

TEST_F(ChartImages, AMovedWindowCopiesOnlyTheRowsThatComeIntoView)
{
    RegisterBase();
    Paint(base, Pattern);
    const Point view(289, 304);
    SharedHandle& moved = Handle();
    ASSERT_EQ(Register(view, 2, 10, false, moved), 0);

    // A marker in a row that stays in view: a move by three rows keeps it, as it copies only the
    // three new rows at the bottom.
    OnTask([&] {
        ChartImage& image = ImageOf(moved);
        image.drawing.SetColourCode(0, 31);
        image.drawing.DrawHorizontalLine(0, image.verticalOrigin + 100, image.bitmapWidth - 1);
    });
    int result = -1;
    OnTask([&] { result = SonarEngine::MoveChartWindow(moved, 13); });
    EXPECT_EQ(result, 0);
    SharedHandle& fresh = Handle();
    ASSERT_EQ(Register(view, 2, 13, false, fresh), 0);
    const GreyImage a = DrawnPane(moved, view);
    EXPECT_EQ(RowsThatDiffer(a, DrawnPane(fresh, view)), std::vector<int>{97}) << "only the marker row differs";
    for (int x = 0; x < view.x; ++x) ASSERT_EQ(At(a, x, 97), 15);

    // Then over the whole bitmap, the rows below the pane included, where a move down puts the
    // rows it copies: down by 40 rows, which brings the three rows of the first move up into the
    // pane, upwards by 42, which copies them at the top, and by more than the bitmap's height,
    // which copies the whole window again.
    struct Move {
        int16_t row;
        std::vector<int> markerRows;
    };
    const Point bitmap(ImageOf(moved).bitmapWidth, ImageOf(moved).bitmapHeight);
    for (const Move& m : {Move{53, {57}}, Move{11, {99}}, Move{700, {}}}) {
        OnTask([&] { result = SonarEngine::MoveChartWindow(moved, m.row); });
        EXPECT_EQ(result, 0);
        Release(fresh);
        ASSERT_EQ(Register(view, 2, m.row, false, fresh), 0);
        EXPECT_EQ(RowsThatDiffer(DrawnPane(moved, bitmap), DrawnPane(fresh, bitmap)), m.markerRows)
            << "row " << m.row;
    }

    OnTask([&] { result = SonarEngine::MoveChartWindow(base, 40); });
    EXPECT_EQ(result, 1) << "a base image has no window";
}

TEST_F(ChartImages, AZoomWindowShowsEveryFourthRowAndNothingBeyondItsBase)
{
    RegisterBase();
    Paint(base, Pattern);
    SharedHandle& quarter = Handle();
    const int16_t windowRow = 250;
    ASSERT_EQ(Register(Point(289, 304), 0, windowRow, false, quarter), 0);
    const GreyImage zoom = Capture(ImageOf(quarter).surface);
    const int width = ImageOf(quarter).bitmapWidth;
    // The newest base column (319, before write column 0) is the zoom's column before its own
    // write column 0; the 12 columns the base cannot fill show the background.
    for (int y = 0; y < ImageOf(quarter).bitmapHeight; ++y) {
        const int baseRow = (windowRow + y) * 4;
        const int expected = baseRow < BaseHeight ? Pattern(BaseWidth - 1, baseRow) : background;
        ASSERT_EQ(At(zoom, width - 1, y), expected) << "row " << y;
        ASSERT_EQ(At(zoom, 11, y), background) << "row " << y;
    }
}

TEST_F(ChartImages, ThePaneShowsTheNewestColumnAtItsRightEdge)
{
    RegisterBase();
    SharedHandle& full = Handle();
    ASSERT_EQ(Register(Point(289, 304), 2, 0, false, full), 0);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(SonarHarness::Ping());
    EXPECT_EQ(ImageOf(base).writeColumn, 30);
    EXPECT_EQ(ImageOf(full).writeColumn, 30);

    const GreyImage bitmap = Capture(ImageOf(base).surface);
    const Point pane(200, 300);
    const GreyImage shown = DrawnPane(base, pane);
    for (int x : {0, 170, 199}) {
        const int column = (30 - pane.x + x + BaseWidth) % BaseWidth;
        for (int y = 0; y < pane.y; ++y) ASSERT_EQ(At(shown, x, y), At(bitmap, column, y)) << x << "," << y;
    }
    const GreyImage zoomed = DrawnPane(full, pane);
    for (int y = 0; y < pane.y; ++y) ASSERT_EQ(At(zoomed, pane.x - 1, y), At(bitmap, 29, y)) << "row " << y;
    int differing = 0;
    for (int y = 0; y < pane.y; ++y) differing += At(bitmap, 29, y) != At(bitmap, 28, y);
    EXPECT_GT(differing, 0) << "the newest column must be told from the one before";
}

// A zoom image draws its scrolled column from its parent's column bytes rather than copying it
// from the parent's bitmap. Over many pings, with windows wholly inside the base, running past its
// last row, and moved by a few rows (so the ring of rows starts mid-bitmap), each zoom image must
// show what a zoom image filled afresh from the base at that moment shows, column for column
// (the base painted with a pattern first, so that a row the scroll leaves out keeps one that shows).
TEST_F(ChartImages, AScrolledZoomImageShowsWhatAFreshCopyOfItsBaseShows)
{
    RegisterBase();
    OnTask([] {
        SonarFeatureFlags flags;
        flags.fishId = false;
        SonarEngine::ApplyFeatureFlags(flags);
    });
    struct Zoom {
        const char* name;
        int16_t level;
        int16_t row;
        int16_t movedTo;
    };
    const Zoom zooms[] = {{"level 2 from row 0", 2, 0, 0},
                          {"level 1 past the base's last row", 1, 500, 500},
                          {"level 1 moved by 9 rows", 1, 20, 29},
                          {"level 0 moved by 9 rows", 0, 100, 109},
                          {"level 2 moved up by 30 rows past the last row", 2, 1200, 1170}};
    const Point view(289, 304);
    for (const Zoom& z : zooms) {
        SCOPED_TRACE(z.name);
        Paint(base, Pattern);
        SharedHandle scrolled;
        ASSERT_EQ(Register(view, z.level, z.row, false, scrolled), 0);
        for (int ping = 1; ping <= 360 && !HasFatalFailure(); ++ping) {
            ASSERT_TRUE(SonarHarness::Ping());
            if (ping == 150) OnTask([&] { SonarEngine::MoveChartWindow(scrolled, z.movedTo); });
            if (ping % 37 != 0 && ping != 151) continue;
            SharedHandle fresh;
            ASSERT_EQ(Register(view, z.level, ping > 150 ? z.movedTo : z.row, false, fresh), 0);
            const Point bitmap(BaseWidth, ImageOf(fresh).bitmapHeight);
            const bool same = DrawnPane(scrolled, bitmap).levels == DrawnPane(fresh, bitmap).levels;
            Release(fresh);
            ASSERT_TRUE(same) << "ping " << ping;
        }
        SonarHarness::Take();
        Release(scrolled);
    }

    // A zoom image that outlives its base's registration has a base the scroll no longer draws:
    // its new column is the copy of the base bitmap's column at the base's write column.
    SharedHandle& orphan = Handle();
    ASSERT_EQ(Register(view, 1, 500, false, orphan), 0);
    Paint(base, Pattern);
    Release(base);
    ASSERT_TRUE(SonarHarness::Ping());
    SonarHarness::Take();
    OnTask([&] {
        const ChartImage& image = ImageOf(orphan);
        const ChartImage& parent = *image.parent;
        const GreyImage zoom = CaptureCanvas(*CanvasOfHandle(image.surface));
        const GreyImage from = CaptureCanvas(*CanvasOfHandle(parent.surface));
        const int column = (image.writeColumn + image.bitmapWidth - 1) % image.bitmapWidth;
        for (int y = 0; y < image.bitmapHeight; ++y) {
            const int baseRow = (image.windowRow + y) << image.Shift();
            const int row = (image.verticalOrigin + y) % image.bitmapHeight;
            const int expected = baseRow < parent.bitmapHeight ? At(from, parent.writeColumn, baseRow) : background;
            ASSERT_EQ(At(zoom, column, row), expected) << "row " << y;
        }
    });
}

// A scroll or a window that stays put draws only the fish symbols added since and those the new
// column cut; every change of what the symbols look like or where they lie draws them all. Either
// way the bitmap must be what drawing them all gives: a full pass over it afterwards changes no
// pixel (a pixel a full pass would change is one some symbol should have covered). The full passes
// are most of the time, so ctest spreads them: every shard makes the same changes and pings, and
// checks only its share of the moments a check may follow (each ping, each change that draws at
// once).
constexpr int FishSymbolShards = 4;

class ChartImageFishSymbols : public ChartImages, public testing::WithParamInterface<int> {};

TEST_P(ChartImageFishSymbols, DrawnAgainOnlyWhereCutAreWhatDrawingThemAllGives)
{
    RegisterBase();
    SharedHandle& whole = Handle();
    SharedHandle& zoomed = Handle();
    ASSERT_EQ(Register(Point(289, 304), 0, 0, false, whole), 0);
    ASSERT_EQ(Register(Point(289, 304), 2, 100, false, zoomed), 0);
    const MailboxAddress address = SonarHarness::ListenerAddress();
    SonarFeatureFlags flags;
    auto setFlags = [&](bool fishId, bool fishDepths) {
        flags.fishId = fishId;
        flags.fishDepths = fishDepths;
        SonarEngine::ApplyFeatureFlags(flags);
    };
    auto setDepthUnit = [address](int32_t unit) {
        UnitsRecord units;
        LoadUnitsRecord(address, units);
        units.values[UnitsDepth] = unit;
        SaveUnitsRecord(address, units);
    };
    // A window move draws the symbols at once; a settings change shows from the next charted ping
    // on (a range change leaves the ping after it uncharted).
    struct Step {
        const char* name;
        std::function<void()> change;
        int pings;
        bool drawsAtOnce = false;
    };
    // The first step runs the 332-column ring round more than once with symbols in it.
    const Step steps[] = {
        {"pings", [] {}, 700},
        {"the zoomed window moved by 7 rows", [&] { SonarEngine::MoveChartWindow(zoomed, 107); }, 20, true},
        {"the zoomed window moved by more than its height", [&] { SonarEngine::MoveChartWindow(zoomed, 600); }, 20,
         true},
        {"a window that stays put", [&] { SonarEngine::MoveChartWindow(whole, 0); }, 5, true},
        {"depths in metres", [&] { setDepthUnit(2); }, 20},
        {"fish depths off", [&] { setFlags(true, false); }, 20},
        {"fish depths on", [&] { setFlags(true, true); }, 20},
        {"fish symbols off", [&] { setFlags(false, true); }, 20},
        {"fish symbols on", [&] { setFlags(true, true); }, 20},
        {"a shorter range", [] { SonarEngine::SetRange(Range(0.0f, 80.0f)); }, 20},
        {"a range start moved", [] { SonarEngine::SetRange(Range(10.0f, 90.0f)); }, 60},
    };
    int moments = 0;
    for (const Step& step : steps) moments += step.pings + (step.drawsAtOnce ? 1 : 0);
    const CaseShard shard = ShardOf(moments, GetParam(), FishSymbolShards);
    int moment = 0;
    auto nextMomentIsOurs = [&] {
        const int m = moment++;
        return m >= shard.begin && m < shard.end;
    };
    bool symbolsDrawn = false;
    // Both images' bytes, a full pass over each, and their bytes again, in one visit to the task.
    auto expectFullPassChangesNothing = [&](const Step& step, int ping) {
        int changedLevel = -1;
        OnTask([&] {
            for (SharedHandle* zoom : {&whole, &zoomed}) {
                ChartImage& image = ImageOf(*zoom);
                const CanvasRef canvas = CanvasOfHandle(image.surface);
                const PixelBuffer& pixels = canvas->Pixels();
                const std::vector<uint8_t> before(pixels.Bytes(), pixels.End());
                image.fishDrawn.valid = false;
                SonarEngine::MoveChartWindow(*zoom, image.windowRow);
                if (changedLevel < 0 && !std::equal(before.begin(), before.end(), pixels.Bytes(), pixels.End())) {
                    changedLevel = image.zoomLevel;
                }
            }
        });
        ASSERT_EQ(changedLevel, -1) << "after " << step.name << ", ping " << ping
                                    << ": a full pass changed the image of that level";
    };
    for (const Step& step : steps) {
        OnTask(step.change);
        if (step.drawsAtOnce && nextMomentIsOurs()) expectFullPassChangesNothing(step, 0);
        for (int ping = 1; ping <= step.pings && !HasFatalFailure(); ++ping) {
            const int16_t column = ImageOf(whole).writeColumn;
            ASSERT_TRUE(SonarHarness::Ping());
            symbolsDrawn = symbolsDrawn || ImageOf(whole).fishDrawn.valid || ImageOf(zoomed).fishDrawn.valid;
            if (nextMomentIsOurs() && ImageOf(whole).writeColumn != column) expectFullPassChangesNothing(step, ping);
        }
        if (HasFatalFailure()) return;
        SonarHarness::Take();
    }
    EXPECT_TRUE(symbolsDrawn) << "the pings left no symbol to draw";
}

INSTANTIATE_TEST_SUITE_P(Shards, ChartImageFishSymbols, testing::Range(0, FishSymbolShards));

TEST_F(ChartImages, AStaleHandlePaintsTheBackground)
{
    RegisterBase();
    const GreyImage shown = DrawnPane(SharedHandle(), Point(40, 30));
    for (uint8_t level : shown.levels) ASSERT_EQ(level, background);
}

TEST_F(ChartImages, TheLastHandleRemovesTheImageAndItsListener)
{
    RegisterBase();
    SharedHandle& zoom = Handle();
    ASSERT_EQ(Register(Point(289, 304), 0, 0, false, zoom), 0);
    const MailboxAddress address = SonarHarness::ListenerAddress();
    OnTask([&] { SonarEngine::AddChartListener(ChartListenerId + 1, base, address); });
    ASSERT_EQ(Engine().chartListeners.Count(), 2);

    SharedHandle& copy = Handle();
    copy = base;
    Release(base);
    EXPECT_EQ(Engine().imageCount, 2) << "a copy of the handle still holds it";
    Release(copy);
    ASSERT_EQ(Engine().imageCount, 1);
    EXPECT_EQ(Engine().images[0].Get(), &ImageOf(zoom)) << "the zoom image keeps its parent alive";
    ASSERT_EQ(Engine().chartListeners.Count(), 1);
    EXPECT_EQ(Engine().chartListeners.At(0).key, ChartListenerId);
    Release(zoom);
    EXPECT_EQ(Engine().imageCount, 0);
}

}  // namespace
