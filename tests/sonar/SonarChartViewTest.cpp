// The chart view's state and keys: the two records and their byte forms, the zoom keys of each
// layout, the windows under random keys, the cursor, the automatic-range question and its
// answers, the keel text and title, the automatic zoom range, the depth band, the event list,
// the key repeat, the published chart slot and the stored values that are out of range.
#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorServer.h"
#include "sonar/ChartImage.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarStartup.h"
#include "tests/sonar/SonarChartViewScene.h"

namespace {

// Command numbers as the recording GroupManager logs them: the error tone, the settings reload,
// the key repeat request and the overlay refresh.
constexpr int CommandErrorTone = 12;
constexpr int CommandReloadSettings = 13;
constexpr int CommandKeyRepeat = 14;
constexpr int CommandRefreshOverlay = 22;

// How many of the recorded calls carry command.
int Count(const std::vector<GroupManagerCall>& calls, int command)
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [command](const GroupManagerCall& call) { return call.command == command; }));
}

// The view's i-th chart image, or null when its handle holds no ChartImage.
const ChartImage* Image(const SonarChartView& view, int i)
{
    return dynamic_cast<const ChartImage*>(view.chartImages[i].Object());
}

std::vector<uint8_t> Bytes(const RecordStream& stream)
{
    return std::vector<uint8_t>(stream.Data(), stream.Data() + stream.Length());
}

// Record 14 of slot 0 as the load function reads it back from storage, not the view's own copy.
ChartZoomState StoredZoom()
{
    ChartZoomState state;
    LoadChartZoomState(MailboxAddress(0, 0), 0, state);
    return state;
}

TEST(ChartViewRecords, ByteFormsReadBackAndDefaultsWrittenBack)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness&) {
        ChartZoomState zoom;
        zoom.zoomLevel = 2;
        zoom.cursorShown = true;
        zoom.cursorRow = 0x0102;
        zoom.rowOffsets[0] = 1;
        zoom.rowOffsets[1] = 2;
        zoom.rowOffsets[2] = 0x0304;
        zoom.rowOffsets[3] = -1;
        RecordStream zoomStream;
        WriteChartZoomState(zoomStream, zoom);
        // The record is 13 bytes. The level is a little-endian 16-bit value {2, 0}, cursorShown
        // one byte, and the cursor row 0x0102 is {2, 1}. Then come the four offsets, with -1 as
        // {0xFF, 0xFF}.
        EXPECT_EQ(Bytes(zoomStream), (std::vector<uint8_t>{2, 0, 1, 2, 1, 1, 0, 2, 0, 4, 3, 0xFF, 0xFF}));

        ChartOverlayOptions options;
        RecordStream defaults;
        WriteChartOverlayOptions(defaults, options);
        // Defaults: depth size 3 and the flag word 0x0052, which has bits 1, 4 and 6 set.
        EXPECT_EQ(Bytes(defaults), (std::vector<uint8_t>{3, 0, 0x52, 0}));
        options.depthSize = 1;
        options.flags[ChartFlagZoneAdjust] = true;
        options.flags[ChartFlagWaterDistance] = false;
        RecordStream changed;
        WriteChartOverlayOptions(changed, options);
        // 0x52 becomes 0x50: clearing water distance clears bit 1, and setting zone adjust adds no
        // bit the defaults lack.
        EXPECT_EQ(Bytes(changed), (std::vector<uint8_t>{1, 0, 0x50, 1}));

        // Bits 9 to 15 are no flags; a read takes only the nine.
        const uint8_t stored[] = {2, 0, 0x21, 0xFE};
        RecordStream read;
        read.Load(stored, sizeof stored);
        ChartOverlayOptions back;
        ReadChartOverlayOptions(read, back);
        EXPECT_EQ(back.depthSize, 2);
        // In the flag word 0xFE21, only bits 0 and 5 of the low nine are set, so those are the
        // only flags read as true.
        for (int i = 0; i < ChartOverlayFlagCount; ++i) EXPECT_EQ(back.flags[i], i == 0 || i == 5) << "flag " << i;

        // A short record 14: what it holds is read, the rest defaults, and the whole written back.
        const uint8_t shortRecord[] = {1, 0, 1, 7, 0};
        RecordStream shortStream;
        shortStream.Load(shortRecord, sizeof shortRecord);
        DataStorageWriteRecord(ChartZoomStateKey, 0, shortStream);
        // The offsets that the five bytes do not reach read as 0, and the load rewrites the record
        // at its full 13 bytes.
        ChartZoomState loaded = StoredZoom();
        EXPECT_EQ(loaded.zoomLevel, 1);
        EXPECT_TRUE(loaded.cursorShown);
        EXPECT_EQ(loaded.cursorRow, 7);
        EXPECT_EQ(loaded.rowOffsets[1], 0);
        RecordStream rewritten;
        ASSERT_EQ(DataStorageReadRecord(ChartZoomStateKey, 0, rewritten), DataStorageDone);
        EXPECT_EQ(rewritten.Length(), 13);

        // A missing record 15 of slot 1 reads as the defaults, which are then stored.
        ChartOverlayOptions missing;
        // Slot 1 has no record 15 yet; the load fills in the defaults and stores them, so the read
        // below finds the record.
        LoadChartOverlayOptions(MailboxAddress(0, 0), 1, missing);
        EXPECT_EQ(missing.depthSize, ChartDepthSizeLarge);
        RecordStream stored15;
        ASSERT_EQ(DataStorageReadRecord(ChartOverlayOptionsKey, 1, stored15), DataStorageDone);
        EXPECT_EQ(Bytes(stored15), (std::vector<uint8_t>{3, 0, 0x52, 0}));
    }));
}

