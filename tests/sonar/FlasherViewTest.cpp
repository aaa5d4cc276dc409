// The flasher view: the dial geometry of each layout and the quarter ring map, the ring points of
// every position, the scale's marks, the depth marker and the blinking centre depth, the corner
// order of the overlay fields, when the ring is left out, the title, record 87, the events and
// the keys, and the texts of every language.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/BuiltinBitmaps.h"
#include "graphics/Font.h"
#include "graphics/TextLayout.h"
#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorServer.h"
#include "sonar/SonarApi.h"
#include "tests/sonar/FlasherViewScene.h"
#include "ui/ResizeWindow.h"

namespace {

// Command codes compared against GroupManagerCall::command in the keys test.
constexpr int CommandErrorTone = 12;
constexpr int CommandKeyRepeat = 14;

// Narrows each cell's character to a char, so the expected strings compare correctly only for
// characters that fit in one byte.
std::string Show(const TextString& text)
{
    std::string s;
    for (int i = 0; i < text.Length(); ++i) s += static_cast<char>(CellCharacter(*text.CellAt(i)));
    return s;
}

// The blink state is written under the generator's mutex, so the next paint sees the chosen phase.
void SetBlink(bool on)
{
    EventGeneratorServer& generator = EventGeneratorServer::Instance();
    MutexGuard guard(generator.mutex);
    generator.blinkState = on ? 1 : 0;
}

// Overrides the sensor monitor's channel A depth and validity under its lock, after the view is
// open, so the next paint draws from these values.
void SetDepth(float depth, bool valid)
{
    SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
    MutexGuard guard(monitor.mutex);
    monitor.depthA = depth;
    monitor.depthAValid = valid ? 1 : 0;
}

// Row-major lookup with the width as the stride; x and y must lie inside the image.
uint8_t Level(const GreyImage& image, int x, int y) { return image.levels[y * image.width + x]; }

// The pixel loops sort pixels into marker, ring and centre regions by this distance from the dial
// centre.
double Distance(const FlasherDial& dial, int x, int y) { return std::hypot(x - dial.centre.x, y - dial.centre.y); }

// The pane's dials after Load: box, radii and centre of each.
struct GeometryCase {
    const char* name;
    int32_t viewId;
    Point position;
    Point size;
    int dial;
    Point origin;
    Point boxSize;
    int R;
    int r1;
    Point centre;
    bool drawn;
};

class FlasherGeometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(FlasherGeometry, EachDialFromItsOwnBox)
{
    const GeometryCase c = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        ChartViewWorld world = FlasherWorld(c.viewId);
        world.position = c.position;
        world.size = c.size;
        FlasherView* view = OpenFlasherView(harness, world);
        const FlasherDial& dial = view->dials[c.dial];
        EXPECT_EQ(dial.origin, c.origin);
        EXPECT_EQ(dial.size, c.boxSize);
        EXPECT_EQ(dial.R, c.R);
        EXPECT_EQ(dial.r1, c.r1);
        // For every case, r2 is checked as r1 less the title icon's width.
        EXPECT_EQ(dial.r2, c.r1 - view->titleIconWidth);
        EXPECT_EQ(dial.centre, c.centre);
        EXPECT_EQ(dial.Drawn(), c.drawn);
        if (!c.drawn) return;
        // The ring stays inside the box, the outer circle included.
        EXPECT_GE(dial.centre.x - dial.R - 10, dial.origin.x);
        EXPECT_LT(dial.centre.x + dial.R + 10, dial.origin.x + dial.size.x);
        // The quarter map: straight up 0, at 3 o'clock 160, nothing inside r1 - 1 or beyond R.
        const int n = dial.R;
        const uint8_t* map = dial.ringMap.Get();
        for (int i = 0; i < n * n; ++i) ASSERT_TRUE(map[i] <= 160 || map[i] == 255) << "byte " << i;
        // Small dials such as Radius2 get only the range check above, because the spot checks need
        // room for their fractions.
        if (n < 20) return;
        // m is the height above the centre and t the distance to the right, with row 0 at the top.
        // For OneDial320, with R 133 and middle 116, entry(116, 0) is map[16 * 133].
        const auto entry = [&](int m, int t) { return map[(n - 1 - m) * n + t]; };
        const int middle = (dial.r1 + dial.R) / 2;
        EXPECT_EQ(entry(middle, 0), 0);
        EXPECT_EQ(entry(0, middle), 160);
        // 116 * 7 / 10 is 81 in integer arithmetic. That point sits at 45 degrees, about 114.5
        // from the centre and inside the ring, where the value is half of 160.
        EXPECT_NEAR(entry(middle * 7 / 10, middle * 7 / 10), 80, 1) << "45 degrees";
        // For OneDial320, t = 97 lies inside r1 - 1, so it is outside the ring.
        EXPECT_EQ(entry(0, dial.r1 - 2), 255);
        // The quarter's far corner lies about 1.41 R from the centre, which is beyond R.
        EXPECT_EQ(entry(dial.R - 1, dial.R - 1), 255);
    }));
}

