/*
 * Builds the world the chart view tests paint in and keeps it in shared process state.
 * PrepareChartViewWorld stores the range, feature flag, simulator, units, zoom, overlay option and
 * overlay list records. It then registers the base chart image once into baseImage, draws a fixed
 * chart on it, and fills the sensor monitor with depths, zone limits and one hand-made ping per
 * channel. OpenChartView runs that before it creates a SonarChartView and sends it the open event,
 * and PaintChartView sends the active paint event. SonarChartViewPictures keeps the named golden
 * scenes built with Level, Width and With. RenderChartViewPicture paints one of them on a cleared
 * canvas inside RunScreenScript and captures it.
 */
#include "tests/sonar/SonarChartViewScene.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "graphics/GraphicsServer.h"
#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorServer.h"
#include "services/UnitsSettings.h"
#include "sonar/ChartImage.h"
#include "sonar/OverlayDataSlots.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarRecords.h"

namespace {

// The base chart's size in pixels, the same 320 x 1280 that PrepareChartViewWorld registers, so
// DrawFixedChart's fills to BaseWidth - 1 and BaseRows - 1 cover the whole image.
constexpr int BaseWidth = 320;
constexpr int BaseRows = 1280;
// Samples in each hand-made ping; MakePing passes this count to RowOf as the rows of the ping's
// own range.
constexpr int PingSamples = 1280;
constexpr uint8_t WaterLevel = 2;
constexpr uint8_t LayerLevel = 5;
constexpr uint8_t FishLevel = 11;
// The FlatBottom test finds the bottom by scanning a captured column for level 15, so this level
// marks the bottom's first rows.
constexpr uint8_t BottomEdgeLevel = 15;
constexpr uint8_t BottomLevel = 9;
// The bottom edge's height: 16 base image rows in the fixed chart and 24 samples in each ping.
constexpr int BottomEdgeRows = 16;
constexpr int BottomEdgeSamples = 24;

// Kept for the process: the view's zoom images hang on it, and the process ends with _exit.
SharedHandle baseImage;

// Serialises record into a fresh stream with the given writer and stores it under key in slot 0.
template <class Record, class Writer>
void StoreRecord(int key, const Record& record, Writer write)
{
    RecordStream stream;
    write(stream, record);
    DataStorageWriteRecord(key, 0, stream);
}

// Maps depth linearly within start to end onto rows, rounded to nearest and not clamped, so a
// depth at or past end gives a row at or over rows. Example: depth 60 over 0 to 115.52347 in 1280
// rows is 60 / 115.52347 x 1280 = 664.8, which gives row 665.
int RowOf(float depth, float start, float end, int rows)
{
    return static_cast<int>(std::lround((depth - start) / (end - start) * static_cast<float>(rows)));
}

// Repaints the shared base image from scratch for this world, so a later world overwrites an
// earlier one's chart. It does nothing when the handle holds no ChartImage or its surface has no
// canvas.
void DrawFixedChart(const ChartViewWorld& world)
{
    const auto* chart = dynamic_cast<const ChartImage*>(baseImage.Object());
    if (chart == nullptr) return;
    CanvasRef canvas = CanvasOfHandle(chart->surface);
    if (!canvas) return;
    // Rows are placed against the range end capped at SonarRangeEndLimit.
    const float end = std::min(world.rangeEnd, SonarRangeEndLimit);
    canvas->FillRectWithLevel(0, 0, BaseWidth - 1, BaseRows - 1, WaterLevel);
    // A layer that sinks slowly across the chart, and a school of fish at mid-water.
    for (int x = 0; x < BaseWidth; ++x) {
        // The layer starts 20 percent of the way from range start to bottom, drops one row every 8
        // columns and is 7 rows tall. With the defaults, 12 ft maps to row 133 at column 0 and row
        // 172 at column 319.
        const int layer = RowOf(world.rangeStart + 0.2f * (world.bottomDepth - world.rangeStart), world.rangeStart,
                                end, BaseRows) + x / 8;
        canvas->FillRectWithLevel(x, layer, x, layer + 6, LayerLevel);
    }
    // The fish sit 55 percent of the way to the bottom, which is row 366 with the defaults. They
    // are five 11 x 13 blocks at x 60 to 240, every second one 40 rows lower, which leaves column
    // 20 free of fish.
    const int fishRow = RowOf(world.rangeStart + 0.55f * (world.bottomDepth - world.rangeStart), world.rangeStart,
                              end, BaseRows);
    for (int i = 0; i < 5; ++i) {
        const int x = 60 + 45 * i;
        const int row = fishRow + (i % 2) * 40;
        canvas->FillRectWithLevel(x, row, x + 10, row + 12, FishLevel);
    }
    // The first BottomEdgeRows rows from the bottom depth get the edge level, and every row below
    // them down to the last gets the bottom level.
    const int bottomRow = RowOf(world.bottomDepth, world.rangeStart, end, BaseRows);
    canvas->FillRectWithLevel(0, bottomRow, BaseWidth - 1, bottomRow + BottomEdgeRows - 1, BottomEdgeLevel);
    canvas->FillRectWithLevel(0, bottomRow + BottomEdgeRows, BaseWidth - 1, BaseRows - 1, BottomLevel);
}

// One synthetic ping for channel. Its range is the world's ping range unless both of those fields
// are 0; then it is the view's range.
PingRecord MakePing(const ChartViewWorld& world, uint8_t channel)
{
    PingRecord ping;
    ping.chartThreshold = world.pingThreshold;
    ping.rangeStart = world.pingRangeStart == 0.0f && world.pingRangeEnd == 0.0f ? world.rangeStart
                                                                                  : world.pingRangeStart;
    ping.rangeEnd = world.pingRangeStart == 0.0f && world.pingRangeEnd == 0.0f ? world.rangeEnd : world.pingRangeEnd;
    ping.sampleCount = PingSamples;
    ping.channel = channel;
    ping.samples = NewBuffer<uint8_t>(PingSamples);
    uint8_t* samples = ping.samples.Get();
    // If no sample buffer could be had, the ping goes back with a sample count of 0.
    if (samples == nullptr) {
        ping.sampleCount = 0;
        return ping;
    }
    // The bottom in samples of the ping's own range is 665 with the defaults. For the 0 to 60 ft
    // ping over a 60 ft bottom it is 1280, so every sample stays at the water value 30.
    const int bottom = RowOf(world.bottomDepth, ping.rangeStart, ping.rangeEnd, PingSamples);
    ping.bottomRow = static_cast<int16_t>(bottom);
    for (int i = 0; i < PingSamples; ++i) {
        uint8_t value = 30;
        if (i >= bottom) value = i < bottom + BottomEdgeSamples ? 255 : 140;
        samples[i] = value;
    }
    return ping;
}

// Writes the world into the shared sensor monitor under its mutex. depthA includes the keel offset
// while rawDepthA does not, and the zone alarm is switched on with the world's limits. Each
// channel gets its own ping from MakePing.
void SetSensorMonitor(const ChartViewWorld& world)
{
    SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
    MutexGuard guard(monitor.mutex);
    monitor.depthA = world.depth + world.keelOffset;
    monitor.rawDepthA = world.depth;
    monitor.depthAValid = world.depthValid ? 1 : 0;
    // Channel flag 0 when the second frequency is on, 1 otherwise.
    monitor.channelFlag = world.secondFrequency ? 0 : 1;
    monitor.calibration.keelOffset = world.keelOffset;
    monitor.alarms.zoneOn = true;
    monitor.alarms.zoneUpperDepth = world.zoneUpper;
    monitor.alarms.zoneLowerDepth = world.zoneLower;
    for (uint8_t channel = 0; channel < SensorMonitorChannelCount; ++channel)
        monitor.pings[channel] = MakePing(world, channel);
    monitor.speed = world.speed;
    monitor.moving = 1;
    monitor.temperatures[0] = SensorTemperature{world.waterTemperature, 1};
}

// The world's overlay fields as the list of the slot the view will load.
void StoreOverlayList(const ChartViewWorld& world)
{
    // Saves the list into the slot of the current mode and group, keyed by the same ViewKey that
    // OpenChartView gives the harness, which is how the view finds it. Then the supply voltage and
    // blink state go to the event generator under its mutex.
    int mode = 0;
    int group = 0;
    DataStorageGetCurrentMode(mode);
    DataStorageGetCurrentGroup(mode, group);
    OverlayDataList list;
    for (const OverlayDataItem& item : world.overlayItems) list.Append(item);
    const ViewKey key{ViewTypeView, ViewKeyMiddle, world.viewId};
    SaveOverlayDataList(MailboxAddress(0, 0), GetOverlayDataSlot(mode, group, key), list);
    EventGeneratorServer& generator = EventGeneratorServer::Instance();
    MutexGuard guard(generator.mutex);
    generator.supplyVoltage = world.supplyVoltage;
    generator.blinkState = 1;
}

// A full chart world at level with the cursor shown at cursorRow, and offsets 100 and 300 for
// levels 1 and 2; 300 lies inside level 2's nested range under 100, which starts at 200. The zoom
// bar and zone alarm bar are on.
ChartViewWorld Level(int level, int cursorRow)
{
    ChartViewWorld world;
    world.zoom.zoomLevel = static_cast<int16_t>(level);
    world.zoom.cursorShown = true;
    world.zoom.cursorRow = static_cast<int16_t>(cursorRow);
    world.zoom.rowOffsets[1] = 100;
    world.zoom.rowOffsets[2] = 300;
    world.options.flags[ChartFlagZoomBar] = true;
    world.options.flags[ChartFlagZoneAlarmBar] = true;
    return world;
}

// A level 0 world with the cursor hidden, whose pane is paneWidth + 6 pixels wide and 320 high;
// width-105 opens a 111 pixel pane.
ChartViewWorld Width(int paneWidth)
{
    ChartViewWorld world = Level(0, 120);
    world.size = Point(static_cast<int16_t>(paneWidth + 6), 320);
    world.zoom.cursorShown = false;
    return world;
}

// Takes the world by value so change edits a copy, letting the picture table derive a variant from
// Level or Width.
ChartViewWorld With(ChartViewWorld world, const std::function<void(ChartViewWorld&)>& change)
{
    change(world);
    return world;
}

}  // namespace

