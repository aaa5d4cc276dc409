// SonarChartView: the view of the scrolling sonar chart, built for the view ids 1000 to 1004.
//
// The chart columns are the sonar engine's: the view registers one or two zoom images of the
// sensor monitor's base image (same owner, same channel) and copies them into its pane when it
// paints, beside a depth scale, an A-scope, a zoom bar, a zone alarm bar, a depth cursor, a zoom
// label and the overlay fields. Its state is the zoom level, the depth cursor and the window of
// each level (record 14) and the overlay options (record 15), per chart slot (0 for every chart
// view). A window of level L starts R_L rows into the level's full image of H x 2^L rows, where H
// (the chart rows) is the pane height less 43; a zoom image is registered 10 rows above its
// window (ChartRowLayout).
//
// Layouts: 1000 and 1001 one pane with everything, 1002 the chart and its scale only, 1003 a
// zoomed pane left of a full one, 1004 channel 1 left of channel 0. The effective level is the
// stored one (at least 1 on 1003), or 0 while zone adjust is set.
//
// Stored values are outside input: a level, cursor row or row offset out of range is brought
// into range where it is used (level 0..2, cursor 0..H - 1, offset 0..H x (2^L - 1)), and a pane
// of no chart row (43 pixels high or less) registers nothing and paints as unregistered.
//
// Concurrency: keys and painting run on the GroupManager's task and the generator events on the
// EventGenerator's, always with the screen Mutex held (Screen takes it); so every operation below
// is task only, may switch tasks and is never called on an interrupt path. The sensor monitor's
// mutex is held only to copy its values or the A-scope's ping, the EventGenerator's only to
// publish the chart slot; neither is held across a sonar API call.
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"
#include "runtime/TextString.h"
#include "runtime/UnitsRecord.h"
#include "services/SharedHandle.h"
#include "sonar/OverlayDataList.h"
#include "sonar/OverlayDataPainter.h"
#include "sonar/SonarChartViewRecords.h"
#include "sonar/SonarRecords.h"
#include "ui/Screen.h"

class SensorMonitor;

// The view ids.
constexpr int32_t ChartViewDigitalData = 1000;
constexpr int32_t ChartViewFull = 1001;
constexpr int32_t ChartViewPlain = 1002;
constexpr int32_t ChartViewSplitZoom = 1003;
constexpr int32_t ChartViewDualChannel = 1004;

constexpr int ChartMaxZoomLevel = 2;

// The texts of the view, each in the eleven languages.
enum ChartViewText : int {
    ChartTextTitle,
    ChartTextStopped,
    ChartTextSimulator,
    ChartTextQuestionTitle,
    ChartTextQuestion,
    ChartTextAlarm,
    ChartTextCount
};
extern const TextGroup ChartViewTexts[ChartTextCount];

// A depth at an end of the scale: one decimal when its fraction is more than a tenth of it
// ("2.5"), else the whole number rounded half away from zero ("101" for 100.5, "0").
TextString ChartScaleDepthText(float depth);

// A row of the depth scales' step table: the interval of the numbered marks and of the ticks.
struct ChartScaleStep {
    float label;
    float tick;
};
// The first of the table's rows whose label interval is at least perLabel, else its last row
// ({10000, 2000}).
const ChartScaleStep& ChartScaleStepFor(float perLabel);
// A step count no scale of a pane ever reaches: every loop along a scale stops there too, so that
// a band far from zero (where a step no longer changes a float) cannot hold the paint.
constexpr int ChartScaleStepLimit = 2000;

// The keel offset (feet) the sensor monitor adds to its depths. Takes the monitor's mutex; task
// only.
float ChartKeelOffset();

// " (K+2.0)" or " (K-1.5)" after a view's title for a keel offset (feet) shown in the depth unit
// of factor; empty for no offset.
TextString ChartKeelText(float keelOffset, float factor);

// The depth band a range record shows, with the keel offset (feet), in the depth unit of factor:
// from the range start to the shown lower limit.
struct ChartDepthBand {
    float top = 0.0f;
    float bottom = 0.0f;
    float span = 0.0f;
};
ChartDepthBand ChartDepthBandOf(const SonarRangeRecord& range, float keelOffset, float factor);

// A running view's title: name, the keel text and, with the simulator on, " - [Simulator Mode]",
// shortened to limit pixels in the title font with "..." when it is wider. Asks the graphics
// server to measure (task only; may switch tasks).
TextString ChartRunningTitle(const TextString& name, const TextString& keelText, bool simulatorOn, int32_t language,
                             int limit);

// The rows of a chart view, all in one place, as offsets from the view's top. A chart pane starts
// below the title bar (17 rows) inside a 2-row frame; its zoom image is registered from 10 rows
// above the level's window (the image's own margin, which the engine makes 25 rows taller than
// the h - 16 rows asked for), so the window's first row, depth zt, lies at row 29; H = h - 43
// window rows follow, and 9 rows of the image show below them.
struct ChartRowLayout {
    static constexpr int PaneTop = 17;
    static constexpr int PaneFrame = 2;
    static constexpr int ImageRowsAbove = 10;
    static constexpr int WindowTop = PaneTop + PaneFrame + ImageRowsAbove;
    static constexpr int ChartRowsMargin = 43;
    static constexpr int ImageHeightMargin = 16;

    // H of a view of height h.
    static int ChartRows(int viewHeight) { return viewHeight - ChartRowsMargin; }
    // The height a pane's zoom image is asked for.
    static int ImageHeight(int viewHeight) { return viewHeight - ImageHeightMargin; }
    // The zoom image's first row for a window at row offset R.
    static int ImageFirstRow(int rowOffset) { return rowOffset - ImageRowsAbove; }
};