INSTANTIATE_TEST_SUITE_P(
    Panes, FlasherGeometry,
    testing::Values(GeometryCase{"OneDial320", 1006, {0, 0}, {320, 320}, 0, {3, 17}, {314, 300}, 133, 99, {167, 168}, true},
                    GeometryCase{"TwoDialsLeft", 1007, {0, 0}, {320, 320}, 0, {3, 17}, {156, 300}, 61, 45, {81, 168}, true},
                    GeometryCase{"TwoDialsRight", 1007, {0, 0}, {320, 320}, 1, {160, 17}, {157, 300}, 61, 45, {239, 168}, true},
                    GeometryCase{"HalfPaneRight", 1006, {160, 0}, {160, 320}, 0, {163, 17}, {154, 300}, 60, 45, {240, 168}, true},
                    GeometryCase{"Small60x40", 1006, {20, 30}, {60, 40}, 0, {23, 47}, {54, 20}, -7, -5, {67, 58}, false},
                    GeometryCase{"Radius2", 1006, {0, 0}, {44, 70}, 0, {3, 17}, {38, 50}, 2, 1, {22, 43}, true},
                    GeometryCase{"Radius1", 1006, {0, 0}, {42, 70}, 0, {3, 17}, {36, 50}, 1, 0, {21, 43}, false}),
    [](const testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

TEST(FlasherRing, EveryPositionLiesOnItsCircle)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        FlasherView* view = OpenFlasherView(harness, FlasherWorld());
        const FlasherDial& dial = view->dials[0];
        struct Circle {
            const FlasherOctant& table;
            int r;
        };
        // Each circle has its own octant table, and all three are checked against exact
        // trigonometry to within a pixel.
        for (const Circle& circle : {Circle{dial.r1Points, dial.r1}, Circle{dial.RPoints, dial.R}, Circle{dial.r2Points, dial.r2}}) {
            for (int i = 0; i < FlasherRingPositions; ++i) {
                // Positions run clockwise from straight up, so screen y is -r cos a. Positions 46
                // and 92 land at 3 and 6 o'clock, which makes FlasherRingPositions 184.
                const double a = i * 2.0 * std::numbers::pi / FlasherRingPositions;
                const Point p = RingPoint(circle.table, i);
                EXPECT_NEAR(p.x, circle.r * std::sin(a), 1.0) << "r " << circle.r << " position " << i;
                EXPECT_NEAR(p.y, -circle.r * std::cos(a), 1.0) << "r " << circle.r << " position " << i;
            }
            EXPECT_EQ(RingPoint(circle.table, 46), Point(static_cast<int16_t>(circle.r), 0));
            EXPECT_EQ(RingPoint(circle.table, 92), Point(0, static_cast<int16_t>(circle.r)));
            // Positions 184 and -1 lie outside the ring and give the origin rather than wrapping
            // round.
            EXPECT_EQ(RingPoint(circle.table, 184), Point(0, 0));
            EXPECT_EQ(RingPoint(circle.table, -1), Point(0, 0));
        }
    }));
}

// The marks of the scale for a band.
struct ScaleCase {
    const char* name;
    float top;
    float bottom;
    float label;
    float tick;
    const char* startText;
    std::vector<std::string> labels;
    int ticks;
};

class FlasherScaleMarks : public testing::TestWithParam<ScaleCase> {};

