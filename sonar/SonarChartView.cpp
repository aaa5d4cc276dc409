/*
 * A sonar chart screen: Load sizes the chart from the pane, OnRefresh reads units, range, feature
 * flags and the saved zoom state, then registers the chart images and builds the title. Zoom state
 * (level, cursor row and one window row offset per zoom level) lives in zoomState and is saved
 * after each key that changes it. A level change registers the images again, because an image's
 * zoom level and window row are passed only at registration, while a scroll or auto zoom only
 * moves the windows of the images already registered. Depths turn into rows through
 * ChartDepthMapping, built from the depth band that OnRefresh reads.
 */
#include "sonar/SonarChartView.h"

#include <algorithm>

#include "graphics/Font.h"
#include "graphics/GraphicsServer.h"
#include "graphics/TextLayout.h"
#include "runtime/Rounding.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorServer.h"
#include "services/UnitsSettings.h"
#include "sonar/OverlayDataSlots.h"
#include "sonar/SonarApi.h"
#include "ui/ChoiceDialog.h"
#include "ui/MenuTexts.h"
#include "ui/ResizeWindow.h"
#include "windowing/GroupManagerClient.h"
#include "windowing/KeyEventMessage.h"

namespace {

// A held arrow moves stepCounter / StepDivisor rows: from 4 the first four repeats move 1 row
// each, and each repeat adds one up to 80, which is 20 rows a step.
constexpr int StepCounterStart = 4;
constexpr int StepCounterLimit = 80;
constexpr int StepDivisor = 4;
// Auto zoom puts the bottom 20% of the rows above the window's lower edge, but moves a window only
// when that target is more than 10 rows off, and then only to 10 rows short of it.
constexpr int AutoZoomHysteresis = 10;
constexpr int AutoZoomMarginPercent = 20;
constexpr int TitleFont = 9;
constexpr int TitleIconImage = 189;
constexpr int TitleIconMargin = 10;
constexpr int ResizeStep = 5;
constexpr int ResizeMinimum = 80;
constexpr int ArrowRepeatMs = 20;
constexpr int ZoomRepeatMs = 200;

// {e, 1, 7}: e becomes EventChartColumn once a chart view has registered its images.
int32_t sharedEvents[3] = {EventBlinkToggled, EventBlinkToggled, EventAutoRange};

// The page-menu entries before and after the Resize Window item.
constexpr ResizeMenuEntry EntriesBeforeResize[] = {{1007, 200}, {1008, 201}, {1009, 202}, {1010, 203},
                                                   {1011, 204}, {1013, 206}, {1014, 207}, {1006, 208}};
constexpr ResizeMenuEntry ResizeEntry = {12, 210};
constexpr ResizeMenuEntry EntriesAfterResize[] = {{11, 209}, {1004, 211}, {1020, 212}};

}  // namespace

int SonarChartView::TextWidth(int font, const TextString& text)
{
    // The font data is read-only for the whole program: measuring needs no lock.
    const Font* f = FontByNumber(font);
    // An unknown font number measures as zero width.
    return f != nullptr ? MeasureText(*f, text).x : 0;
}

namespace {

// Measured through the graphics server in the title font, unlike TextWidth.
int TitleWidth(const TextString& text)
{
    Point size;
    GraphicsMeasureText(TitleFont, text, size);
    return size.x;
}

}  // namespace

SensorMonitor& SonarChartView::Monitor() { return EventGeneratorServer::Instance().sensorMonitor; }

namespace {

// A count of rows held to +-ChartDepthMapping::RowLimit; not a number gives 0.
int LimitedRows(float rows)
{
    constexpr auto limit = static_cast<float>(ChartDepthMapping::RowLimit);
    return RoundFloatToInt(std::clamp(rows, -limit, limit));
}

}  // namespace

// The row is window-relative, shifted by the layout's window top: chartRows 200, windowTop 10,
// windowSpan 50 puts depth 35 at 25 * 200 / 50 = 100 rows below it.
int ChartDepthMapping::Y(float d) const
{
    return LimitedRows((d - windowTop) * static_cast<float>(chartRows) / windowSpan) + ChartRowLayout::WindowTop;
}

// The same scale as Y without the window top, so it gives a height in rows rather than a position.
int ChartDepthMapping::Rows(float depthSpan) const
{
    return LimitedRows(static_cast<float>(chartRows) * depthSpan / windowSpan);
}

// Every chart view points at the one shared event array, so RegisterCharts changing its first
// entry changes it for all of them.
SonarChartView::SonarChartView(const ScreenCreateParams& params) : Screen(params)
{
    choosable = 1;
    eventList = sharedEvents;
    eventCount = static_cast<int16_t>(std::size(sharedEvents));
}