// The records come first, then the base image is registered if needed and drawn, then the sensor
// monitor is set, so a view opened afterwards finds every value in storage and in the monitor.
// fishDepths follows fishId.
void PrepareChartViewWorld(const ChartViewWorld& world)
{
    SonarRangeRecord range;
    range.rangeStart = world.rangeStart;
    range.rangeEnd = world.rangeEnd;
    range.autoRange = world.autoRange;
    range.chartRunning = world.chartRunning;
    range.pingSpeed = world.pingSpeed;
    SonarSetRange(range);
    SonarFeatureFlags flags;
    flags.secondFrequency = world.secondFrequency;
    flags.fishId = world.fishId;
    flags.fishDepths = world.fishId;
    StoreRecord(SonarFeatureFlagsKey, flags, WriteFeatureFlags);
    SimulatorSettings simulator;
    simulator.on = world.simulatorOn;
    StoreRecord(SimulatorSettingsKey, simulator, WriteSimulatorSettings);
    UnitsRecord units;
    units.values[UnitsDepth] = world.depthUnit;
    SaveUnitsRecord(MailboxAddress(0, 0), units);
    SaveChartZoomState(MailboxAddress(0, 0), 0, world.zoom);
    SaveChartOverlayOptions(MailboxAddress(0, 0), 0, world.options);
    StoreOverlayList(world);

    // Registered once per process and kept in baseImage; later worlds only redraw it, so its chart
    // shows the latest world's range and bottom.
    if (baseImage.IsEmpty())
        SonarRegisterChart(Point(BaseWidth, BaseRows), 2, 0, true, false, MailboxAddress(0, 0), baseImage);
    DrawFixedChart(world);
    SetSensorMonitor(world);
}