TEST_P(FlasherScaleMarks, FollowTheStepTable)
{
    const ScaleCase c = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness&) {
        const FlasherScale scale = PlanFlasherScale(c.top, c.bottom);
        EXPECT_FLOAT_EQ(scale.step.label, c.label);
        EXPECT_FLOAT_EQ(scale.step.tick, c.tick);
        EXPECT_EQ(Show(scale.startText), c.startText);
        std::vector<std::string> labels;
        const float span = c.bottom - c.top;
        for (int i = 0; i < scale.labelCount; ++i) {
            const FlasherScaleMark& mark = scale.labels[i];
            labels.push_back(Show(TextString::FromFloat(mark.value, scale.labelDecimals)));
            // A label's position is the same ring position a depth marker would get for that
            // value, so labels line up with the marker.
            EXPECT_EQ(mark.position, FlasherRingPosition(mark.value, c.top, span));
            EXPECT_GT(mark.position, 0) << "no label on the start text";
            // Position 0 carries the start text, and the band's end maps to 184, one past the last
            // position.
            EXPECT_LT(mark.position, FlasherRingPositions) << "no label at the band's end (the top again)";
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(scale.tickCount, c.ticks);
        for (int i = 0; i < scale.tickCount; ++i) {
            EXPECT_GT(scale.ticks[i], 0);
            EXPECT_LT(scale.ticks[i], FlasherRingPositions);
            // No tick may share a ring position with a label.
            for (int l = 0; l < scale.labelCount; ++l) EXPECT_NE(scale.ticks[i], scale.labels[l].position) << "tick " << i;
        }
    }));
}

INSTANTIATE_TEST_SUITE_P(
    Bands, FlasherScaleMarks,
    testing::Values(ScaleCase{"Feet0To100", 0.0f, 100.0f, 10.0f, 2.0f, "0",
                              {"10", "20", "30", "40", "50", "60", "70", "80", "90"}, 40},
                    ScaleCase{"Feet0To1_5", 0.0f, 1.5f, 0.2f, 0.05f, "0",
                              {"0.2", "0.4", "0.6", "0.8", "1.0", "1.2", "1.4"}, 22},
                    ScaleCase{"Start2_5", 2.5f, 102.5f, 10.0f, 2.0f, "2.5",
                              {"10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}, 38},
                    ScaleCase{"Start12_5", 12.5f, 62.5f, 5.0f, 1.0f, "13",
                              {"15", "20", "25", "30", "35", "40", "45", "50", "55", "60"}, 38}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// Bands where a step no longer moves a float, or of no number at all: the marks stop at their
// room and at the step limit.
TEST(FlasherScaleMarks, EndForAnyBand)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness&) {
        // At 1e9, adjacent floats are 64 apart, so adding a step may not change a value. -1e30
        // plus 1e3 is -1e30 itself, which gives an empty span, and NaN fails every comparison.
        // Each band must still stop within the array limits.
        for (float top : {1e9f, -1e30f, std::nanf("")}) {
            const FlasherScale scale = PlanFlasherScale(top, top + 1e3f);
            EXPECT_LE(scale.labelCount, FlasherScaleMaxLabels) << top;
            EXPECT_LE(scale.tickCount, FlasherScaleMaxTicks) << top;
        }
    }));
}

// A depth of 50 in the band 0 to 100 marks 6 o'clock; an invalid one draws no marker and its
// digits only in the blink's on phase.
TEST(FlasherDepth, MarkedOnTheRingAndBlinkingWhenInvalid)
{
    // The position is (value - top) / span times 184. So 50 gives 92 at 6 o'clock, 100 gives 184,
    // one past the last position, and -1 gives -2, before the first.
    EXPECT_EQ(FlasherRingPosition(50.0f, 0.0f, 100.0f), 92);
    EXPECT_EQ(FlasherRingPosition(0.0f, 0.0f, 100.0f), 0);
    EXPECT_EQ(FlasherRingPosition(100.0f, 0.0f, 100.0f), 184) << "the band's end gets no marker";
    EXPECT_EQ(FlasherRingPosition(-1.0f, 0.0f, 100.0f), -2);
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        ChartViewWorld world = FlasherWorld();
        world.depth = 50.0f;
        world.bottomDepth = 80.0f;
        FlasherView* view = OpenFlasherView(harness, world);
        const FlasherDial& dial = view->dials[0];
        const int markerX = dial.centre.x;
        // This is 6 o'clock at the middle of the ring, where a depth of 50 puts the marker.
        const int markerY = dial.centre.y + (dial.r1 + dial.R) / 2;
        SetBlink(true);
        PaintFlasherView(*view);
        const GreyImage valid = harness.Capture();
        // After the first capture, the depth is made invalid at the same 50, so the only change
        // expected is the marker disappearing.
        SetDepth(50.0f, false);
        PaintFlasherView(*view);
        const GreyImage blinkOn = harness.Capture();
        // With the depth invalid, the off phase drops the centre digits that the on phase draws.
        SetBlink(false);
        PaintFlasherView(*view);
        const GreyImage blinkOff = harness.Capture();
        // The blink state is shared across the process, so it is set back to on.
        SetBlink(true);

        EXPECT_NE(Level(valid, markerX, markerY), Level(blinkOn, markerX, markerY)) << "no marker when invalid";
        int markerPixels = 0;
        int centrePixels = 0;
        for (int y = 0; y < valid.height; ++y) {
            for (int x = 0; x < valid.width; ++x) {
                const double r = Distance(dial, x, y);
                if (Level(valid, x, y) != Level(blinkOn, x, y)) {
                    ++markerPixels;
                    // Marker changes must lie no nearer the centre than r1 - 6, while blinking
                    // changes must stay inside r1 - 10, so the two regions cannot overlap.
                    EXPECT_GE(r, dial.r1 - 6) << "only the marker differs, at " << x << ", " << y;
                }
                if (Level(blinkOn, x, y) != Level(blinkOff, x, y)) {
                    ++centrePixels;
                    EXPECT_LT(r, dial.r1 - 10) << "only the centre digits blink, at " << x << ", " << y;
                }
            }
        }
        EXPECT_GT(markerPixels, 0);
        EXPECT_GT(centrePixels, 0);
    }));
}

