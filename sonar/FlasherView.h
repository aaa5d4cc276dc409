// FlasherView: the latest ping as a dial, built for the view ids 1006 (one dial) and 1007 (two
// dials: channel 1 on the left, channel 0 on the right).
//
// A dial is a ring of 184 positions, clockwise from 12 o'clock, around a circular depth scale that
// runs from the band's top at the top once round to its shown lower limit. The ring shows the echo
// strengths of the sensor monitor's latest ping of the dial's channel: 641 entries resampled from
// the first 277/320 of its samples (the part the band covers), coloured by the sonar engine's
// chart palette and painted through a quarter map of R x R bytes that the run-length image mirrors
// into the four quarters. The bottom depth is marked on the ring and written in the centre; the
// overlay fields sit in the dial's corners.
//
// Everything round is worked out at Load: per circle the 24 points of the first octant (the rest
// by symmetry, RingPoint) and the quarter map by Atan2Eighths, so a paint only resamples, colours
// and draws. Each dial takes its box, ring centre, radii, map and centre font from its own box, so
// the two dials of 1007 each sit whole in their half.
//
// Limits: a box whose outer radius comes out below 2 draws its box only (no ring, scale, marker or
// fields); a ping of another range, or of fewer samples than the ring reads (1108), draws no ring;
// a depth outside the band gets no marker. Record 87 is kept but nothing drawn depends on it.
//
// Concurrency: keys and painting run on the GroupManager's task and the generator events on the
// EventGenerator's, always with the screen Mutex held (Screen takes it); every operation below is
// task only, may switch tasks and is never called on an interrupt path. The sensor monitor's
// mutex is held only to copy the depth, the keel offset or the ping's samples; the ring is
// coloured after it is released, under the engine mutex (SonarColourScaledColumn), since the Sonar
// task rebuilds the palette's maps.
#pragma once

#include <cstdint>

#include "runtime/CountedBlock.h"
#include "runtime/Point.h"
#include "runtime/TextGroup.h"
#include "runtime/TextString.h"
#include "runtime/UnitsRecord.h"
#include "sonar/OverlayDataList.h"
#include "sonar/OverlayDataPainter.h"
#include "sonar/SonarChartView.h"
#include "sonar/SonarRecords.h"
#include "ui/Screen.h"

class SensorMonitor;

// The view ids.
constexpr int32_t FlasherViewOneDial = 1006;
constexpr int32_t FlasherViewTwoDials = 1007;

// The texts of the view, each in the eleven languages ("Simulator Mode" is the chart view's).
enum FlasherViewText : int { FlasherTextTitle, FlasherTextStopped, FlasherTextCount };
extern const TextGroup FlasherViewTexts[FlasherTextCount];

// Record 87: one float, default 60.0. Loads it into out; a missing or unreadable record is written
// back with the value in hand and announced (DataStorageNotifyChange(87, 0)). Takes DataStorage's
// mutex; task only; may switch tasks.
constexpr int FlasherSettingKey = 87;
constexpr float FlasherSettingDefault = 60.0f;
void LoadFlasherSetting(const MailboxAddress& owner, float& out);

constexpr int FlasherRingPositions = 184;
constexpr int FlasherOctantPoints = 24;
// The ring's column: entries 0..640 clockwise from 12 o'clock.
constexpr int FlasherRingEntries = 641;
// The samples the ring's entries are taken from: entry k is sample k x 354283 / 204800, the last
// one 1107.
constexpr int FlasherRingSamples = 1108;
// An outer radius below this draws no ring.
constexpr int FlasherSmallestRadius = 2;

using FlasherOctant = Point[FlasherOctantPoints];

// The point of ring position i on the circle whose first octant is table, relative to the centre
// (y down); (0, 0) for a position outside 0..183. Plain computation: any context.
Point RingPoint(const FlasherOctant& table, int i);
// The ring position of depth in a band from top of span: round((depth - top) x 184 / span), half
// away from zero. May lie outside 0..183.
int FlasherRingPosition(float depth, float top, float span);

