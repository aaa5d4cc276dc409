/*
 * Implements the flasher view's setup and input: record 87's loading, the ring's geometry, the
 * overlay corner cursors, the dial boxes, the per-dial tables and the refresh of settings and
 * title. Load measures the title icon, places the boxes and has LoadDial work out each dial's
 * radii, octant points, centre font and quarter map, so painting only reads them. OnRefresh
 * reloads units, overlay list, range, band and keel text, then rebuilds the title. In Resize
 * Window mode the side keys move the split and Enter or Exit end the mode; otherwise keys go to
 * Screen.
 */
#include "sonar/FlasherView.h"

#include <algorithm>
#include <numbers>

#include "graphics/GraphicsServer.h"
#include "runtime/IntegerTrig.h"
#include "runtime/MathCache.h"
#include "runtime/Rounding.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorServer.h"
#include "services/StoredRecord.h"
#include "services/UnitsSettings.h"
#include "sonar/OverlayDataSlots.h"
#include "sonar/SonarApi.h"
#include "ui/ResizeWindow.h"
#include "windowing/GroupManagerClient.h"
#include "windowing/KeyEventMessage.h"

namespace {

// Image of icon set 0 whose width Load stores in titleIconWidth; it shrinks r2 and, with
// TitleIconMargin, the title's room.
constexpr int TitleIconImage = 189;
constexpr int TitleIconMargin = 10;
// Passed to ResizeWindowSideKey: LEFT moves by -5, RIGHT by +5, never below 80.
constexpr int ResizeStep = 5;
constexpr int ResizeMinimum = 80;
// Key repeat intervals in milliseconds, set in SetKeyRepeat.
constexpr int SideRepeatMs = 200;
constexpr int ArrowRepeatMs = 20;
constexpr int ZoomRepeatMs = 200;
// The first font GraphicsFitText tries for the centre's depth text.
constexpr int DepthFontStart = 22;
// The pane's frame around a dial's box: 3 pixels at the sides and the bottom, 17 above.
constexpr int BoxSide = 3;
constexpr int BoxTop = 17;
// The box's whole vertical frame: BoxTop 17 plus the 3 at the bottom.
constexpr int BoxHeightMargin = 20;
// The title bar's 13 rows and the 20 pixels between the ring's outer circle and the pane's edges.
constexpr int TitleRows = 13;
constexpr int RingMargin = 20;
// The quarter map's entries: 0 straight up, 160 at 3 o'clock; 2880 eighths of a degree are 360.
constexpr int QuarterEntries = 160;
constexpr int RingSpan = 640;
constexpr int FullTurnEighths = 2880;
// Quarter entries run 0..160, so 255 can never be a ring entry.
constexpr uint8_t OffRing = 255;

// OnGeneratorEvent acts only on EventAutoRange.
constexpr int32_t FlasherEvents[] = {EventChartColumn, EventBlinkToggled, EventAutoRange};

// The page-menu entries before and after the Resize Window item; position 208 stays free.
constexpr ResizeMenuEntry EntriesBeforeResize[] = {{1007, 200}, {1008, 201}, {1009, 202}, {1010, 203}, {1011, 204},
                                                   {1012, 205}, {1013, 206}, {1014, 207}, {11, 209}};
constexpr ResizeMenuEntry ResizeEntry = {12, 210};
constexpr ResizeMenuEntry EntriesAfterResize[] = {{1004, 211}, {1020, 212}};

// Record 87 is stored as a single float, through LoadRecord and StoreRecord.
Stream& WriteFlasherSetting(Stream& stream, const float& value) { return stream.WriteFloat(value); }
Stream& ReadFlasherSetting(Stream& stream, float& value) { return stream.ReadFloat(value); }

}  // namespace

void LoadFlasherSetting(const MailboxAddress& owner, float& out)
{
    DataStorageClient storage(owner);
    // The default is set first, so a failed load leaves it in out.
    out = FlasherSettingDefault;
    // The value in out is written back and the change announced when the record is missing or
    // unreadable.
    if (!LoadRecord(FlasherSettingKey, 0, out, ReadFlasherSetting)) {
        StoreRecord(FlasherSettingKey, 0, out, WriteFlasherSetting);
        DataStorageNotifyChange(FlasherSettingKey, 0);
    }
}