// The limit lies 277/320 of the way from start to range end: 115.52347 x 0.865625 = 100, and a 320
// ft span from 20 puts its limit 277 ft past 20.
TEST(ChartViewRecords, RangeConversions)
{
    EXPECT_NEAR(ComputeLimitFromRangeEnd(0.0f, 115.52347f), 100.0f, 1e-4f);
    EXPECT_NEAR(ComputeRangeEndFromLimit(0.0f, 100.0f), 115.52347f, 1e-4f);
    EXPECT_NEAR(ComputeLimitFromRangeEnd(20.0f, 20.0f + 320.0f), 20.0f + 277.0f, 1e-3f);
    EXPECT_NEAR(ComputeLimitFromRangeEnd(10.0f, ComputeRangeEndFromLimit(10.0f, 55.0f)), 55.0f, 1e-4f);
}

TEST(ChartViewRecords, StartUpClearsZoneAdjustOnly)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness&) {
        ChartOverlayOptions options;
        options.depthSize = 1;
        options.flags[ChartFlagZoneAdjust] = true;
        options.flags[ChartFlagZoomBar] = true;
        SaveChartOverlayOptions(MailboxAddress(0, 0), 0, options);
        // Reapplying clears only slot 0's zone adjust flag and keeps its depth size and zoom bar;
        // slot 1, which held nothing, has a record afterwards.
        ChartViewReapplyOverlayOptions(0);
        ChartViewReapplyOverlayOptions(1);
        ChartOverlayOptions after;
        LoadChartOverlayOptions(MailboxAddress(0, 0), 0, after);
        EXPECT_EQ(after.depthSize, 1);
        EXPECT_FALSE(after.flags[ChartFlagZoneAdjust]);
        EXPECT_TRUE(after.flags[ChartFlagZoomBar]);
        RecordStream slot1;
        EXPECT_EQ(DataStorageReadRecord(ChartOverlayOptionsKey, 1, slot1), DataStorageDone);
    }));
}

// The zoom keys: refused or not, the stored level after, and the level the first image was
// registered at.
struct ZoomCase {
    const char* name;
    int32_t viewId;
    bool zoneAdjust;
    int16_t storedLevel;
    bool zoomIn;
    bool refused;
    int16_t storedAfter;
    int16_t imageLevel;
};

