// The painting of FlasherView: the frame, each dial's box, ring, depth marker, scale and centre
// depth, the overlay fields in the dial's corners (or, on the two-dial layout's dial of the
// channel in use, in one column) and the resize handle.
//
// The ring's ping is copied under the sensor monitor's mutex into a column of 641 entries, which
// is coloured after the mutex is released. The scale's marks come from PlanFlasherScale, whose
// loops stop at the shared step limit, so no band can hold the paint.
#include <algorithm>
#include <cmath>

#include "graphics/DrawingConstants.h"
#include "runtime/Rounding.h"
#include "services/EventGeneratorServer.h"
#include "sonar/FlasherView.h"
#include "sonar/SonarApi.h"
#include "ui/ResizeWindow.h"

namespace {

// Colour numbers of the scheme.
constexpr int ColourMark = 2;
constexpr int ColourPaneLine = 3;
constexpr int ColourTextOutline = 5;
constexpr int ColourBackground = 6;
constexpr int ColourBox = 28;

constexpr int StartFont = 18;
constexpr int LabelFont = 30;
constexpr int CentreDiscMargin = 10;
constexpr int OuterCircleMargin = 10;
constexpr int MarkerEndRadius = 5;
// The overlay fields start 4 pixels inside the box. The corners on the right stand 2 pixels left
// of, and those at the bottom on, the edge of the pane the box would be the one dial of (3 pixels
// outside the box).
constexpr int FieldInset = 4;
constexpr int PaneOutsideBox = 3;
constexpr int RightCornerInset = 2;

constexpr int TextMiddleCentred = TextCentreX | TextMiddleAlign | TextTwoTone;  // 0x601
constexpr int TextCentredTwoTone = TextCentreX | TextCentreY | TextTwoTone;      // 0x403

// Entry k of the ring is sample k x 354283 / 204800 (354283 = 277 x 1279, 204800 = 320 x 640);
// rows of samples become entries by the inverse.
constexpr int64_t SampleNumerator = 354283;
constexpr int64_t SampleDenominator = 204800;
constexpr int64_t ShownRows = 277;
constexpr int64_t LastSample = 1279;
constexpr int16_t FullEnergyLevel = 255;

int16_t EntryOfRow(int16_t row)
{
    return static_cast<int16_t>((static_cast<int64_t>(row) * SampleDenominator / ShownRows) / LastSample);
}

Point Offset(Point centre, Point p)
{
    return Point(static_cast<int16_t>(centre.x + p.x), static_cast<int16_t>(centre.y + p.y));
}

// A list of the one item.
OverlayDataList OneItem(const OverlayDataItem& item)
{
    OverlayDataList one;
    one.Append(item);
    return one;
}

}  // namespace

FlasherScale PlanFlasherScale(float top, float bottom)
{
    FlasherScale scale;
    const float span = bottom - top;
    scale.step = ChartScaleStepFor(span * 0.1f);
    scale.startText = ChartScaleDepthText(top);
    const float labelStep = scale.step.label;
    const float tick = scale.step.tick;
    scale.labelDecimals = labelStep < 1.0f ? 1 : 0;
    const float half = span / static_cast<float>(FlasherRingPositions) * 0.5f;
    const float end = bottom - tick + half;
    const auto position = [&](float v) { return static_cast<int16_t>(FlasherRingPosition(v, top, span)); };

    // Rounded as a float: a band far off the int range must not overflow here.
    float v = (std::round(top / tick) - 1.0f) * tick + 0.0001f;
    for (int n = 0; v < top + tick && n < ChartScaleStepLimit; ++n) v += tick;
    for (int n = 0; v <= end && n < ChartScaleStepLimit && scale.tickCount < FlasherScaleMaxTicks; ++n) {
        // A label stands where the tick would.
        if (std::fabs(std::round(v / labelStep) * labelStep - v) > half) scale.ticks[scale.tickCount++] = position(v);
        v += tick;
    }
    v = (std::round(top / labelStep) - 1.0f) * labelStep + 0.0001f;
    for (int n = 0; v < top + tick && n < ChartScaleStepLimit; ++n) v += labelStep;
    for (int n = 0; v <= end && n < ChartScaleStepLimit && scale.labelCount < FlasherScaleMaxLabels; ++n) {
        scale.labels[scale.labelCount++] = FlasherScaleMark{v, position(v)};
        v += labelStep;
    }
    return scale;
}