// The 184 positions form 8 octants of 23; each octant mirrors the first octant's table,
// alternately read forward and backward so positions run clockwise. The table's 24th point, at 45
// degrees, is the boundary shared by neighbouring octants: i = 23 reflects t[23] onto itself. i =
// 46 gives (-t[0].y, t[0].x), 3 o'clock, and i = 92 gives 6 o'clock.
Point RingPoint(const FlasherOctant& t, int i)
{
    if (i < 0 || i >= FlasherRingPositions) return Point(0, 0);
    const auto p = [](int x, int y) { return Point(static_cast<int16_t>(x), static_cast<int16_t>(y)); };
    switch (i / 23) {
    case 0: return p(t[i].x, t[i].y);
    case 1: return p(-t[46 - i].y, -t[46 - i].x);
    case 2: return p(-t[i - 46].y, t[i - 46].x);
    case 3: return p(t[92 - i].x, -t[92 - i].y);
    case 4: return p(-t[i - 92].x, -t[i - 92].y);
    case 5: return p(t[138 - i].y, t[138 - i].x);
    case 6: return p(t[i - 138].y, -t[i - 138].x);
    default: return p(-t[184 - i].x, t[184 - i].y);
    }
}

// With top 0 and span 92, depth 46 gives 46 x 184 / 92 = 92, 6 o'clock.
int FlasherRingPosition(float d, float top, float span)
{
    return RoundFloatToInt((d - top) * static_cast<float>(FlasherRingPositions) / span);
}

// Right corners are right aligned and bottom corners grow upward, so items start at the edges and
// work inward; coordinates are cut to int16_t.
FlasherOverlayCorners::FlasherOverlayCorners(int left, int top, int right, int bottom)
{
    const auto x = [](int v) { return static_cast<int16_t>(v); };
    cursors_[0] = {x(left), x(top), 0, 0};
    cursors_[1] = {x(left), x(bottom), 0, 1};
    cursors_[2] = {x(right), x(top), 1, 0};
    cursors_[3] = {x(right), x(bottom), 1, 1};
}

void FlasherOverlayCorners::Place(int n, OverlayDataPainter& painter) const
{
    // The fifth item reuses corner 0 and continues from where the first left it.
    const Cursor& cursor = cursors_[n % 4];
    painter.x = cursor.x;
    painter.y = cursor.y;
    painter.rightAligned = cursor.rightAligned;
    painter.upward = cursor.upward;
}

void FlasherOverlayCorners::Keep(int n, const OverlayDataPainter& painter)
{
    // Only the position is kept; the corner's alignment stays fixed.
    Cursor& cursor = cursors_[n % 4];
    cursor.x = painter.x;
    cursor.y = painter.y;
}

FlasherView::FlasherView(const ScreenCreateParams& params) : Screen(params)
{
    // The overlay painter starts left aligned and downward; Place changes it per corner.
    choosable = 1;
    eventList = FlasherEvents;
    eventCount = static_cast<int16_t>(std::size(FlasherEvents));
    overlayPainter.rightAligned = 0;
    overlayPainter.upward = 0;
}

SensorMonitor& FlasherView::Monitor() { return EventGeneratorServer::Instance().sensorMonitor; }

bool FlasherView::BlinkOn()
{
    EventGeneratorServer& generator = EventGeneratorServer::Instance();
    // The guard releases the mutex after the read.
    MutexGuard guard(generator.mutex);
    return generator.blinkState != 0;
}

// Pane 200 x 150 at (0, 0), one dial: origin (3, 17), size 194 x 130. Two dials: the left one is
// 200 / 2 - 4 = 96 wide, and the right starts one pixel past it at x 100 and ends 2 pixels short
// of bottomRight.x.
void FlasherView::PlaceDials()
{
    const int x = position.x;
    const int y = position.y;
    const int w = size.x;
    const int h = size.y;
    const auto point = [](int a, int b) { return Point(static_cast<int16_t>(a), static_cast<int16_t>(b)); };
    const Point origin = point(x + BoxSide, y + BoxTop);
    if (DialCount() == 1) {
        dials[0].origin = origin;
        dials[0].size = point(w - 2 * BoxSide, h - BoxHeightMargin);
        return;
    }
    dials[0].origin = origin;
    dials[0].size = point((w >> 1) - 4, h - BoxHeightMargin);
    const int x2 = origin.x + dials[0].size.x + 1;
    dials[1].origin = point(x2, origin.y);
    dials[1].size = point(bottomRight.x - x2 - 2, h - BoxHeightMargin);
}