const int32_t* SonarChartView::SharedEventList() { return sharedEvents; }

bool SonarChartView::TwoPanes() const
{
    return viewKey.id == ChartViewSplitZoom || viewKey.id == ChartViewDualChannel;
}

int SonarChartView::StoredLevel() const { return std::clamp<int>(zoomState.zoomLevel, 0, ChartMaxZoomLevel); }

// Zone adjust forces the unzoomed chart; split zoom never shows level 0 in its first pane, as its
// second pane is registered at level 0.
int SonarChartView::EffectiveLevel() const
{
    if (ZoneAdjust()) return 0;
    const int level = StoredLevel();
    return viewKey.id == ChartViewSplitZoom ? std::max(level, 1) : level;
}

// With no chart rows the cursor row is 0.
int SonarChartView::CursorRow() const { return std::clamp<int>(zoomState.cursorRow, 0, std::max(chartRows - 1, 0)); }

// The offset is the window's top row in the chart magnified 2^level times, held so the window's
// chartRows rows still fit: at level 2 with 100 rows the full chart is 400 rows and the highest
// offset 300.
int SonarChartView::RowOffset(int level) const
{
    const int highest = std::max(chartRows * ((1 << level) - 1), 0);
    return std::clamp<int>(zoomState.rowOffsets[level], 0, highest);
}

// Each row at this level covers span / (chartRows * 2^level) of depth: span 100, 100 rows, level 1
// and offset 50 give a window top of topDepth + 25 and a window span of 50.
ChartDepthMapping SonarChartView::Mapping(int level) const
{
    ChartDepthMapping mapping;
    mapping.chartRows = chartRows;
    const float scale = static_cast<float>(1 << level);
    mapping.windowTop = static_cast<float>(RowOffset(level)) * span / (static_cast<float>(chartRows) * scale) + topDepth;
    mapping.windowSpan = span / scale;
    return mapping;
}

void SonarChartView::Load()
{
    chartRows = static_cast<int16_t>(ChartRowLayout::ChartRows(size.y));
    stepCounter = StepCounterStart;
    Point icon;
    GraphicsGetImageSize(0, TitleIconImage, icon);
    titleIconWidth = icon.x;
}

// The old handles are dropped first, so a failed registration leaves the panes empty rather than
// showing images at the old level.
void SonarChartView::RegisterCharts()
{
    chartImages[0].Release();
    chartImages[1].Release();
    registered = 0;
    if (chartRows < 1) return;
    const int w = size.x;
    const int half = w >> 1;
    const int16_t height = static_cast<int16_t>(ChartRowLayout::ImageHeight(size.y));
    const int level = EffectiveLevel();
    const bool secondFrequency = featureFlags.secondFrequency;
    auto registerImage = [&](int image, int width, int imageLevel, bool skip) {
        SonarRegisterChart(Point(static_cast<int16_t>(width), height), static_cast<int16_t>(imageLevel),
                           static_cast<int16_t>(ChartRowLayout::ImageFirstRow(RowOffset(imageLevel))), false, skip, owner,
                           chartImages[image]);
    };
    // A pane registered with skip set gets an empty handle back from the engine.
    switch (viewKey.id) {
    case ChartViewPlain: registerImage(0, w - 3, level, secondFrequency); break;
    case ChartViewSplitZoom:
        registerImage(0, half - 3, level, secondFrequency);
        registerImage(1, half - 31, 0, secondFrequency);
        break;
    case ChartViewDualChannel:
        registerImage(0, half - 31, level, true);
        registerImage(1, half - 31, level, false);
        break;
    default: registerImage(0, w < NarrowPaneWidth ? w - 3 : w - 31, level, secondFrequency); break;
    }
    // Set only when every pane the layout needs got an image; the shared event list switches to
    // chart-column events then and is never switched back here.
    registered = !chartImages[0].IsEmpty() && (!TwoPanes() || !chartImages[1].IsEmpty()) ? 1 : 0;
    if (registered) sharedEvents[0] = EventChartColumn;
}

void SonarChartView::OnRefresh()
{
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
    LoadChartZoomState(owner, chartSlot, zoomState);
    LoadChartOverlayOptions(owner, chartSlot, overlayOptions);
    // After the feature flags and zoom state, since the level, the row offsets and the skip flag
    // come from them.
    RegisterCharts();

    const float factor = UnitsDepthFactor(units.values[UnitsDepth]);
    const float keel = ChartKeelOffset();
    keelText = ChartKeelText(keel, factor);
    maximumZoomLevel = ChartMaxZoomLevel;
    const ChartDepthBand band = ChartDepthBandOf(range, keel, factor);
    topDepth = band.top;
    bottomDepth = band.bottom;
    span = band.span;
    SimulatorSettings simulator;
    SonarGetSimulator(simulator);
    simulatorOn = simulator.on ? 1 : 0;
    // Last, since the title needs the keel text and the simulator flag read above.
    MakeTitle();
}