void FlasherView::Paint()
{
    if (!surface) return;
    Surface& s = *surface;
    UpdateDepth();
    PaintFrame(false);
    if (DialCount() == 1) {
        DrawDial(dials[0], true, featureFlags.secondFrequency ? 1 : 0, false);
    } else {
        DrawDial(dials[0], true, 1, true);
        DrawDial(dials[1], false, 0, true);
        const FlasherDial& right = dials[1];
        s.SetColour(ColourRoleForeground, ColourPaneLine);
        s.DrawVerticalLine(right.origin.x - 1, right.origin.y, right.origin.y + right.size.y);
    }
    DrawResizeHandle(active != 0, BlinkOn(), position, size, s);
}

void FlasherView::DrawDial(const FlasherDial& dial, bool wholeList, int channel, bool twoDials)
{
    Surface& s = *surface;
    const int bx = dial.origin.x;
    const int by = dial.origin.y;
    s.SetColour(ColourRoleBackground, ColourBox);
    s.DrawFramedBox(bx, by, bx + dial.size.x - 1, by + dial.size.y - 1, BoxStyleSunken);
    s.SetColour(ColourRoleForeground, ColourPaneLine);
    s.DrawHorizontalLine(bx - 1, by - 1, bx + dial.size.x);
    s.SetColour(ColourRoleBackground, ColourBackground);
    if (!dial.Drawn()) return;

    DrawRing(dial, channel);
    DrawScale(dial, StartFont, LabelFont);

    OverlayDataList depthOnly;
    if (!wholeList) {
        for (int i = 0; i < overlayList.Count(); ++i) {
            if (overlayList.At(i).field != OverlayFieldDepth) continue;
            depthOnly = OneItem(overlayList.At(i));
            break;
        }
    }
    const OverlayDataList& list = wholeList ? overlayList : depthOnly;
    overlayPainter.x = static_cast<int16_t>(bx + FieldInset);
    overlayPainter.y = static_cast<int16_t>(by + FieldInset);
    uint8_t monitorChannel = 0;
    {
        SensorMonitor& monitor = Monitor();
        MutexGuard guard(monitor.mutex);
        monitorChannel = monitor.channelFlag;
    }
    if (twoDials && channel == monitorChannel) {
        overlayPainter.secondDepth = 1;
        overlayPainter.rightAligned = 0;
        overlayPainter.upward = 0;
        DrawOverlayDataList(list, overlayPainter);
    } else {
        overlayPainter.secondDepth = 0;
        DrawOverlayCorners(dial, list, overlayPainter);
    }
}

void FlasherView::DrawOverlayCorners(const FlasherDial& dial, const OverlayDataList& list, OverlayDataPainter& painter)
{
    const int right = dial.origin.x + dial.size.x - 1 + PaneOutsideBox;
    const int bottom = dial.origin.y + dial.size.y - 1 + PaneOutsideBox;
    FlasherOverlayCorners corners(dial.origin.x + FieldInset, dial.origin.y + FieldInset, right - RightCornerInset,
                                  bottom);
    for (int n = 0; n < list.Count(); ++n) {
        corners.Place(n, painter);
        // A list of one item draws that item's line, with the blink of the moment.
        DrawOverlayDataList(OneItem(list.At(n)), painter);
        corners.Keep(n, painter);
    }
}