void FlasherView::LoadDial(FlasherDial& dial)
{
    // The pane this box would be the one dial of.
    const int px = dial.origin.x - BoxSide;
    const int py = dial.origin.y - BoxTop;
    const int pw = dial.size.x + 2 * BoxSide;
    const int ph = dial.size.y + BoxHeightMargin;
    dial.R = std::min(pw / 2 - RingMargin, (ph - TitleRows) / 2 - RingMargin);
    dial.r1 = 3 * dial.R / 4;
    dial.r2 = dial.r1 - titleIconWidth;
    dial.centre = Point(static_cast<int16_t>(px + pw - dial.R - RingMargin),
                        static_cast<int16_t>(py + (ph + TitleRows) / 2 + 2));
    // Releasing first keeps a box that is too small from holding a stale map, so Drawn() is false
    // for it.
    dial.ringMap.Release();
    if (dial.R < FlasherSmallestRadius) return;

    // Point k lies at angle k x 360 / 184 degrees; x is sine x r and y is -cosine x r, so k = 0 is
    // 12 o'clock with y down and k = 23 is 45 degrees.
    for (int k = 0; k < FlasherOctantPoints; ++k) {
        const double a = k * 2.0 * std::numbers::pi / FlasherRingPositions;
        const double sine = MathCache::Sin(a);
        const double cosine = MathCache::Cos(a);
        const auto point = [&](int r) {
            return Point(RoundDoubleToShort(sine * r), static_cast<int16_t>(-RoundDoubleToShort(cosine * r)));
        };
        dial.r1Points[k] = point(dial.r1);
        dial.RPoints[k] = point(dial.R);
        dial.r2Points[k] = point(dial.r2);
    }

    int font = DepthFontStart;
    TextString fitted;
    Point fittedSize;
    // "00.0" must fit 3 x r1 / 2 - 4 pixels; only the font GraphicsFitText settles on is kept.
    GraphicsFitText(DepthFontStart, TextString::FromCString("00.0"), 3 * dial.r1 / 2 - 4, 1, font, fitted, fittedSize);
    dial.depthFont = font;

    const int n = dial.R;
    dial.ringMap = NewBuffer<uint8_t>(n * n);
    uint8_t* map = dial.ringMap.Get();
    // Without storage the map is left unfilled.
    if (map == nullptr) return;
    // Bytes whose squared distance lies from (r1 - 1) squared through R squared are ring. With R
    // 48 and r1 36: inner 1225, outer 2304; t 40 on the centre row gives 1600 and entry 160.
    const int inner = (dial.r1 - 1) * (dial.r1 - 1);
    const int outer = n * n;
    for (int i = 0; i < n; ++i) {
        const int m = n - 1 - i;
        for (int t = 0; t < n; ++t) {
            const int d = t * t + m * m;
            map[i * n + t] = d < inner || d > outer
                                 ? OffRing
                                 : static_cast<uint8_t>(QuarterEntries - Atan2Eighths(m, t) * RingSpan / FullTurnEighths);
        }
    }
}

void FlasherView::Load()
{
    // The icon width is needed before LoadDial, since r2 subtracts it.
    Point icon;
    GraphicsGetImageSize(0, TitleIconImage, icon);
    titleIconWidth = icon.x;
    PlaceDials();
    for (int i = 0; i < DialCount(); ++i) LoadDial(dials[i]);
}