// Corners in the order top left, bottom left, top right, bottom right; each item starts where the
// last line of its corner ended, so the fifth lies under the first.
TEST(FlasherOverlayCorners, FiveFieldsInCornerOrder)
{
    // The left and top edges are 7 and 21, and the right and bottom edges 317 and 319, as the
    // expected positions show.
    FlasherOverlayCorners corners(7, 21, 317, 319);
    OverlayDataPainter painter;
    struct Placed {
        int x;
        int y;
        int rightAligned;
        int upward;
        bool operator==(const Placed&) const = default;
    };
    std::vector<Placed> placed;
    constexpr int LineHeight = 25;
    for (int n = 0; n < 5; ++n) {
        // Item n goes to corner n mod 4. Item 4 returns to the top left and starts where item 0's
        // line ended, at 21 + 25 = 46.
        corners.Place(n, painter);
        placed.push_back({painter.x, painter.y, painter.rightAligned, painter.upward});
        // What a line does to the painter's position.
        painter.y = static_cast<int16_t>(painter.y + (painter.upward ? -LineHeight : LineHeight));
        // Keep records the painter's end position for that corner, which is where the next item in
        // that corner starts.
        corners.Keep(n, painter);
    }
    const std::vector<Placed> expected = {
        {7, 21, 0, 0}, {7, 319, 0, 1}, {317, 21, 1, 0}, {317, 319, 1, 1}, {7, 21 + LineHeight, 0, 0}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(placed[i], expected[i]) << "item " << i << " at " << placed[i].x << ", " << placed[i].y;
    }
}

// Where the ring is drawn and where the dial keeps its box fill.
struct RingCase {
    const char* name;
    bool chartRunning;
    float pingRangeEnd;  // 0: the view's range
    int16_t sampleCount;
    bool ring;
};

class FlasherRingShown : public testing::TestWithParam<RingCase> {};

TEST_P(FlasherRingShown, OnlyForAFullPingOfTheViewsRange)
{
    const RingCase c = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        ChartViewWorld world = FlasherWorld();
        world.chartRunning = c.chartRunning;
        world.pingRangeEnd = c.pingRangeEnd;
        // An invalid depth with the blink off draws neither the marker nor the centre digits. Any
        // pixel counted in the annulus therefore comes from the ring.
        world.depthValid = false;
        world.bottomDepth = 20.0f;
        FlasherView* view = OpenFlasherView(harness, world);
        {
            SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
            MutexGuard guard(monitor.mutex);
            // Ping 0's sample count is set after opening, so it is what decides whether the ring
            // is drawn at paint time.
            monitor.pings[0].sampleCount = c.sampleCount;
        }
        SetBlink(false);
        // The canvas is cleared after opening, so only this paint shows in the capture.
        harness.ClearCanvas(0);
        PaintFlasherView(*view);
        SetBlink(true);
        const GreyImage image = harness.Capture();
        const FlasherDial& dial = view->dials[0];
        // The box fill is sampled 8 pixels in from the box's top-left corner, away from the ring.
        const uint8_t box = Level(image, dial.origin.x + 8, dial.origin.y + 8);
        int ringPixels = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const double r = Distance(dial, x, y);
                // Only pixels more than 3 inside either circle are counted, which keeps the circle
                // outlines out of the count.
                if (r > dial.r1 + 3 && r < dial.R - 3 && Level(image, x, y) != box) ++ringPixels;
            }
        }
        if (c.ring)
            EXPECT_GT(ringPixels, 1000);
        else
            EXPECT_EQ(ringPixels, 0);
    }));
}