class ZoomKeys : public testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomKeys, ChangeTheStoredLevel)
{
    const ZoomCase c = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        ChartViewWorld world;
        world.viewId = c.viewId;
        world.size = Point(320, 320);
        world.zoom.zoomLevel = c.storedLevel;
        world.options.flags[ChartFlagZoneAdjust] = c.zoneAdjust;
        SonarChartView* view = OpenChartView(harness, world);
        ASSERT_TRUE(view->registered);
        harness.TakeCalls();
        const int press = c.zoomIn ? ScreenEventZoomInPress : ScreenEventZoomOutPress;
        Press(*view, press);
        const std::vector<GroupManagerCall> calls = harness.TakeCalls();
        EXPECT_EQ(Count(calls, CommandErrorTone), c.refused ? 1 : 0);
        // An accepted key refreshes the overlay once and gives no tone; a refused key gives one
        // tone and no refresh.
        EXPECT_EQ(Count(calls, CommandRefreshOverlay), c.refused ? 0 : 1);
        EXPECT_EQ(view->zoomState.zoomLevel, c.storedAfter);
        EXPECT_EQ(StoredZoom().zoomLevel, c.storedAfter);
        ASSERT_NE(Image(*view, 0), nullptr);
        EXPECT_EQ(Image(*view, 0)->zoomLevel, c.imageLevel);
        if (c.viewId == ChartViewSplitZoom) {
            ASSERT_NE(Image(*view, 1), nullptr);
            EXPECT_EQ(Image(*view, 1)->zoomLevel, 0);
        }
        // A refused key tones once a press: again after its release, not while it is held.
        if (c.refused) {
            // Two press events stand for a held key, then comes its release, press + 1; only the
            // first press tones.
            view->HandleEvent(press);
            view->HandleEvent(press);
            view->HandleEvent(press + 1);
            EXPECT_EQ(Count(harness.TakeCalls(), CommandErrorTone), 1);
        }
    }));
}

// The full layout steps through 0, 1 and 2 and refuses a key past either end. The split zoom
// layout moves between 1 and 2: zooming in from 0 goes straight to 2, a stored 0 registers its
// image at 1, and the second image stays at level 0. With zone adjust the level still steps up to
// 2, but the first image is registered at level 0 and zooming out is refused.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ZoomKeys,
    testing::Values(ZoomCase{"FullIn0", ChartViewFull, false, 0, true, false, 1, 1},
                    ZoomCase{"FullIn2", ChartViewFull, false, 2, true, true, 2, 2},
                    ZoomCase{"FullOut1", ChartViewFull, false, 1, false, false, 0, 0},
                    ZoomCase{"FullOut0", ChartViewFull, false, 0, false, true, 0, 0},
                    ZoomCase{"SplitIn0", ChartViewSplitZoom, false, 0, true, false, 2, 2},
                    ZoomCase{"SplitOut1", ChartViewSplitZoom, false, 1, false, true, 1, 1},
                    ZoomCase{"SplitOut0", ChartViewSplitZoom, false, 0, false, true, 0, 1},
                    ZoomCase{"SplitOut2", ChartViewSplitZoom, false, 2, false, false, 1, 1},
                    ZoomCase{"ZoneIn0", ChartViewFull, true, 0, true, false, 1, 0},
                    ZoomCase{"ZoneIn1", ChartViewFull, true, 1, true, false, 2, 0},
                    ZoomCase{"ZoneInStopsAt2", ChartViewFull, true, 2, true, true, 2, 0},
                    ZoomCase{"ZoneOut", ChartViewFull, true, 2, false, true, 2, 0},
                    ZoomCase{"SplitZoneIn", ChartViewSplitZoom, true, 1, true, false, 2, 0}),
    [](const testing::TestParamInfo<ZoomCase>& info) { return std::string(info.param.name); });

// Random UP, DOWN, ZIN and ZOUT presses: every offset stays in its range, the windows stay nested
// (each deeper level's window inside the one above it, its lower edge to within the rounding of
// the coarser level's rows), the cursor stays on the chart, and the first image's window follows
// its level's offset.
class RandomKeys : public testing::TestWithParam<int32_t> {};