// The view is created with new and opened with ScreenEventOpen, and the caller gets the pointer.
SonarChartView* OpenChartView(ScreenHarness& harness, const ChartViewWorld& world)
{
    PrepareChartViewWorld(world);
    ScreenCreateParams params = harness.Params(ViewKey{ViewTypeView, ViewKeyMiddle, world.viewId}, world.position,
                                               world.size);
    params.language = world.language;
    auto* view = new SonarChartView(params);
    view->HandleEvent(ScreenEventOpen);
    return view;
}

void PaintChartView(SonarChartView& view) { view.HandleEvent(ScreenEventPaintActive); }

// Built once, on the first call. The paint test turns each name into a test name by replacing '-'
// and '.' with '_'.
const std::vector<ChartViewPicture>& SonarChartViewPictures()
{
    static const std::vector<ChartViewPicture> pictures = {
        {"full-level0", Level(0, 120)},
        {"full-level1", Level(1, 60)},
        {"full-level2", Level(2, 200)},
        {"split-zoom", With(Level(1, 60), [](ChartViewWorld& w) { w.viewId = ChartViewSplitZoom; })},
        {"plain", With(Level(0, 120), [](ChartViewWorld& w) { w.viewId = ChartViewPlain; })},
        {"width-105", Width(105)},
        {"width-125", Width(125)},
        {"width-149", Width(149)},
        {"zone-thin", With(Width(200), [](ChartViewWorld& w) {
             // A half-foot zone on a 206 pixel pane with the zoom bar off.
             w.options.flags[ChartFlagZoomBar] = false;
             w.zoneUpper = 30.0f;
             w.zoneLower = 30.5f;
         })},
        {"ascope-other-range", With(Level(0, 120), [](ChartViewWorld& w) {
             // The ping covers 0 to 60 ft while the view shows 0 to about 115.5 ft, so the A-scope
             // is drawn from a ping of another range.
             w.pingRangeStart = 0.0f;
             w.pingRangeEnd = 60.0f;
         })},
        {"ascope-threshold-255", With(Level(0, 120), [](ChartViewWorld& w) { w.pingThreshold = 255; })},
        {"labels-2.5-101", With(Level(0, 120), [](ChartViewWorld& w) {
             w.zoom.cursorShown = false;
             w.rangeStart = 2.5f;
             // The range end is chosen so the shown limit is 100.5, whose label rounds to 101
             // while 2.5 keeps its decimal.
             w.rangeEnd = ComputeRangeEndFromLimit(2.5f, 100.5f);
         })},
        {"label-4x-wide", With(Level(2, 200), [](ChartViewWorld& w) {
             // A 160 pixel pane here and a 159 pixel one below, both at level 2, so the two
             // goldens show the labels at widths one pixel apart.
             w.size = Point(160, 320);
             w.zoom.cursorShown = false;
             w.options.flags[ChartFlagZoomBar] = false;
         })},
        {"label-4x-narrow", With(Level(2, 200), [](ChartViewWorld& w) {
             w.size = Point(159, 320);
             w.zoom.cursorShown = false;
             w.options.flags[ChartFlagZoomBar] = false;
         })},
        {"overlay-four-fields", With(Level(0, 120), [](ChartViewWorld& w) {
             w.zoom.cursorShown = false;
             w.depth = 52.4f;
             // Four overlay fields in three sizes; the supply voltage of 1262 hundredths of a volt
             // is 12.62 V.
             w.overlayItems = {{OverlayFieldDepth, OverlaySizeLarge},
                               {OverlayFieldWaterSpeed, OverlaySizeMedium},
                               {OverlayFieldWaterTemperature, OverlaySizeSmall},
                               {OverlayFieldVoltage, OverlaySizeSmall}};
             w.speed = 6.2f;
             w.waterTemperature = 21.5f;
             w.supplyVoltage = 1262;
         })},
    };
    return pictures;
}

// An unknown name or a script that did not end gives an empty image. The canvas is cleared to
// level 0 first, so the picture lies on black.
GreyImage RenderChartViewPicture(const std::string& name)
{
    const auto& pictures = SonarChartViewPictures();
    const auto found = std::find_if(pictures.begin(), pictures.end(),
                                    [&](const ChartViewPicture& picture) { return picture.name == name; });
    if (found == pictures.end()) return GreyImage();
    GreyImage image;
    const bool ended = RunScreenScript([&](ScreenHarness& harness) {
        harness.ClearCanvas(0);
        SonarChartView* view = OpenChartView(harness, found->world);
        PaintChartView(*view);
        image = harness.Capture();
    });
    return ended ? image : GreyImage();
}

std::string ChartViewGoldenPath(const std::string& name)
{
    return std::string(T7_CHART_VIEW_GOLDEN_DIR) + "/" + name + ".pgm";
}