INSTANTIATE_TEST_SUITE_P(Pings, FlasherRingShown,
                         testing::Values(RingCase{"Running", true, 0.0f, 1280, true},
                                         RingCase{"Stopped", false, 0.0f, 1280, false},
                                         RingCase{"OtherRange", true, 60.0f, 1280, false},
                                         RingCase{"EndRoundsTheSame", true, 115.9f, 1280, true},
                                         RingCase{"LastSampleRead", true, 0.0f, 1108, true},
                                         RingCase{"ShortPing", true, 0.0f, 1107, false}),
                         [](const testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

struct TitleCase {
    const char* name;
    bool chartRunning;
    float keel;
    bool simulator;
    int32_t language;
    const char* title;
};

class FlasherTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(FlasherTitle, KeelSimulatorAndStopped)
{
    const TitleCase c = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        ChartViewWorld world = FlasherWorld();
        world.chartRunning = c.chartRunning;
        world.keelOffset = c.keel;
        world.simulatorOn = c.simulator;
        world.language = c.language;
        FlasherView* view = OpenFlasherView(harness, world);
        EXPECT_EQ(Show(view->title), c.title);
        // The simulator flag is set only while the chart runs, and topDepth follows the keel
        // offset even when the chart is stopped.
        EXPECT_EQ(view->simulatorOn, c.simulator && c.chartRunning ? 1 : 0);
        EXPECT_NEAR(view->topDepth, c.keel, 1e-5f);
    }));
}

INSTANTIATE_TEST_SUITE_P(
    Titles, FlasherTitle,
    testing::Values(TitleCase{"Plain", true, 0.0f, false, 0, "Flasher"},
                    TitleCase{"Keel", true, 2.0f, false, 0, "Flasher (K+2.0)"},
                    TitleCase{"KeelSimulator", true, -1.5f, true, 0, "Flasher (K-1.5) - [Simulator Mode]"},
                    TitleCase{"StoppedKeelSimulator", false, 2.0f, true, 0, "Flasher - Stopped"},
                    TitleCase{"StoppedDutch", false, 0.0f, false, 9, "Flitser - Gestopt"}),
    [](const testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

// Record 87: a missing or short record is written back with 60.0; a whole one is read as stored.
TEST(FlasherSetting, Record87ReadOrWrittenBack)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness&) {
        // Reads record 0 of FlasherSettingKey and returns its raw bytes.
        const auto stored = [] {
            RecordStream stream;
            EXPECT_EQ(DataStorageReadRecord(FlasherSettingKey, 0, stream), DataStorageDone);
            return std::vector<uint8_t>(stream.Data(), stream.Data() + stream.Length());
        };
        const std::vector<uint8_t> sixty = {0x00, 0x00, 0x70, 0x42};
        float value = 0.0f;
        // With no record stored, the load gives 60 and writes that value back.
        LoadFlasherSetting(MailboxAddress(0, 0), value);
        EXPECT_EQ(value, 60.0f);
        EXPECT_EQ(stored(), sixty);

        // Two bytes are too few for the value, so this record is handled like a missing one.
        const uint8_t shortRecord[] = {0x00, 0x00};
        RecordStream shortStream;
        shortStream.Load(shortRecord, sizeof shortRecord);
        DataStorageWriteRecord(FlasherSettingKey, 0, shortStream);
        LoadFlasherSetting(MailboxAddress(0, 0), value);
        EXPECT_EQ(value, 60.0f);
        EXPECT_EQ(stored(), sixty);

        const uint8_t twelveAndAHalf[] = {0x00, 0x00, 0x48, 0x41};
        RecordStream whole;
        whole.Load(twelveAndAHalf, sizeof twelveAndAHalf);
        DataStorageWriteRecord(FlasherSettingKey, 0, whole);
        // A four-byte record is used as stored and is not rewritten.
        LoadFlasherSetting(MailboxAddress(0, 0), value);
        EXPECT_EQ(value, 12.5f);
        EXPECT_EQ(stored(), std::vector<uint8_t>(std::begin(twelveAndAHalf), std::end(twelveAndAHalf)));
    }));
}