TEST_P(RandomKeys, KeepWindowsInRangeAndNested)
{
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        ChartViewWorld world;
        world.viewId = GetParam();
        SonarChartView* view = OpenChartView(harness, world);
        ASSERT_TRUE(view->registered);
        const int rows = view->chartRows;
        // The fixed seed of 20 makes all 3000 rounds the same on every run. An arrow is held for 0
        // to 29 press events, where 0 sends only the release; a zoom key is pressed once. Each
        // round ends with the key's release, key + 1.
        std::mt19937 random(20);
        const int keys[] = {ScreenEventUpPress, ScreenEventDownPress, ScreenEventZoomInPress, ScreenEventZoomOutPress};
        for (int i = 0; i < 3000; ++i) {
            if (random() % 50 == 0) view->zoomState.cursorShown = !view->zoomState.cursorShown;
            const int key = keys[random() % 4];
            const int holds = key <= ScreenEventDownPress ? static_cast<int>(random() % 30) : 1;
            for (int held = 0; held < holds; ++held) view->HandleEvent(key);
            view->HandleEvent(key + 1);
            harness.TakeCalls();
            const ChartZoomState& z = view->zoomState;
            for (int k = 0; k <= ChartMaxZoomLevel; ++k) {
                ASSERT_GE(z.rowOffsets[k], 0) << "key " << i << " level " << k;
                // Level k's offset is at most rows x (2^k - 1): with 277 rows that is 277 at level
                // 1 and 831 at level 2.
                ASSERT_LE(z.rowOffsets[k], rows * ((1 << k) - 1)) << "key " << i << " level " << k;
            }
            for (int k = 0; k < ChartMaxZoomLevel; ++k) {
                for (int j = k + 1; j <= ChartMaxZoomLevel; ++j) {
                    // For levels k < j, the deeper window starts no higher than the coarser start
                    // times 2^(j-k) and ends before the scaled coarser end plus one row. With 277
                    // rows and a level 1 offset of 100, the level 2 offset must lie between 200
                    // and 478.
                    ASSERT_LE(z.rowOffsets[k] << (j - k), z.rowOffsets[j]) << "key " << i;
                    ASSERT_LT(z.rowOffsets[j] + rows, (z.rowOffsets[k] + rows + 1) << (j - k)) << "key " << i;
                }
            }
            ASSERT_GE(z.cursorRow, 0);
            ASSERT_LT(z.cursorRow, rows);
            const int level = view->EffectiveLevel();
            // The first image's window opens 10 rows above the effective level's offset, clamped
            // at 0.
            ASSERT_EQ(Image(*view, 0)->windowRow, std::max(z.rowOffsets[level] - 10, 0)) << "key " << i;
        }
        const ChartZoomState stored = StoredZoom();
        // Each change is stored as it happens, so record 14 matches the view at the end.
        for (int k = 0; k < ChartZoomOffsetCount; ++k) EXPECT_EQ(stored.rowOffsets[k], view->zoomState.rowOffsets[k]);
    }));
}

INSTANTIATE_TEST_SUITE_P(Layouts, RandomKeys, testing::Values(ChartViewFull, ChartViewSplitZoom));

TEST(ChartViewCursor, OvershootScrollsTheWindowAndStopsAtTheEdge)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        ChartViewWorld world;
        world.zoom.zoomLevel = 1;
        world.zoom.cursorShown = true;
        world.zoom.cursorRow = 3;
        world.zoom.rowOffsets[1] = 100;
        world.zoom.rowOffsets[2] = 300;
        SonarChartView* view = OpenChartView(harness, world);
        const int rows = view->chartRows;
        // stepCounter is set by hand to pick the step size; a press advances it by one and the
        // release sets it to 4.
        view->stepCounter = 20;  // step 5
        // From cursor row 3, a step of 5 overshoots by 2: the cursor stops at 0 and the level 1
        // window rises from 100 to 98.
        view->HandleEvent(ScreenEventUpPress);
        EXPECT_EQ(view->zoomState.cursorRow, 0);
        EXPECT_EQ(view->zoomState.rowOffsets[1], 98);
        EXPECT_EQ(view->stepCounter, 21);
        view->HandleEvent(ScreenEventUpRelease);
        EXPECT_EQ(view->stepCounter, 4);
        EXPECT_EQ(StoredZoom().rowOffsets[1], 98);

        view->zoomState.cursorRow = static_cast<int16_t>(rows - 3);
        view->stepCounter = 20;
        // From rows - 3, the same step overshoots the bottom by 3, so the window drops from 98 to
        // 101.
        view->HandleEvent(ScreenEventDownPress);
        EXPECT_EQ(view->zoomState.cursorRow, rows - 1);
        EXPECT_EQ(view->zoomState.rowOffsets[1], 101);

        // Inside the chart the cursor moves alone.
        view->zoomState.cursorRow = 50;
        // A counter of 8 gives a step of 2, and the cursor moves without the window.
        view->stepCounter = 8;
        view->HandleEvent(ScreenEventDownPress);
        EXPECT_EQ(view->zoomState.cursorRow, 52);
        EXPECT_EQ(view->zoomState.rowOffsets[1], 101);

        // EXIT hides the cursor; with the cursor hidden it is refused.
        harness.TakeCalls();
        Press(*view, ScreenEventExitPress);
        EXPECT_FALSE(view->zoomState.cursorShown);
        EXPECT_FALSE(StoredZoom().cursorShown);
        // The second EXIT, with the cursor already hidden, gives the one error tone; the first
        // gave the one overlay refresh.
        Press(*view, ScreenEventExitPress);
        const auto calls = harness.TakeCalls();
        EXPECT_EQ(Count(calls, CommandRefreshOverlay), 1);
        EXPECT_EQ(Count(calls, CommandErrorTone), 1);
    }));
}