void SonarChartView::MakeTitle()
{
    if (!chartRunning) {
        title = ChartViewTexts[ChartTextStopped].String(language);
        return;
    }
    // The title leaves room for the icon and its margin on the pane's width.
    title = ChartRunningTitle(ChartViewTexts[ChartTextTitle].String(language), keelText, simulatorOn != 0, language,
                              size.x - titleIconWidth - TitleIconMargin);
}

float ChartKeelOffset()
{
    SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
    MutexGuard guard(monitor.mutex);
    return monitor.calibration.keelOffset;
}

TextString ChartKeelText(float keelOffset, float factor)
{
    // A zero offset adds nothing to the title; the plus is added only for a positive one.
    if (keelOffset == 0.0f) return TextString();
    TextString text = TextString::FromCString(keelOffset > 0.0f ? " (K+" : " (K");
    text.Append(TextString::FromFloat(keelOffset * factor, 1));
    text.AppendChar(')');
    return text;
}

ChartDepthBand ChartDepthBandOf(const SonarRangeRecord& range, float keelOffset, float factor)
{
    ChartDepthBand band;
    band.top = (range.rangeStart + keelOffset) * factor;
    // Both ends are moved by the keel offset and put in display units by the factor, so the band
    // matches the depths shown.
    band.bottom = (ComputeLimitFromRangeEnd(range.rangeStart, range.rangeEnd) + keelOffset) * factor;
    band.span = band.bottom - band.top;
    return band;
}

TextString ChartRunningTitle(const TextString& name, const TextString& keelText, bool simulatorOn, int32_t language,
                             int limit)
{
    TextString text = TextString::FromCopy(name);
    text.Append(keelText);
    if (simulatorOn) {
        text.Append(TextString::FromCString(" - ["));
        text.Append(ChartViewTexts[ChartTextSimulator].String(language));
        text.AppendChar(']');
    }
    // A title too wide keeps room for the dots and loses characters from its end until it fits.
    if (TitleWidth( text) > limit) {
        limit -= TitleWidth( TextString::FromCString("... "));
        // Stops at the empty title: a pane too narrow for any of it shows the dots alone.
        while (text.Length() > 0 && TitleWidth( text) > limit)
            text.Erase(text.Length() - 1, text.Length() - 1);
        text.Append(TextString::FromCString("..."));
    }
    return text;
}

void SonarChartView::SaveZoomState() { SaveChartZoomState(owner, chartSlot, zoomState); }

// In split zoom the second pane is at level 0, whose offset is always held to 0, so only the first
// moves.
void SonarChartView::MoveWindows(int level)
{
    const int16_t row = static_cast<int16_t>(ChartRowLayout::ImageFirstRow(RowOffset(level)));
    SonarMoveChartWindow(chartImages[0], row);
    if (viewKey.id == ChartViewDualChannel) SonarMoveChartWindow(chartImages[1], row);
}

// A level change registers the images again, since their zoom level is fixed at registration.
void SonarChartView::OnZoomKey(bool pressed, bool zoomIn)
{
    if (!pressed) {
        toneGiven = 0;
        return;
    }
    const int effective = EffectiveLevel();
    int level = StoredLevel();
    bool allowed = false;
    if (zoomIn) {
        // Split zoom shows stored level 0 as 1, so zooming in from it goes straight to 2.
        if (viewKey.id == ChartViewSplitZoom && level == 0) level = 1;
        // Under zone adjust the effective level stays 0, so the stored one is held at the top.
        allowed = effective < maximumZoomLevel && level < ChartMaxZoomLevel;
        ++level;
    } else {
        allowed = effective > (viewKey.id == ChartViewSplitZoom ? 1 : 0);
        --level;
    }
    if (!allowed) {
        RefuseKey();
        return;
    }
    toneGiven = 0;
    zoomState.zoomLevel = static_cast<int16_t>(level);
    RegisterCharts();
    SaveZoomState();
    RequestOverlayRedraw();
}

void SonarChartView::OnZoomInKey(bool pressed) { OnZoomKey(pressed, true); }

void SonarChartView::OnZoomOutKey(bool pressed) { OnZoomKey(pressed, false); }

void SonarChartView::OnUpKey(bool pressed) { OnVerticalKey(pressed, false); }