void FlasherView::OnRefresh()
{
    // The order matters: MakeTitle, last, reads chartRunning, keelText and simulatorOn.
    LoadUnitsRecord(owner, units);
    int mode = 0;
    int group = 0;
    DataStorageGetCurrentMode(mode);
    DataStorageGetCurrentGroup(mode, group);
    LoadOverlayDataList(owner, GetOverlayDataSlot(mode, group, viewKey), overlayList);
    overlayPainter.Setup(owner, language, surface);

    SonarGetFeatureFlags(featureFlags);
    SonarGetRange(range);
    chartRunning = range.chartRunning ? 1 : 0;
    LoadFlasherSetting(owner, setting87);

    const float factor = UnitsDepthFactor(units.values[UnitsDepth]);
    const float keel = ChartKeelOffset();
    keelText = ChartKeelText(keel, factor);
    const ChartDepthBand band = ChartDepthBandOf(range, keel, factor);
    topDepth = band.top;
    bottomDepth = band.bottom;
    span = band.span;
    // Cleared so a stopped chart keeps no simulator flag from an earlier refresh.
    simulatorOn = 0;
    if (chartRunning) {
        SimulatorSettings simulator;
        SonarGetSimulator(simulator);
        simulatorOn = simulator.on ? 1 : 0;
    }
    MakeTitle();
}

void FlasherView::MakeTitle()
{
    if (!chartRunning) {
        title = FlasherViewTexts[FlasherTextStopped].String(language);
        return;
    }
    // The title gets the pane's width less the icon and its 10 pixel margin.
    title = ChartRunningTitle(FlasherViewTexts[FlasherTextTitle].String(language), keelText, simulatorOn != 0, language,
                              size.x - titleIconWidth - TitleIconMargin);
}

void FlasherView::UpdateDepth()
{
    // The factor is worked out before the lock, so the monitor's mutex covers only the copy.
    const float factor = UnitsDepthFactor(units.values[UnitsDepth]);
    SensorMonitor& monitor = Monitor();
    MutexGuard guard(monitor.mutex);
    depth = monitor.depthA * factor;
    depthValid = monitor.depthAValid;
}

void FlasherView::OnGeneratorEvent(int event)
{
    // The GroupManager redraws the pane on every event; only a new range changes the view.
    if (event == EventAutoRange) OnRefresh();
}

void FlasherView::OnSideKey(bool pressed, int delta, bool left)
{
    if (!ResizeWindowMode) {
        if (left)
            Screen::OnLeftKey(pressed);
        else
            Screen::OnRightKey(pressed);
        return;
    }
    // In Resize Window mode the side keys never reach Screen.
    ResizeWindowSideKey(*this, pressed, delta, ResizeMinimum);
}

void FlasherView::OnLeftKey(bool pressed) { OnSideKey(pressed, -ResizeStep, true); }

void FlasherView::OnRightKey(bool pressed) { OnSideKey(pressed, ResizeStep, false); }

void FlasherView::OnEnterKey(bool pressed)
{
    if (!ResizeWindowMode) {
        Screen::OnEnterKey(pressed);
        return;
    }
    // The mode ends on release; the press is swallowed.
    if (!pressed) ResizeWindowMode = 0;
}

void FlasherView::OnExitKey(bool pressed)
{
    if (!ResizeWindowMode) {
        Screen::OnExitKey(pressed);
        return;
    }
    if (!pressed) ResizeWindowMode = 0;
}

void FlasherView::SetKeyRepeat()
{
    GroupManagerClient groupManager(owner);
    // Side and zoom keys repeat every 200 ms, the up and down arrows every 20 ms.
    groupManager.SetKeyRepeat(viewKey, KeyLeftArrow, 1, SideRepeatMs);
    groupManager.SetKeyRepeat(viewKey, KeyRightArrow, 1, SideRepeatMs);
    groupManager.SetKeyRepeat(viewKey, KeyUpArrow, 1, ArrowRepeatMs);
    groupManager.SetKeyRepeat(viewKey, KeyDownArrow, 1, ArrowRepeatMs);
    groupManager.SetKeyRepeat(viewKey, KeyZoomOut, 1, ZoomRepeatMs);
    groupManager.SetKeyRepeat(viewKey, KeyZoomIn, 1, ZoomRepeatMs);
}

void FlasherView::OnRegisterMenuEntries()
{
    // Puts the resize item between the fixed entries, sized by the pane's size.
    AddMenuEntriesAroundResize(EntriesBeforeResize, ResizeEntry, EntriesAfterResize, size, owner);
}