// Under automatic range a zoomed window asks before it moves (no tone) and level 0 refuses;
// nothing moves either way.
struct AutoRangeCase {
    int16_t level;
    int key;
    bool refused;
};

class AutoRangeKeys : public testing::TestWithParam<AutoRangeCase> {};

TEST_P(AutoRangeKeys, AskOrRefuseAndMoveNothing)
{
    const AutoRangeCase c = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        ChartViewWorld world;
        world.autoRange = true;
        world.zoom.zoomLevel = c.level;
        world.zoom.rowOffsets[1] = 100;
        world.zoom.rowOffsets[2] = 300;
        SonarChartView* view = OpenChartView(harness, world);
        harness.TakeCalls();
        // Whether refused at level 0 or asked at a zoomed level, the key leaves every offset alone
        // and the step counter ends at 5.
        view->stepCounter = 12;
        const ChartZoomState before = view->zoomState;
        view->HandleEvent(c.key);
        const auto calls = harness.TakeCalls();
        EXPECT_EQ(Count(calls, CommandErrorTone), c.refused ? 1 : 0);
        for (int k = 0; k < ChartZoomOffsetCount; ++k) EXPECT_EQ(view->zoomState.rowOffsets[k], before.rowOffsets[k]);
        EXPECT_EQ(view->stepCounter, 5);
    }));
}

// Level 0 refuses with a tone; levels 1 and 2 ask for either arrow without one.
INSTANTIATE_TEST_SUITE_P(Levels, AutoRangeKeys,
                         testing::Values(AutoRangeCase{0, ScreenEventUpPress, true},
                                         AutoRangeCase{1, ScreenEventUpPress, false},
                                         AutoRangeCase{2, ScreenEventUpPress, false},
                                         AutoRangeCase{2, ScreenEventDownPress, false}));

struct AnswerCase {
    int answer;
    bool fishId;
};

class QuestionAnswer : public testing::TestWithParam<AnswerCase> {};

TEST_P(QuestionAnswer, YesSwitchesAutoRangeOffAndReloads)
{
    const AnswerCase c = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        ChartViewWorld world;
        world.autoRange = true;
        world.fishId = c.fishId;
        world.zoom.zoomLevel = 1;
        SonarChartView* view = OpenChartView(harness, world);
        harness.TakeCalls();
        // Answer 1 is yes: automatic range goes off, the range end stays 115.52347, fish id and
        // fish depths are both cleared and one settings reload is sent. Answers 2 and 0 leave
        // everything as it was.
        view->NotifyDialogResult(c.answer);
        SonarRangeRecord range;
        SonarGetRange(range);
        SonarFeatureFlags flags;
        SonarGetFeatureFlags(flags);
        const bool yes = c.answer == 1;
        EXPECT_EQ(range.autoRange, !yes);
        EXPECT_NEAR(range.rangeEnd, 115.52347f, 1e-4f);
        EXPECT_EQ(flags.fishId, c.fishId && !yes);
        EXPECT_EQ(flags.fishDepths, c.fishId && !yes);
        EXPECT_EQ(Count(harness.TakeCalls(), CommandReloadSettings), yes ? 1 : 0);
    }));
}

INSTANTIATE_TEST_SUITE_P(Answers, QuestionAnswer,
                         testing::Values(AnswerCase{1, true}, AnswerCase{1, false}, AnswerCase{2, true},
                                         AnswerCase{0, true}));

struct KeelCase {
    float keel;
    int32_t depthUnit;
    const char* text;
};

class KeelText : public testing::TestWithParam<KeelCase> {};