void SonarChartView::OnDownKey(bool pressed) { OnVerticalKey(pressed, true); }

// With the cursor shown and room to move, the cursor moves and any overshoot scrolls the window:
// 100 rows, cursor 98, step 5 give row 103, a scroll of 3 down and the cursor at 99.
void SonarChartView::OnVerticalKey(bool pressed, bool down)
{
    if (!pressed) {
        toneGiven = 0;
        stepCounter = StepCounterStart;
        return;
    }
    if (!registered) {
        RefuseKey();
        return;
    }
    const int step = stepCounter / StepDivisor;
    const int lastRow = chartRows - 1;
    if (zoomState.cursorShown && (down ? CursorRow() < lastRow : CursorRow() > 0)) {
        const int row = CursorRow() + (down ? step : -step);
        if (row > lastRow) ScrollZoomDown(row - lastRow);
        if (row < 0) ScrollZoomUp(-row);
        zoomState.cursorRow = static_cast<int16_t>(std::clamp(row, 0, lastRow));
    } else if (down) {
        ScrollZoomDown(step);
    } else {
        ScrollZoomUp(step);
    }
    SaveZoomState();
    RequestOverlayRedraw();
    stepCounter = static_cast<int16_t>(std::min(stepCounter + 1, StepCounterLimit));
}

// Under auto range the windows are not moved by hand: a zoomed chart asks whether to turn auto
// range off, an unzoomed one refuses the key.
bool SonarChartView::HeldByAutoRange(int level)
{
    if (!range.autoRange) return false;
    stepCounter = StepCounterStart;
    if (level > 0)
        AskAutoRangeQuestion();
    else
        RefuseKey();
    return true;
}

void SonarChartView::ScrollZoomUp(int n) { ScrollZoom(n, false); }

void SonarChartView::ScrollZoomDown(int n) { ScrollZoom(n, true); }

// Moves the current level's window and pulls the other levels' windows so each coarser window
// still takes in the moved one and each finer window stays inside it.
void SonarChartView::ScrollZoom(int n, bool down)
{
    const int level = EffectiveLevel();
    if (HeldByAutoRange(level)) return;
    const int top = std::min<int>(maximumZoomLevel, ChartMaxZoomLevel);
    const int rows = chartRows;
    const int highest = (rows << level) - rows;
    int offsets[ChartZoomOffsetCount] = {};
    for (int k = 0; k <= top; ++k) offsets[k] = RowOffset(k);
    int& moved = offsets[level];
    if (down ? moved >= highest : moved <= 0) {
        RefuseKey();
        return;
    }
    toneGiven = 0;
    if (down) {
        moved = std::min(highest, moved + n);
        for (int k = 0; k < level; ++k) {
            // With 100 rows at level 2 and moved 200, the lower edge is 150 at level 1, so an
            // offset of 0 there becomes 50; at level 0 it is 75, which 0 + 100 already reaches.
            const int lowerEdge = (moved + rows) >> (level - k);
            if (offsets[k] + rows < lowerEdge) offsets[k] = lowerEdge - rows;
        }
        for (int j = level + 1; j <= top; ++j) offsets[j] = std::max(offsets[j], moved << (j - level));
    } else {
        moved = std::max(0, moved - n);
        for (int k = 0; k < level; ++k) offsets[k] = std::min(offsets[k], moved >> (level - k));
        for (int j = level + 1; j <= top; ++j) {
            const int lowerEdge = (rows + moved) << (j - level);
            if (offsets[j] + rows > lowerEdge) offsets[j] = lowerEdge - rows;
        }
    }
    for (int k = 0; k <= top; ++k) zoomState.rowOffsets[k] = static_cast<int16_t>(offsets[k]);
    MoveWindows(level);
}

void SonarChartView::AskAutoRangeQuestion()
{
    ChoiceDialogParams params;
    params.parent = this;
    params.title = ChartViewTexts[ChartTextQuestionTitle].String(language);
    params.message = ChartViewTexts[ChartTextQuestion].String(language);
    params.imageId = ChoiceImageQuestion;
    params.awaitedTimerMs = 0;
    params.cancelAllowed = 1;
    params.defaultButton = 2;
    params.captions[0] = MenuTexts[MenuTextYes].String(language);
    params.captions[1] = MenuTexts[MenuTextNo].String(language);
    OpenChoiceDialog(params);
}