// The marks of a dial's scale for a band, as DrawScale draws them: the step table's row for a tenth
// of the span, the start text at the top, the label values and the tick positions between them.
// Each loop stops at ChartScaleStepLimit steps and at the room here, which holds every mark of a
// row the table gives for the span.
struct FlasherScaleMark {
    float value = 0.0f;
    int16_t position = 0;
};
constexpr int FlasherScaleMaxLabels = 16;
constexpr int FlasherScaleMaxTicks = 64;
struct FlasherScale {
    ChartScaleStep step{};
    TextString startText;
    int16_t labelDecimals = 0;
    int labelCount = 0;
    FlasherScaleMark labels[FlasherScaleMaxLabels];
    int tickCount = 0;
    int16_t ticks[FlasherScaleMaxTicks] = {};
};
FlasherScale PlanFlasherScale(float topDepth, float bottomDepth);

// One dial: its box and everything Load works out from it.
struct FlasherDial {
    Point origin;
    Point size;
    Point centre;
    int32_t r1 = 0;  // inner ring radius
    int32_t R = 0;   // outer ring radius
    int32_t r2 = 0;  // label radius
    FlasherOctant r1Points = {};
    FlasherOctant RPoints = {};
    FlasherOctant r2Points = {};
    // R x R bytes: row i is the height R - 1 - i above the centre, column t the distance right of
    // it; the entry of the ring there, or 255 off the ring.
    ByteArrayRef ringMap;
    int32_t depthFont = 16;

    // Whether the ring, the scale, the marker and the fields are drawn.
    bool Drawn() const { return R >= FlasherSmallestRadius && ringMap; }
};

// The four corner cursors of a dial's overlay fields: item n takes corner n mod 4 (top left,
// bottom left, top right, bottom right) and leaves the corner where its line ended, so a fifth item
// lies under the first.
class FlasherOverlayCorners {
public:
    FlasherOverlayCorners(int left, int top, int right, int bottom);
    // The painter at item n's corner, with its alignment.
    void Place(int n, OverlayDataPainter& painter) const;
    // The painter's position after item n becomes its corner's.
    void Keep(int n, const OverlayDataPainter& painter);

private:
    struct Cursor {
        int16_t x;
        int16_t y;
        uint8_t rightAligned;
        uint8_t upward;
    };
    Cursor cursors_[4];
};

class FlasherView : public Screen {
public:
    explicit FlasherView(const ScreenCreateParams& params);
    ~FlasherView() override = default;

    // The dials of the layout: one, or two for 1007 (channel 1 left, channel 0 right).
    int DialCount() const { return viewKey.id == FlasherViewTwoDials ? 2 : 1; }

    // One dial: box, ring, scale and overlay fields. wholeList draws every overlay field, else the
    // list's first Depth item only.
    void DrawDial(const FlasherDial& dial, bool wholeList, int channel, bool twoDials);
    void DrawOverlayCorners(const FlasherDial& dial, const OverlayDataList& list, OverlayDataPainter& painter);
    void DrawRing(const FlasherDial& dial, int channel);
    void DrawScale(const FlasherDial& dial, int startFont, int labelFont);
    // Channel 0's depth with the keel offset in the depth unit, and its valid byte, under the
    // sensor monitor's mutex.
    void UpdateDepth();

    float topDepth = 0.0f;
    float bottomDepth = 0.0f;
    float span = 0.0f;
    float depth = 0.0f;
    uint8_t depthValid = 0;
    UnitsRecord units;
    float setting87 = FlasherSettingDefault;
    SonarFeatureFlags featureFlags;
    SonarRangeRecord range;
    OverlayDataList overlayList;
    OverlayDataPainter overlayPainter;
    uint8_t simulatorOn = 0;
    TextString keelText;
    uint8_t chartRunning = 0;
    int16_t titleIconWidth = 0;
    FlasherDial dials[2];

protected:
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void OnRegisterMenuEntries() override;
    void OnRefresh() override;
    void SetKeyRepeat() override;
    void Load() override;
    void Paint() override;
    void OnGeneratorEvent(int event) override;

private:
    // The EventGenerator's sensor monitor; its mutex is the caller's to take.
    static SensorMonitor& Monitor();
    // The EventGenerator's blink state, under its mutex.
    static bool BlinkOn();

    // The boxes of the layout's dials, from the pane's place and size.
    void PlaceDials();
    // Radii, octant tables, centre font and ring map of a dial from its box.
    void LoadDial(FlasherDial& dial);
    void MakeTitle();
    // LEFT (delta -5) and RIGHT (+5): the split moves in Resize Window mode.
    void OnSideKey(bool pressed, int delta, bool left);
};