TEST_P(KeelText, FollowsTheTitle)
{
    const KeelCase c = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        ChartViewWorld world;
        world.keelOffset = c.keel;
        world.depthUnit = c.depthUnit;
        SonarChartView* view = OpenChartView(harness, world);
        EXPECT_TRUE(view->keelText.Equals(TextString::FromCString(c.text)));
        TextString title = TextString::FromCString("Sonar Chart");
        title.Append(TextString::FromCString(c.text));
        EXPECT_TRUE(view->title.Equals(title));
    }));
}

// The keel offset shows to one decimal with its sign, and no text at all for 0. Depth unit 2 shows
// metres, so -1.5 ft = -0.4572 m shows as K-0.5.
INSTANTIATE_TEST_SUITE_P(Offsets, KeelText,
                         testing::Values(KeelCase{-1.5f, 0, " (K-1.5)"}, KeelCase{0.0f, 0, ""},
                                         KeelCase{2.0f, 0, " (K+2.0)"}, KeelCase{-1.5f, 2, " (K-0.5)"}));

TEST(ChartViewTitle, StoppedSimulatorAndNarrowPanes)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        ChartViewWorld world;
        world.simulatorOn = true;
        SonarChartView* wide = OpenChartView(harness, world);
        EXPECT_TRUE(wide->title.Equals(TextString::FromCString("Sonar Chart - [Simulator Mode]")));
        // At 120 pixels the title is cut and ends in a dot; at 30 pixels none of it fits.
        world.size = Point(120, 320);
        SonarChartView* narrow = OpenChartView(harness, world);
        const int n = narrow->title.Length();
        ASSERT_GT(n, 3);
        EXPECT_TRUE(TextString::FromCell(*narrow->title.CellAt(n - 1)).Equals(TextString::FromChar('.')));
        // Too narrow for any of the title: the dots alone, not a title cut past its start.
        world.size = Point(30, 320);
        SonarChartView* tiny = OpenChartView(harness, world);
        EXPECT_TRUE(tiny->title.Equals(TextString::FromCString("...")));
        // With the chart stopped, the German stopped title shows whole, even in the 30 pixel pane
        // that cut the running title to dots.
        world.chartRunning = false;
        world.size = Point(30, 320);
        world.language = LanguageGerman;
        SonarChartView* stopped = OpenChartView(harness, world);
        EXPECT_TRUE(stopped->title.Equals(TextString::FromCString("Sonarbild - Angehalten")));
    }));
}

TEST(ChartViewAutoZoom, FollowsTheBottomWithHysteresis)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // H = 277, the margin 55 rows: at level 1 the target window top is
        // round(554 x depth / 100) + 55 - 277.
        ChartViewWorld world;
        world.autoRange = true;
        world.zoom.zoomLevel = 1;
        world.zoom.rowOffsets[1] = 200;
        world.zoom.rowOffsets[2] = 622;
        // 554 x depth / 100 = 422, so the level 1 target is 422 + 55 - 277 = 200 and the level 2
        // target 844 + 55 - 277 = 622. Both windows are already there, so nothing moves.
        world.depth = 42200.0f / 554.0f;
        SonarChartView* view = OpenChartView(harness, world);
        ASSERT_EQ(view->chartRows, 277);
        PaintChartView(*view);
        EXPECT_EQ(view->zoomState.rowOffsets[1], 200);
        EXPECT_EQ(view->zoomState.rowOffsets[2], 622);
        EXPECT_EQ(view->zoomState.rowOffsets[0], 0);

        // 11 rows deeper at level 1 (22 at level 2): each window follows, stopping 10 short.
        {
            SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
            MutexGuard guard(monitor.mutex);
            // 433 puts the level 1 target at 211 and the level 2 target at 644. The windows move
            // to 201 and 634, and the first image's window to 201 - 10 = 191.
            monitor.depthA = 43300.0f / 554.0f;
        }
        PaintChartView(*view);
        EXPECT_EQ(view->zoomState.rowOffsets[1], 201);
        EXPECT_EQ(view->zoomState.rowOffsets[2], 634);
        EXPECT_EQ(StoredZoom().rowOffsets[1], 201);
        EXPECT_EQ(Image(*view, 0)->windowRow, 191);

        // No valid depth: nothing moves.
        {
            SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
            MutexGuard guard(monitor.mutex);
            // A depth of 20 would pull the windows up, but it is marked invalid, so they stay.
            monitor.depthA = 20.0f;
            monitor.depthAValid = 0;
        }
        PaintChartView(*view);
        EXPECT_EQ(view->zoomState.rowOffsets[1], 201);
    }));
}

