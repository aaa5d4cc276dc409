// The chart view's two stored records, one per chart slot (the sub-index): the zoom state
// (record 14: level, depth cursor, the window of each level) and the overlay options (record 15:
// depth readout size and nine display flags); and the two conversions between a stored depth
// range and the lower limit the views and screens show.
//
// Both records are little-endian with no padding. A load fills the defaults first and reads the
// record over them; when the record is missing, short or unreadable, what it then holds is
// written back, so every later reader finds the record in place. Stored values are outside input
// (the settings file): they are taken as stored, and the chart view brings a level, cursor row or
// row offset into range where it uses one. Every save of record 15 is followed by
// DataStorageNotifyChange(15, slot). Loads and saves take DataStorage's mutex: task only, may
// switch tasks, never on an interrupt path.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "runtime/Stream.h"

constexpr int ChartZoomStateKey = 14;
constexpr int ChartOverlayOptionsKey = 15;

// Levels 0 to 3 have a row offset; the views zoom to level 2 at most.
constexpr int ChartZoomOffsetCount = 4;

struct ChartZoomState {
    int16_t zoomLevel = 0;
    bool cursorShown = false;
    // The cursor's row within the pane's chart.
    int16_t cursorRow = 0;
    // For level L, the first row of the level's window inside its full image, which is
    // chart rows x 2^L high.
    int16_t rowOffsets[ChartZoomOffsetCount] = {};
};

constexpr int ChartOverlayFlagCount = 9;
constexpr int ChartFlagWaterSpeed = 0;
constexpr int ChartFlagWaterDistance = 1;
constexpr int ChartFlagWaterTemperature = 2;
constexpr int ChartFlagTemperature2 = 3;
constexpr int ChartFlagTemperature3 = 4;
constexpr int ChartFlagZoomBar = 5;
constexpr int ChartFlagZoneAlarmBar = 6;
// Set by the Sonar Alarms screen while the user adjusts the zone; cleared at start-up.
constexpr int ChartFlagZoneAdjust = 8;

// Depth readout sizes.
constexpr int16_t ChartDepthSizeOff = 0;
constexpr int16_t ChartDepthSizeLarge = 3;

struct ChartOverlayOptions {
    int16_t depthSize = ChartDepthSizeLarge;
    bool flags[ChartOverlayFlagCount] = {false, true, false, false, true, false, true, false, false};
};

// 13 bytes: short level, byte cursor shown, short cursor row, four short row offsets.
Stream& WriteChartZoomState(Stream& stream, const ChartZoomState& state);
Stream& ReadChartZoomState(Stream& stream, ChartZoomState& state);
// 4 bytes: short size, then a ushort with flag i in bit i (bits 9 to 15 zero).
Stream& WriteChartOverlayOptions(Stream& stream, const ChartOverlayOptions& options);
Stream& ReadChartOverlayOptions(Stream& stream, ChartOverlayOptions& options);

void LoadChartZoomState(const MailboxAddress& owner, int slot, ChartZoomState& out);
void SaveChartZoomState(const MailboxAddress& owner, int slot, const ChartZoomState& state);
void LoadChartOverlayOptions(const MailboxAddress& owner, int slot, ChartOverlayOptions& out);
void SaveChartOverlayOptions(const MailboxAddress& owner, int slot, const ChartOverlayOptions& options);

// The range end whose shown lower limit is lower: upper + (lower - upper) x 1.1552347.
float ComputeRangeEndFromLimit(float upper, float lower);
// The lower limit shown for a range: start + (end - start) x 0.865625, the 277 of 320 rows a
// full-screen chart shows.
float ComputeLimitFromRangeEnd(float start, float end);