// The band of depths a pane drawn at one level shows, and the row of a depth in it.
struct ChartDepthMapping {
    // Rows are held to +-RowLimit before they are used, whatever depth (1e30, an infinity, not a
    // number: 0 rows) or span reaches here. Beyond the rows of any depth the range can hold at the
    // narrowest window (some 3 million), and a few of them still add up without overflow.
    static constexpr int RowLimit = 1 << 24;

    int chartRows = 0;
    float windowTop = 0.0f;   // zt
    float windowSpan = 0.0f;  // zs
    // The view offset of depth d: (d - zt) x H / zs, rounded half away from zero, from the
    // window's first row (ChartRowLayout::WindowTop).
    int Y(float depth) const;
    // Rows of a depth band of this span, rounded half away from zero.
    int Rows(float span) const;
};

// The pane flags of PaintPane.
struct ChartPaneFlags {
    bool aScope = false;
    bool allOverlayFields = false;
    bool zoomBar = false;
    bool zoneAlarmBar = false;
    bool zoomLabel = false;
    int channel = 0;
    int image = 0;  // 0 first, 1 second
    bool overlayDepth = false;
};

class SonarChartView : public Screen {
public:
    explicit SonarChartView(const ScreenCreateParams& params);
    // The chart-image handles go with the view, which removes the images from the engine.
    ~SonarChartView() override = default;

    // The events every chart view lists: {e, 1, 7}, e 1 at start and 2 (new chart column) once
    // any chart view has registered its images. Read by the EventGenerator at every event.
    static const int32_t* SharedEventList();

    // The effective zoom level (see the file comment).
    int EffectiveLevel() const;
    // The stored level, cursor row and row offset of level, brought into range.
    int StoredLevel() const;
    int CursorRow() const;
    int RowOffset(int level) const;
    bool TwoPanes() const;
    bool ZoneAdjust() const { return overlayOptions.flags[ChartFlagZoneAdjust]; }

    // Releases both images and registers the layout's, each at its level 10 rows above its
    // window; registered when every image the layout needs was registered.
    void RegisterCharts();
    // Moves the window of the effective level up (down) by n rows, keeping the other levels'
    // windows nested around (inside) it; under automatic range asks instead (level above 0) or
    // refuses (level 0).
    void ScrollZoomUp(int n);
    void ScrollZoomDown(int n);
    // Under automatic range: keeps the bottom about 20 % above each window's lower edge, with
    // 10 rows of hysteresis, and saves the zoom state.
    void AutoZoomRange(int level);
    // Channel 0's depth and valid byte and the zone limits, in the depth unit, under the sensor
    // monitor's mutex.
    void UpdateSensorValues();
    // The depth band of a pane drawn at level.
    ChartDepthMapping Mapping(int level) const;

    void PaintPane(Point origin, Point size, int level, const ChartPaneFlags& flags);
    // Each draws a column ending at right and returns the new right edge (its left edge - 1), or
    // right when it draws nothing.
    int DrawZoneAlarmBar(int right, int level);
    int DrawZoomBar(int right, int level);
    void DrawDepthScale(int centreX, int level, int fontA, int fontB);
    void DrawAScope(int left, int width, int minimumBar, int level, int channel);
    void DrawDepthCursor(int left, int width, int paneLevel, int font);
    void DrawParameterList();

    int16_t maximumZoomLevel = 0;
    uint8_t registered = 0;
    int16_t stepCounter = 4;
    int16_t chartRows = 0;
    float topDepth = 0.0f;
    float bottomDepth = 0.0f;
    float span = 0.0f;
    float depth = 0.0f;
    uint8_t depthValid = 0;
    float zoneUpper = 0.0f;
    float zoneLower = 0.0f;
    int16_t chartSlot = 0;
    UnitsRecord units;
    ChartZoomState zoomState;
    ChartOverlayOptions overlayOptions;
    SonarFeatureFlags featureFlags;
    SonarRangeRecord range;
    SharedHandle chartImages[2];
    int16_t titleIconWidth = 0;
    uint8_t chartRunning = 0;
    uint8_t simulatorOn = 0;
    OverlayDataList overlayList;
    OverlayDataPainter overlayPainter;
    TextString keelText;

protected:
    void OnDialogResult(int answer) override;
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void OnZoomInKey(bool pressed) override;
    void OnZoomOutKey(bool pressed) override;
    void OnRegisterMenuEntries() override;
    void OnRefresh() override;
    void SetKeyRepeat() override;
    void Load() override;
    void Paint() override;
    void OnGeneratorEvent(int event) override;

private:
    // A view narrower than this gives its one chart image the full width, and its zoom label
    // loses the trailing space.
    static constexpr int NarrowPaneWidth = 160;
    // The width of text in font, in pixels.
    static int TextWidth(int font, const TextString& text);
    // The EventGenerator's sensor monitor; its mutex is the caller's to take.
    static SensorMonitor& Monitor();

    // Under automatic range a zoomed window moves only once the user has switched it off.
    void AskAutoRangeQuestion();
    // Under the automatic depth range the window does not move: a zoomed view asks whether to
    // turn the automatic range off, an unzoomed one refuses the key. True when it held the move.
    bool HeldByAutoRange(int level);
    // Moves the first image (both on 1004) to the window of level.
    void MoveWindows(int level);
    // ScrollZoomUp (down false) and ScrollZoomDown.
    void ScrollZoom(int n, bool down);
    void SaveZoomState();
    void MakeTitle();
    void OnZoomKey(bool pressed, bool zoomIn);
    // UP (down false) or DOWN: moves the depth cursor, or the window when the cursor is off or at
    // its end, by a step that grows while the key is held.
    void OnVerticalKey(bool pressed, bool down);
};