TEST(ChartViewBand, ChartRowsAndShownRange)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        ChartViewWorld world;
        SonarChartView* feet = OpenChartView(harness, world);
        // A 320 pixel pane gives 277 chart rows. The chart gets the height less 43, as the 43 and
        // 44 pixel panes of the stored values test also show.
        EXPECT_EQ(feet->chartRows, 277);
        EXPECT_FLOAT_EQ(feet->topDepth, 0.0f);
        EXPECT_NEAR(feet->bottomDepth, 100.0f, 1e-4f);
        EXPECT_NEAR(feet->span, 100.0f, 1e-4f);
        EXPECT_EQ(feet->maximumZoomLevel, 2);
        // Event 7 reads the range again.
        SonarRangeRecord range;
        SonarGetRange(range);
        range.rangeEnd = ComputeRangeEndFromLimit(0.0f, 50.0f);
        SonarSetRange(range);
        // After the stored range end changes to the one for a 50 ft limit, EventAutoRange makes
        // the view read the range again.
        feet->DeliverEvent(EventAutoRange);
        EXPECT_NEAR(feet->bottomDepth, 50.0f, 1e-4f);

        world.depthUnit = 2;
        world.keelOffset = 10.0f;
        world.size = Point(160, 200);
        SonarChartView* metres = OpenChartView(harness, world);
        // 200 - 43 = 157 rows. In metres the band is shifted by the 10 ft keel: 10 x 0.3048 =
        // 3.048 at the top and 110 x 0.3048 = 33.528 at the bottom.
        EXPECT_EQ(metres->chartRows, 157);
        EXPECT_NEAR(metres->topDepth, 3.048f, 1e-4f);
        EXPECT_NEAR(metres->bottomDepth, 33.528f, 1e-3f);

    }));
}

TEST(ChartViewEvents, FirstEntryBecomesTheChartColumnOnRegistration)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // One event list is shared by every chart view and starts as 1, 1, 7. A dual channel view
        // does not register and leaves the first entry at 1, while a full view registers and sets
        // it to 2.
        const int32_t* events = SonarChartView::SharedEventList();
        EXPECT_EQ(std::vector<int32_t>(events, events + 3), (std::vector<int32_t>{1, 1, 7}));
        ChartViewWorld world;
        world.viewId = ChartViewDualChannel;
        SonarChartView* dual = OpenChartView(harness, world);
        EXPECT_FALSE(dual->registered);
        EXPECT_EQ(events[0], 1);
        EXPECT_EQ(dual->eventCount, 3);
        EXPECT_EQ(dual->eventList, events);
        world.viewId = ChartViewFull;
        SonarChartView* full = OpenChartView(harness, world);
        EXPECT_TRUE(full->registered);
        EXPECT_EQ(events[0], 2);
    }));
}

TEST(ChartViewKeys, RepeatIsAskedForArrowsAndZoomKeys)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        harness.TakeCalls();
        ChartViewWorld world;
        OpenChartView(harness, world);
        std::vector<std::vector<int>> repeats;
        for (const GroupManagerCall& call : harness.TakeCalls()) {
            if (call.command == CommandKeyRepeat) repeats.push_back(call.payload);
        }
        // Opening asks for repeat on four keys: 0 and 1 with 20 as the last value, and 9 and 10
        // with 200, each payload carrying 1001.
        EXPECT_EQ(repeats, (std::vector<std::vector<int>>{{0, 8, 1001, 0, 1, 20},
                                                           {0, 8, 1001, 1, 1, 20},
                                                           {0, 8, 1001, 9, 1, 200},
                                                           {0, 8, 1001, 10, 1, 200}}));
    }));
}

TEST(ChartViewKeys, UnregisteredViewRefusesArrowsButZooms)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        ChartViewWorld world;
        // With the second frequency on, the view registers no image. Arrows then tone, the zoom
        // key still changes the level, and the paint goes through.
        world.secondFrequency = true;
        SonarChartView* view = OpenChartView(harness, world);
        EXPECT_FALSE(view->registered);
        harness.TakeCalls();
        Press(*view, ScreenEventUpPress);
        Press(*view, ScreenEventDownPress);
        EXPECT_EQ(Count(harness.TakeCalls(), CommandErrorTone), 2);
        Press(*view, ScreenEventZoomInPress);
        EXPECT_EQ(view->zoomState.zoomLevel, 1);
        PaintChartView(*view);
    }));
}