void FlasherView::DrawRing(const FlasherDial& dial, int channel)
{
    Surface& s = *surface;
    const Point c = dial.centre;
    s.SetColour(ColourRoleBackground, ColourBackground);
    s.DrawCircle(c.x, c.y, dial.r1 - CentreDiscMargin, CircleDisc);

    ByteArrayRef column;
    if (chartRunning) column = NewBuffer<uint8_t>(FlasherRingEntries);
    uint8_t* entries = column.Get();
    bool shown = false;
    uint8_t threshold = 0;
    int16_t surfaceEntry = 0;
    int16_t bottomEntry = 0;
    if (entries != nullptr) {
        SensorMonitor& monitor = Monitor();
        MutexGuard guard(monitor.mutex);
        const PingRecord& ping = monitor.pings[std::clamp(channel, 0, SensorMonitorChannelCount - 1)];
        const uint8_t* samples = ping.samples.Get();
        shown = samples != nullptr && ping.sampleCount >= FlasherRingSamples &&
                RoundFloatToInt(ping.rangeStart) == RoundFloatToInt(range.rangeStart) &&
                RoundFloatToInt(ping.rangeEnd) == RoundFloatToInt(range.rangeEnd);
        if (shown) {
            for (int k = 0; k < FlasherRingEntries; ++k) entries[k] = samples[k * SampleNumerator / SampleDenominator];
            threshold = ping.chartThreshold;
            surfaceEntry = EntryOfRow(ping.surfaceRow);
            bottomEntry = EntryOfRow(ping.bottomRow);
        }
    }
    if (shown) {
        SonarColourScaledColumn(entries, FlasherRingEntries, threshold, surfaceEntry, bottomEntry, FullEnergyLevel);
        s.DrawRunLengthImage(c.x, c.y + 1, dial.ringMap.Get(), dial.R, entries, FlasherRingEntries - 1);
    }
    column.Release();

    if (depthValid) {
        const int pos = FlasherRingPosition(depth, topDepth, span);
        if (pos >= 0 && pos < FlasherRingPositions) {
            s.SetColour(ColourRoleBackground, ColourMark);
            s.SetColour(ColourRoleForeground, ColourMark);
            const Point inner = Offset(c, RingPoint(dial.r1Points, pos));
            const Point outer = Offset(c, RingPoint(dial.RPoints, pos));
            s.DrawLine(inner.x, inner.y, outer.x, outer.y, LineStyleThicker, false);
            s.DrawCircle(inner.x, inner.y, MarkerEndRadius, CircleDisc);
            s.DrawCircle(outer.x, outer.y, MarkerEndRadius, CircleDisc);
        }
    }
    s.SetColour(ColourRoleForeground, ColourMark);
    s.DrawCircle(c.x, c.y, dial.R + OuterCircleMargin, CircleOutline);
    s.DrawCircle(c.x, c.y, dial.R, CircleThickOutline);
    s.DrawCircle(c.x, c.y, dial.r1, CircleThickOutline);
    s.SetColour(ColourRoleBackground, ColourBackground);
}

void FlasherView::DrawScale(const FlasherDial& dial, int startFont, int labelFont)
{
    Surface& s = *surface;
    const Point c = dial.centre;
    const FlasherScale scale = PlanFlasherScale(topDepth, bottomDepth);
    s.SetColour(ColourRoleForeground, ColourMark);
    s.SetFont(startFont);
    s.SetColour(ColourRoleTextOutline, ColourTextOutline);
    const Point start = Offset(c, RingPoint(dial.r2Points, 0));
    s.DrawText(start.x, start.y, scale.startText, TextMiddleCentred, 0);

    for (int i = 0; i < scale.tickCount; ++i) {
        const Point from = Offset(c, RingPoint(dial.r2Points, scale.ticks[i]));
        const Point to = Offset(c, RingPoint(dial.r1Points, scale.ticks[i]));
        s.DrawLine(from.x, from.y, to.x, to.y, LineStylePlain, false);
    }
    s.SetFont(labelFont);
    for (int i = 0; i < scale.labelCount; ++i) {
        const Point at = Offset(c, RingPoint(dial.r2Points, scale.labels[i].position));
        s.DrawText(at.x, at.y, TextString::FromFloat(scale.labels[i].value, scale.labelDecimals), TextMiddleCentred, 0);
    }
    // An invalid depth blinks its last value.
    if (depthValid || BlinkOn()) {
        s.SetFont(dial.depthFont);
        s.DrawText(c.x, c.y, TextString::FromFloat(depth, 1), TextCentredTwoTone, 0);
    }
}