TEST(FlasherEvents, ListAndRangeChange)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        FlasherView* view = OpenFlasherView(harness, FlasherWorld());
        EXPECT_EQ(view->choosable, 1);
        EXPECT_EQ(std::vector<int32_t>(view->eventList, view->eventList + view->eventCount),
                  (std::vector<int32_t>{2, 1, 7}));
        EXPECT_NEAR(view->bottomDepth, 100.0f, 1e-3f);
        SonarRangeRecord range;
        SonarGetRange(range);
        // The new range end is computed so that the band shown from a top of 0 ends at 50.
        range.rangeEnd = ComputeRangeEndFromLimit(0.0f, 50.0f);
        SonarSetRange(range);
        // A blink toggle does not re-read the range, so bottomDepth stays at 100. The auto-range
        // event does re-read it and takes the new 50 for both the bottom and the span.
        view->DeliverEvent(EventBlinkToggled);
        EXPECT_NEAR(view->bottomDepth, 100.0f, 1e-3f);
        view->DeliverEvent(EventAutoRange);
        EXPECT_NEAR(view->bottomDepth, 50.0f, 1e-3f);
        EXPECT_NEAR(view->span, 50.0f, 1e-3f);
    }));
}

TEST(FlasherKeys, RepeatAndResizeWindowMode)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // Calls made before the view opens are drained here, so only the key repeat requests made
        // by the open are collected.
        harness.TakeCalls();
        FlasherView* view = OpenFlasherView(harness, FlasherWorld());
        std::vector<std::vector<int>> repeats;
        for (const GroupManagerCall& call : harness.TakeCalls()) {
            if (call.command == CommandKeyRepeat) repeats.push_back(call.payload);
        }
        // Every request names view 1006. Keys 0 and 1 carry 20 as their last value, and the other
        // keys carry 200.
        EXPECT_EQ(repeats, (std::vector<std::vector<int>>{{0, 8, 1006, 2, 1, 200},
                                                           {0, 8, 1006, 3, 1, 200},
                                                           {0, 8, 1006, 0, 1, 20},
                                                           {0, 8, 1006, 1, 1, 20},
                                                           {0, 8, 1006, 9, 1, 200},
                                                           {0, 8, 1006, 10, 1, 200}}));
        // No stored group of two panes: the split cannot move, and the key is refused once a press.
        ResizeWindowMode = 1;
        view->HandleEvent(ScreenEventLeftPress);
        view->HandleEvent(ScreenEventLeftPress);
        view->HandleEvent(ScreenEventLeftRelease);
        Press(*view, ScreenEventRightPress);
        int tones = 0;
        for (const GroupManagerCall& call : harness.TakeCalls()) tones += call.command == CommandErrorTone ? 1 : 0;
        EXPECT_EQ(tones, 2);
        // ENTER and EXIT end the mode on their release.
        view->HandleEvent(ScreenEventEnterPress);
        // The press alone leaves the mode on; the mode ends only on the release.
        EXPECT_EQ(ResizeWindowMode, 1);
        view->HandleEvent(ScreenEventEnterRelease);
        EXPECT_EQ(ResizeWindowMode, 0);
        ResizeWindowMode = 1;
        Press(*view, ScreenEventExitPress);
        EXPECT_EQ(ResizeWindowMode, 0);
    }));
}

TEST(FlasherTexts, ElevenLanguagesThatFitAHalfPaneTitle)
{
    int icon = -1;
    // The title icon's width is taken from the built-in bitmap in column 189.
    for (const BuiltinBitmap& bitmap : BuiltinBitmaps)
        if (bitmap.column == 189) icon = bitmap.bitmap.Width();
    ASSERT_GT(icon, 0);
    // The stopped title is not shortened: it fits a pane of half the display, beside the icon.
    constexpr int TitleFont = 9;
    // The room for the title is half of a 320-pixel-wide display, less the icon and 10 pixels.
    const int room = 160 - icon - 10;
    for (int t = 0; t < FlasherTextCount; ++t) {
        for (int language = 0; language < LanguageCount; ++language) {
            // Every text must have an entry for every language, and each entry must be non-empty
            // and fit the room when measured in font 9.
            ASSERT_NE(FlasherViewTexts[t].texts[language], nullptr) << "text " << t << " language " << language;
            const TextString text = FlasherViewTexts[t].String(language);
            EXPECT_GT(text.Length(), 0);
            EXPECT_LE(MeasureText(*FontByNumber(TitleFont), text).x, room) << "text " << t << " language " << language;
        }
        EXPECT_EQ(std::string(FlasherViewTexts[t].texts[LanguageRussian]).substr(0, 3), "|1|") << "text " << t;
    }
}

}  // namespace