TEST(ChartViewPaint, PublishesTheChartSlotWhenActive)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        ChartViewWorld world;
        SonarChartView* view = OpenChartView(harness, world);
        EventGeneratorServer& generator = EventGeneratorServer::Instance();
        // 5 is only a marker: the inactive paint leaves it in place, and the active paint
        // publishes slot 0.
        generator.chartSlot = 5;
        view->HandleEvent(ScreenEventPaintInactive);
        EXPECT_EQ(generator.chartSlot, 5);
        view->HandleEvent(ScreenEventPaintActive);
        EXPECT_EQ(generator.chartSlot, 0);
    }));
}

// Record 14 comes from the settings file: a level, cursor or offset out of range is brought into
// range where it is used, and a pane without a chart row registers nothing.
TEST(ChartViewStoredValues, OutOfRangeValuesAreBroughtIntoRange)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        ChartViewWorld world;
        // A stored level of 7 is used as 2 and cursor 5000 as rows - 1 = 276. Offsets -40 and -3
        // are used as 0, and 30000 as 277, the most level 1 allows.
        world.zoom.zoomLevel = 7;
        world.zoom.cursorShown = true;
        world.zoom.cursorRow = 5000;
        world.zoom.rowOffsets[0] = -40;
        world.zoom.rowOffsets[1] = 30000;
        world.zoom.rowOffsets[2] = -3;
        SonarChartView* view = OpenChartView(harness, world);
        ASSERT_TRUE(view->registered);
        EXPECT_EQ(view->EffectiveLevel(), 2);
        EXPECT_EQ(Image(*view, 0)->zoomLevel, 2);
        EXPECT_EQ(view->CursorRow(), 276);
        EXPECT_EQ(view->RowOffset(0), 0);
        EXPECT_EQ(view->RowOffset(1), 277);
        EXPECT_EQ(view->RowOffset(2), 0);
        PaintChartView(*view);
        // Zooming out from the stored 7 lands on 1, one below the level it was used as.
        view->HandleEvent(ScreenEventZoomOutPress);
        EXPECT_EQ(view->zoomState.zoomLevel, 1);

        world.zoom = ChartZoomState();
        // A pane 43 pixels high leaves no chart row, so nothing registers and arrows tone; 44
        // pixels gives one row, which registers.
        world.size = Point(320, 43);
        SonarChartView* flat = OpenChartView(harness, world);
        EXPECT_EQ(flat->chartRows, 0);
        EXPECT_FALSE(flat->registered);
        harness.TakeCalls();
        Press(*flat, ScreenEventUpPress);
        EXPECT_EQ(Count(harness.TakeCalls(), CommandErrorTone), 1);
        PaintChartView(*flat);
        world.size = Point(320, 44);
        SonarChartView* oneRow = OpenChartView(harness, world);
        EXPECT_EQ(oneRow->chartRows, 1);
        EXPECT_TRUE(oneRow->registered);
        PaintChartView(*oneRow);
    }));
}

TEST(ChartViewTexts, ElevenLanguagesAndScaleNumbers)
{
    for (int t = 0; t < ChartTextCount; ++t) {
        for (int language = 0; language < LanguageCount; ++language) {
            // Every text has a non-empty entry in every language.
            ASSERT_NE(ChartViewTexts[t].texts[language], nullptr) << "text " << t << " language " << language;
            EXPECT_GT(std::string(ChartViewTexts[t].texts[language]).size(), 0u);
        }
        // Each text's Russian entry begins with |1|.
        EXPECT_EQ(std::string(ChartViewTexts[t].texts[LanguageRussian]).substr(0, 3), "|1|") << "text " << t;
    }
    ASSERT_TRUE(RunScreenScript([](ScreenHarness&) {
        // 2.5 keeps its decimal, 100.5 rounds to 101, and whole numbers show no decimal.
        EXPECT_TRUE(ChartScaleDepthText(2.5f).Equals(TextString::FromCString("2.5")));
        EXPECT_TRUE(ChartScaleDepthText(100.5f).Equals(TextString::FromCString("101")));
        EXPECT_TRUE(ChartScaleDepthText(0.0f).Equals(TextString::FromCString("0")));
        EXPECT_TRUE(ChartScaleDepthText(100.0f).Equals(TextString::FromCString("100")));
    }));
}

}  // namespace