void SonarChartView::OnDialogResult(int answer)
{
    // Only an answer of 1 turns auto range off, storing the range without it and asking the group
    // manager to reload the settings.
    if (answer != 1) return;
    SonarSwitchOffFishSymbols();
    SonarRangeRecord stored;
    SonarGetRange(stored);
    stored.autoRange = false;
    SonarSetRange(stored);
    DataStorageNotifyChange(SonarRangeRecordKey, 0);
    GroupManagerClient(owner).ReloadSettings();
}

void SonarChartView::OnExitKey(bool pressed)
{
    // In resize mode the key does nothing but end that mode on release.
    if (ResizeWindowMode) {
        if (!pressed) ResizeWindowMode = 0;
        return;
    }
    if (!pressed) {
        toneGiven = 0;
        return;
    }
    if (!zoomState.cursorShown) {
        RefuseKey();
        return;
    }
    zoomState.cursorShown = false;
    toneGiven = 0;
    SaveZoomState();
    RequestOverlayRedraw();
}

void SonarChartView::OnEnterKey(bool pressed)
{
    if (!ResizeWindowMode) {
        Screen::OnEnterKey(pressed);
        return;
    }
    if (!pressed) ResizeWindowMode = 0;
}

void SonarChartView::OnLeftKey(bool pressed)
{
    if (!ResizeWindowMode) {
        Screen::OnLeftKey(pressed);
        return;
    }
    ResizeWindowSideKey(*this, pressed, -ResizeStep, ResizeMinimum);
}

void SonarChartView::OnRightKey(bool pressed)
{
    if (!ResizeWindowMode) {
        Screen::OnRightKey(pressed);
        return;
    }
    ResizeWindowSideKey(*this, pressed, ResizeStep, ResizeMinimum);
}

// Arrows repeat every 20 ms and zoom keys every 200 ms; each arrow repeat also grows the step
// counter.
void SonarChartView::SetKeyRepeat()
{
    GroupManagerClient groupManager(owner);
    groupManager.SetKeyRepeat(viewKey, KeyUpArrow, 1, ArrowRepeatMs);
    groupManager.SetKeyRepeat(viewKey, KeyDownArrow, 1, ArrowRepeatMs);
    groupManager.SetKeyRepeat(viewKey, KeyZoomOut, 1, ZoomRepeatMs);
    groupManager.SetKeyRepeat(viewKey, KeyZoomIn, 1, ZoomRepeatMs);
}

void SonarChartView::OnRegisterMenuEntries()
{
    AddMenuEntriesAroundResize(EntriesBeforeResize, ResizeEntry, EntriesAfterResize, size, owner);
}

void SonarChartView::OnGeneratorEvent(int event)
{
    if (event == EventAutoRange) OnRefresh();
}

// The validity is read under the monitor's lock, the depth from the copy UpdateSensorValues made.
void SonarChartView::AutoZoomRange(int level)
{
    uint8_t valid = 0;
    {
        SensorMonitor& monitor = Monitor();
        MutexGuard guard(monitor.mutex);
        valid = monitor.depthAValid;
    }
    if (!registered || !valid || !(span > 0.0f)) return;
    // A bottom outside the band puts every window at its end either way; the clamp keeps the
    // row arithmetic far from overflow for a depth far outside it.
    const float place = std::clamp((depth - topDepth) / span, 0.0f, 1.0f);
    const int rows = chartRows;
    const int margin = rows * AutoZoomMarginPercent / 100;
    // Every level's offset is updated, from the highest down, but only the current level's windows
    // are moved: with 100 rows at level 1 and the bottom halfway, the target is 100 + 20 - 100 =
    // 20, so an offset of 0 becomes 10.
    for (int l = std::min<int>(maximumZoomLevel, ChartMaxZoomLevel); l >= 0; --l) {
        const int full = rows << l;
        const int target = std::clamp(RoundFloatToInt(static_cast<float>(full) * place) + margin - rows, 0, full - rows);
        int offset = RowOffset(l);
        if (target < offset - AutoZoomHysteresis)
            offset = target + AutoZoomHysteresis;
        else if (target > offset + AutoZoomHysteresis)
            offset = target - AutoZoomHysteresis;
        zoomState.rowOffsets[l] = static_cast<int16_t>(offset);
    }
    MoveWindows(level);
    SaveZoomState();
}

// Copied under the monitor's lock, in the display depth unit.
void SonarChartView::UpdateSensorValues()
{
    const float factor = UnitsDepthFactor(units.values[UnitsDepth]);
    SensorMonitor& monitor = Monitor();
    MutexGuard guard(monitor.mutex);
    depth = monitor.depthA * factor;
    depthValid = monitor.depthAValid;
    zoneUpper = monitor.alarms.zoneUpperDepth * factor;
    zoneLower = monitor.alarms.zoneLowerDepth * factor;
}
