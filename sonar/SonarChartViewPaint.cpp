// The painting of SonarChartView: the chart panes of the five layouts with their frames, the
// chart copied from the engine's zoom images, the depth scale, A-scope, zoom bar, zone alarm bar,
// depth cursor, zoom label and overlay fields.
//
// Every vertical position of the scale, the bars, the A-scope and the cursor is an offset from
// the view's top, through ChartDepthMapping::Y and ChartRowLayout, so they all agree with the
// chart copied from 10 rows above its window. Every element that changes the background role puts it back to colour 6.
// The scale's loops are bounded by the rows of the pane, and once more by a count, so that a
// depth band far from zero (where a step no longer changes a float) cannot hold the paint.
#include <algorithm>
#include <cmath>

#include "graphics/DrawingConstants.h"
#include "graphics/Font.h"
#include "graphics/GraphicsServer.h"
#include "runtime/Rounding.h"
#include "services/EventGeneratorServer.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarChartView.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "ui/ResizeWindow.h"

namespace {

// Colour numbers of the scheme.
constexpr int ColourPaneLine = 3;
// Drawn as the one-pixel vertical line left of the zone alarm and zoom bars, once either bar was
// asked for.
constexpr int ColourBarSeparator = 4;
// Fills an unregistered pane and the column right of the scale when no A-scope is drawn, and
// outlines the text of the labels and the scale.
constexpr int ColourBlank = 5;
// Fills the zone alarm and zoom bar columns before their boxes are drawn.
constexpr int ColourBackground = 6;
constexpr int ColourScaleLine = 7;
constexpr int ColourScaleEdge = 8;
constexpr int ColourZoomOutline = 9;
// Fills the sunken pane frame, and the A-scope column when no ping can be drawn.
constexpr int ColourFrame = 28;
// Fills the box of the level-1 window in the zoom bar; the level-2 box is outlined in
// ColourZoomOutline.
constexpr int ColourZoomBox = 34;
// Fills the box between the upper and lower zone limits, and outlines the alarm letters drawn in
// it.
constexpr int ColourZone = 35;
constexpr int ColourCursor = 36;
// Draws the A-scope bars.
constexpr int ColourAScopeBar = 96;

// Set before the zoom label is drawn.
constexpr int FontLabel = 9;
constexpr int FontBar = 16;
constexpr int FontScaleSmall = 16;
// The ends of the scale in a pane with overlay fields at level 0 use this font, its marks
// FontScaleSmall; zoomed panes use FontScaleZoomed for both.
constexpr int FontScaleLevel0 = 19;
constexpr int FontScaleZoomed = 17;
constexpr int FontCursor = 16;
constexpr int FontParameters = 3;
// Drawn at each tick that does not fall on a numbered mark.
constexpr int ScaleTickIcon = 188;

// The bars and the scale keep clear of the pane's first 19 and last 5 rows.
constexpr int BandTop = 19;
// Row offsets are held to h - 6 at most, while the column fills end at bottomRight.y - 5.
constexpr int BandBottomMargin = 6;

// Used for the scale's end depths and numbered marks, each centred on the scale line at its
// depth's row.
constexpr int TextMiddleCentred = TextCentreX | TextMiddleAlign | TextTwoTone;     // 0x601
// Used for the zoom label, whose y is the bottom of the text.
constexpr int TextBottomTwoTone = TextBottomEdge | TextTwoTone;                   // 0x480
// Used for the single letters of the bars, drawn one below the other inside their coloured box.
constexpr int TextLetterInBox = TextAboveDescent | TextRoleColour;                // 0x804

// Label intervals in steps of 1, 2 and 5 with a finer tick interval each. ChartScaleStepFor takes
// the first row at or above the wanted interval: 3.2 gives {5, 1}.
constexpr ChartScaleStep ScaleSteps[] = {
    {0.1f, 0.02f}, {0.2f, 0.05f}, {0.5f, 0.1f},   {1, 0.2f},    {2, 0.5f},     {5, 1},
    {10, 2},       {20, 5},       {50, 10},       {100, 20},    {200, 50},     {500, 100},
    {1000, 200},   {2000, 500},   {5000, 1000},   {10000, 2000},
};

// Each coordinate is narrowed to int16_t, the width ClipRect holds.
ClipRect Rect(int left, int top, int right, int bottom)
{
    return ClipRect{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                    static_cast<int16_t>(bottom)};
}

// An unknown font number gives an ascent of 0, so pitches and boxes shrink instead of reading
// through a null font.
int Ascent(int font)
{
    const Font* f = FontByNumber(font);
    return f != nullptr ? f->ascent : 0;
}

}  // namespace

// The loop stops before the last row, so that row is returned both when it is the first to match
// and when none does: 0.05 gives {0.1, 0.02}, 25000 and a perLabel that is not a number give
// {10000, 2000}.
const ChartScaleStep& ChartScaleStepFor(float perLabel)
{
    for (size_t i = 0; i + 1 < std::size(ScaleSteps); ++i) {
        if (ScaleSteps[i].label >= perLabel) return ScaleSteps[i];
    }
    return ScaleSteps[std::size(ScaleSteps) - 1];
}

// The fraction is compared relative to the value itself: 2.5 gives 0.5 / 2.5 = 0.2 and "2.5",
// 100.5 gives about 0.005 and "101".
TextString ChartScaleDepthText(float v)
{
    // For 0 the quotient is not a number, the comparison is false and "0" is written; a negative
    // value divides a negative fraction by itself, so -2.5 still gives "-2.5".
    if (std::fmod(v, 1.0f) / v > 0.1f) return TextString::FromFloat(v, 1);
    return TextString::FromInt(RoundFloatToInt(v), false);
}

// The order matters: the chart slot and blink state are read first, the sensor values refreshed,
// the frame painted, and under automatic range the windows adjusted before any pane reads them.
// The layout's panes follow, then the diagnostics and the resize handle on top.
void SonarChartView::Paint()
{
    // A view without a surface paints nothing at all.
    if (!surface) return;
    Surface& s = *surface;
    EventGeneratorServer& generator = EventGeneratorServer::Instance();
    uint8_t blink = 0;
    {
        MutexGuard guard(generator.mutex);
        // Only the active chart view publishes its slot.
        if (active) generator.chartSlot = chartSlot;
        blink = generator.blinkState;
    }
    // Refreshes the zone limits that the zone alarm bar reads in this paint.
    UpdateSensorValues();
    PaintFrame(false);
    const int level = EffectiveLevel();
    // Moves the windows before the panes map depths, so every element of this paint uses the
    // adjusted windows.
    if (range.autoRange) AutoZoomRange(level);

    const int x = position.x;
    const int y = position.y;
    const int w = size.x;
    const int h = size.y;
    // A split layout's left pane is half - 4 pixels wide; the right pane takes what remains.
    const int half = w >> 1;
    const bool zoomBar = overlayOptions.flags[ChartFlagZoomBar];
    const bool zoneBar = overlayOptions.flags[ChartFlagZoneAlarmBar] || ZoneAdjust();
    const int channel = featureFlags.secondFrequency ? 1 : 0;
    const Point origin(static_cast<int16_t>(x + 3), static_cast<int16_t>(y + ChartRowLayout::PaneTop));
    // The pane spans from PaneTop to 3 rows above the view's bottom: h = 240 gives 220 rows, of
    // which H = 197 are chart rows.
    const int paneHeight = h - ChartRowLayout::PaneTop - 3;
    const Point full(static_cast<int16_t>(w - 6), static_cast<int16_t>(paneHeight));
    const Point left(static_cast<int16_t>(half - 4), static_cast<int16_t>(paneHeight));

    ChartPaneFlags flags;
    flags.channel = channel;
    // The right pane begins one pixel past the left pane's right edge and ends at bottomRight.x -
    // 2; the separator is drawn after it, just left of its frame, along its full height.
    auto paintRight = [&](int rightLevel, const ChartPaneFlags& rightFlags) {
        const int rightX = origin.x + left.x + 1;
        const int rightWidth = bottomRight.x - 2 - rightX;
        PaintPane(Point(static_cast<int16_t>(rightX), origin.y), Point(static_cast<int16_t>(rightWidth), left.y),
                  rightLevel, rightFlags);
        s.SetColour(ColourRoleForeground, ColourPaneLine);
        s.DrawVerticalLine(rightX - 1, origin.y, origin.y + left.y);
    };
    switch (viewKey.id) {
    // Every flag but the channel stays false: no A-scope, bars, zoom label or overlays.
    case ChartViewPlain: PaintPane(origin, full, level, flags); break;
    // The left pane shows the effective level from image 0 with overlays; the right pane shows
    // level 0 from image 1, so its zoom bar marks the zoomed windows within the full band.
    case ChartViewSplitZoom: {
        flags.allOverlayFields = true;
        flags.zoomLabel = true;
        PaintPane(origin, left, level, flags);
        ChartPaneFlags right;
        right.aScope = true;
        right.zoomBar = zoomBar;
        right.zoneAlarmBar = zoneBar;
        right.zoomLabel = true;
        right.channel = channel;
        right.image = 1;
        paintRight(0, right);
        break;
    }
    // Both panes draw the same level, channel 1 on the left from image 0 and channel 0 on the
    // right from image 1; only the left pane has the full overlay list.
    case ChartViewDualChannel: {
        flags.aScope = true;
        flags.allOverlayFields = true;
        flags.zoomLabel = true;
        flags.channel = 1;
        flags.overlayDepth = true;
        PaintPane(origin, left, level, flags);
        ChartPaneFlags right;
        right.aScope = true;
        right.zoomBar = zoomBar;
        right.zoneAlarmBar = zoneBar;
        right.channel = 0;
        right.image = 1;
        right.overlayDepth = true;
        paintRight(level, right);
        break;
    }
    // Ids 1000, 1001 and any other id share the one-pane layout with every element.
    default:
        flags.aScope = true;
        flags.allOverlayFields = true;
        flags.zoomBar = zoomBar;
        flags.zoneAlarmBar = zoneBar;
        flags.zoomLabel = true;
        PaintPane(origin, full, level, flags);
        break;
    }
    // A diagnostic snapshot, read without the engine's mutex.
    if (SonarEngine::State().debug.flags[SonarDebugShowParameters]) DrawParameterList();
    // Drawn last, over the panes, blinking with the generator's state read above.
    DrawResizeHandle(active != 0, blink != 0, position, size, s);
}

// Narrow panes drop elements in order: under 150 pixels the zone bar goes when a zoom bar is also
// asked for, under 126 the zoom bar, under 106 the A-scope. The bars are laid from the right edge
// inward, then the scale and A-scope are placed, the chart copied, and the labels and overlays
// drawn over it.
void SonarChartView::PaintPane(Point origin, Point paneSize, int level, const ChartPaneFlags& flags)
{
    Surface& s = *surface;
    const int ox = origin.x;
    const int oy = origin.y;
    const int sw = paneSize.x;
    const int sh = paneSize.y;
    s.SetColour(ColourRoleBackground, ColourFrame);
    s.DrawFramedBox(ox, oy, ox + sw - 1, oy + sh - 1, BoxStyleSunkenFrame);
    // Fills a strip of pane rows 2 to 12 inside the frame.
    s.DrawFramedBox(ox + 2, oy + 2, ox + sw - 3, oy + 12, BoxStyleBackground);
    s.SetColour(ColourRoleForeground, ColourPaneLine);
    // The line runs one pixel above the pane, from one pixel left of it to one past its right
    // edge.
    s.DrawHorizontalLine(ox - 1, oy - 1, ox + sw);
    s.SetColour(ColourRoleBackground, ColourBackground);

    // The inner right edge; each bar returns its left edge - 1, so the next element starts left of
    // it.
    int right = ox + sw - 3;
    bool zoneBar = flags.zoneAlarmBar;
    bool zoomBar = flags.zoomBar;
    bool aScope = flags.aScope;
    if (sw < 150 && zoomBar) zoneBar = false;
    if (sw < 126) zoomBar = false;
    if (sw < 106) aScope = false;
    if (zoneBar) right = DrawZoneAlarmBar(right, level);
    if (zoomBar) right = DrawZoomBar(right, level);
    // The separator is drawn at the current right edge, which then moves one pixel left.
    if (zoneBar || zoomBar) {
        s.SetColour(ColourRoleForeground, ColourBarSeparator);
        s.DrawVerticalLine(right, oy + 2, oy + sh - 3);
        --right;
    }

    int fontA = FontScaleSmall;
    int fontB = FontScaleSmall;
    if (flags.allOverlayFields || flags.overlayDepth) {
        fontA = level == 0 ? FontScaleLevel0 : FontScaleZoomed;
        fontB = level == 0 ? FontScaleSmall : FontScaleZoomed;
    }
    // The scale is as wide as the wider of the bottom depth's whole number in fontA and "0.0" in
    // fontB; sx, its line, is centred on that width 2 pixels left of right. A width of 21 gives sx
    // = right - 12.
    const int scaleWidth = std::max(TextWidth(fontA, TextString::FromInt(RoundFloatToInt(bottomDepth), false)),
                                    TextWidth(fontB, TextString::FromCString("0.0")));
    int sx = right - (scaleWidth - 1) / 2 - 2;
    int aWidth = 28;
    int minimumBar = 7;
    // The A-scope doubles to 56 pixels with a 14-pixel minimum bar when the range has a ping speed
    // and the pane is wider than 213 pixels.
    if (range.pingSpeed > 0.0f && sw > 213) {
        aWidth = 56;
        minimumBar = 14;
    }
    if (aScope) {
        // The scale moves left only if the A-scope would not fit, then the A-scope takes all the
        // room from sx + 2 to right. With right 300 and sx 288, sx becomes 270 and the width stays
        // 28; with sx 260 the width grows to 38.
        if (sx > right - aWidth - 2) sx = right - aWidth - 2;
        aWidth = right - sx - 2;
    }

    if (registered) {
        // The image starts 10 rows above the window, so a window fewer than 10 rows into its level
        // gives a negative first row.
        const int firstRow = ChartRowLayout::ImageFirstRow(RowOffset(level));
        int areaTop = oy + ChartRowLayout::PaneFrame;
        int areaHeight = sh - 2 * ChartRowLayout::PaneFrame;
        // An offset of 4 gives a first row of -6: the copy area moves down 6 rows and is 6 rows
        // shorter, which keeps the window's first row at WindowTop when the image begins at the
        // level's first row.
        if (firstRow < 0) {
            areaTop -= firstRow;
            areaHeight += firstRow;
        }
        // The chart runs from ox + 2 to sx - 2, up to the scale line.
        SonarDrawChart(s, Point(static_cast<int16_t>(ox + 2), static_cast<int16_t>(areaTop)),
                       Point(static_cast<int16_t>(sx - ox - 3), static_cast<int16_t>(areaHeight)), Point(0, 0), 0,
                       chartImages[flags.image]);
        if (aScope) {
            DrawAScope(sx + 2, aWidth, minimumBar, level, flags.channel);
        } else {
            // Without an A-scope the column right of the scale is blanked.
            s.SetColour(ColourRoleBackground, ColourBlank);
            s.DrawFramedBox(sx + 1, oy + 2, ox + sw - 3, oy + sh - 3, BoxStyleBackground);
            s.SetColour(ColourRoleBackground, ColourBackground);
        }
        DrawDepthScale(sx, level, fontA, fontB);
        // The cursor is left out while zone adjust is set, and crosses the pane's whole inner
        // width.
        if (zoomState.cursorShown && !ZoneAdjust()) DrawDepthCursor(ox + 2, sw - 4, level, FontCursor);
    } else {
        s.SetColour(ColourRoleBackground, ColourBlank);
        s.DrawFramedBox(ox, oy, ox + sw - 3, oy + sh - 3, BoxStyleBackground);
        s.SetColour(ColourRoleBackground, ColourBackground);
    }

    s.SetColour(ColourRoleTextOutline, ColourBlank);
    s.SetFont(FontLabel);
    // Level 1 is labelled "2X", level 2 "4X"; the trailing space follows the view's width, not the
    // pane's.
    if (flags.zoomLabel && level > 0) {
        TextString label = TextString::FromInt(1 << level, false);
        label.Append(TextString::FromCString(size.x >= NarrowPaneWidth ? "X " : "X"));
        s.DrawText(ox + 6, oy + sh - 6, label, TextBottomTwoTone, 0);
    }
    if (flags.allOverlayFields || flags.overlayDepth) {
        OverlayDataList depthOnly;
        // With only the depth asked for, the first depth entry alone is copied into a local list;
        // a list with no depth entry draws an empty one.
        if (!flags.allOverlayFields) {
            for (int i = 0; i < overlayList.Count(); ++i) {
                if (overlayList.At(i).field != OverlayFieldDepth) continue;
                depthOnly.Append(overlayList.At(i));
                break;
            }
        }
        uint8_t monitorChannel = 0;
        {
            SensorMonitor& monitor = Monitor();
            MutexGuard guard(monitor.mutex);
            monitorChannel = monitor.channelFlag;
        }
        // The second depth is marked only on a depth-only pane whose channel matches the monitor's
        // channel flag.
        overlayPainter.secondDepth = flags.overlayDepth && flags.channel == monitorChannel ? 1 : 0;
        overlayPainter.x = static_cast<int16_t>(ox + 6);
        overlayPainter.y = static_cast<int16_t>(oy + 6);
        DrawOverlayDataList(flags.allOverlayFields ? overlayList : depthOnly, overlayPainter);
    }
}

// The column is digit + 11 pixels wide, filled across the band, with the zone drawn between the
// rows of the upper and lower limits and the alarm text written down it one letter per line.
int SonarChartView::DrawZoneAlarmBar(int right, int level)
{
    if (!registered) return right;
    Surface& s = *surface;
    const int y = position.y;
    const int h = size.y;
    const int bottom = bottomRight.y;
    const int digit = TextWidth(FontBar, TextString::FromCString("0"));
    const int pitch = Ascent(FontBar) + 2;
    const int left = right - digit - 10;
    const ChartDepthMapping mapping = Mapping(level);
    // Limits a window or more off either edge paint the same wherever they are; held there, both
    // ends of the bar keep their rows even for limits whose rows would pass the mapping's limit.
    // (No std::clamp: a window of no size or not a number must not trip its precondition.)
    const float above = mapping.windowTop - mapping.windowSpan;
    // A window top of 10 and span of 20 hold the limits to -10..50.
    const float below = mapping.windowTop + 2.0f * mapping.windowSpan;
    const auto held = [&](float depth) { return std::min(std::max(depth, above), below); };
    const float upper = held(zoneUpper);
    int u = mapping.Y(upper);
    // The lower end is taken as rows of the zone's span from the unheld upper row, before either
    // end is held to the band.
    int v = u + mapping.Rows(held(zoneLower) - upper);
    u = std::max(u, BandTop);
    v = std::min(v, h - BandBottomMargin);
    s.SetColour(ColourRoleBackground, ColourBackground);
    s.DrawFramedBox(left, y + BandTop, right, bottom - 5, BoxStyleBackground);
    // No box and no text once the zone has 2 rows or fewer left inside the band.
    if (v - u > 2) {
        s.SetColour(ColourRoleBackground, ColourZone);
        s.DrawFramedBox(left + 1, y + u, right, y + v, BoxStyleRaisedThin);
        s.SetFont(FontBar);
        s.SetColour(ColourRoleTextOutline, ColourZone);
        const TextString text = ChartViewTexts[ChartTextAlarm].String(language);
        const int n = text.Length();
        int start = y + v + 4;
        int letterFlags = TextAboveDescent;
        // The letters go inside the box when it is at least n x pitch + 5 rows tall, else above it
        // when that still clears BandTop, else below it. With pitch 10 and five letters the box
        // needs 55 rows, and above needs u of at least 73.
        if (y + u + 4 + n * pitch + 1 <= y + v) {
            start = y + u + 4;
            letterFlags = TextLetterInBox;
        } else if (u - n * pitch - 4 >= BandTop) {
            start = y + u - n * pitch - 1;
        }
        for (int i = 0; i < n; ++i)
            s.DrawText(left + 6, start + i * pitch, TextString::FromCell(*text.CellAt(i)), letterFlags, 0);
        s.SetColour(ColourRoleBackground, ColourBackground);
    }
    return left - 1;
}

// Draws nothing without a zoom level to show. The clip is narrowed to the band so boxes of windows
// far off the pane are cut there, and is set back to the whole view before returning.
int SonarChartView::DrawZoomBar(int right, int level)
{
    if (!registered || maximumZoomLevel <= 0) return right;
    Surface& s = *surface;
    const int x = position.x;
    const int y = position.y;
    const int h = size.y;
    const int bottom = bottomRight.y;
    s.SetClip(Rect(x, y + 20, bottomRight.x, bottom - 6));
    const int digit = TextWidth(FontBar, TextString::FromCString("0"));
    const int pitch = Ascent(FontBar) + 2;
    const int left = right - digit - 10;
    s.SetFont(FontBar);
    s.SetColour(ColourRoleBackground, ColourBackground);
    s.DrawFramedBox(left, y + BandTop, right, bottom - 5, BoxStyleBackground);

    // The boxes are the windows of levels 1 and 2, seen on the pane's own level.
    const ChartDepthMapping mapping = Mapping(level);
    const ChartDepthMapping window1 = Mapping(1);
    const ChartDepthMapping window2 = Mapping(2);
    // Each window's box is its level's window mapped through the pane's own level, its top by Y
    // and its height by Rows of its span.
    const int a1 = mapping.Y(window1.windowTop);
    const int b1 = a1 + mapping.Rows(window1.windowSpan);
    int a2 = mapping.Y(window2.windowTop);
    int b2 = a2 + mapping.Rows(window2.windowSpan);
    // A level-2 box that would reach past the level-1 box's bottom is moved up by the excess,
    // keeping its height.
    if (b2 > b1) {
        a2 -= b2 - b1;
        b2 = b1;
    }
    // Labels sit at the box tops when the tops are far enough apart for two letters and 5 rows,
    // otherwise at the box bottoms.
    const bool labelsAtTop = a2 - a1 >= 2 * pitch + 5;
    const TextString two = TextString::FromChar('2');
    const TextString four = TextString::FromChar('4');
    const TextString times = TextString::FromChar('X');
    auto label = [&](const TextString& digitText, int boxTop, int boxBottom) {
        const int labelY = labelsAtTop ? y + boxTop + 4 : y + boxBottom - 2 * pitch - 1;
        s.DrawText(left + 6, labelY, digitText, TextLetterInBox, 0);
        s.DrawText(left + 6, labelY + pitch, times, TextLetterInBox, 0);
    };
    s.SetColour(ColourRoleBackground, ColourZoomBox);
    s.DrawFramedBox(left + 1, y + std::max(a1, BandTop), right, y + std::min(b1, h - BandBottomMargin),
                    BoxStyleRaisedThin);
    label(two, a1, b1);
    // The 4X box is drawn only when level 2 can be reached.
    if (maximumZoomLevel > 1) {
        s.SetColour(ColourRoleForeground, ColourZoomOutline);
        s.DrawFramedBox(left + 3, y + std::max(a2, BandTop), right - 2, y + std::min(b2, h - BandBottomMargin),
                        BoxStyleOutlineFilled);
        label(four, a2, b2);
    }
    s.SetColour(ColourRoleBackground, ColourBackground);
    s.SetClip(Rect(position.x, position.y, bottomRight.x, bottomRight.y));
    return left - 1;
}

// Marks are spaced for a label about every 39 rows: a span of 50 over 195 rows asks for 10 per
// label and takes {10, 2}. halfRow, the depth of half a row (about 0.128 here), decides whether a
// tick lies on a label.
void SonarChartView::DrawDepthScale(int sx, int level, int fontA, int fontB)
{
    if (!registered) return;
    Surface& s = *surface;
    const int x = position.x;
    const int y = position.y;
    const int h = size.y;
    const int bottom = bottomRight.y;
    const ChartDepthMapping mapping = Mapping(level);
    const float zs = mapping.windowSpan;
    const float zt = mapping.windowTop;
    const float rows = static_cast<float>(chartRows);
    const float perLabel = zs / (rows / 39.0f);
    const ChartScaleStep* step = &ChartScaleStepFor(perLabel);
    const float halfRow = zs / rows * 0.5f;

    s.SetClip(Rect(x, y + BandTop, bottomRight.x, bottom - 5));
    s.SetFont(fontA);
    const int yt = mapping.Y(topDepth);
    const int yb = mapping.Y(bottomDepth);
    const int g = Ascent(fontA);
    s.SetColour(ColourRoleForeground, ColourScaleEdge);
    // A three-pixel edge column under the scale line across the band, then the scale line between
    // the end labels, kept half an ascent clear of them.
    for (int line = sx - 1; line <= sx + 1; ++line) s.DrawVerticalLine(line, y + BandTop, bottom - 5);
    s.SetColour(ColourRoleForeground, ColourScaleLine);
    s.DrawVerticalLine(sx, y + std::max(yt + g / 2, BandTop), y + std::min(yb - g / 2, h - BandBottomMargin));
    s.SetColour(ColourRoleTextOutline, ColourBlank);
    s.DrawText(sx, y + yt, ChartScaleDepthText(topDepth), TextMiddleCentred, 0);
    s.DrawText(sx, y + yb, ChartScaleDepthText(bottomDepth), TextMiddleCentred, 0);

    const float tick = step->tick;
    const float labelStep = step->label;
    // Marks stop about a tick above the bottom depth, so none crowds the bottom label.
    const float last = bottomDepth + halfRow - tick;
    // Rounded as a float: a window top far off the int range must not overflow here.
    float v = (std::round(zt / tick) - 1.0f) * tick + 0.0001f;
    for (int n = 0; v < topDepth + tick && n < ChartScaleStepLimit; ++n) v += tick;
    // Each loop stops at the view's height, at last, or at the step limit, whichever comes first.
    for (int n = 0; mapping.Y(v) < h && v <= last && n < ChartScaleStepLimit; ++n) {
        const float nearest = std::round(v / labelStep) * labelStep;
        // Ticks within half a row of a numbered mark are skipped, leaving that row to the label.
        if (std::fabs(v - nearest) > halfRow) s.DrawIcon(sx, y + mapping.Y(v), ScaleTickIcon, true, false);
        v += tick;
    }

    s.SetFont(fontB);
    const int ascentB = Ascent(fontB);
    const int16_t decimals = labelStep < 1.0f ? 1 : 0;
    v = (std::round(zt / labelStep) - 1.0f) * labelStep + 0.0001f;
    for (int n = 0; v < topDepth + tick && n < ChartScaleStepLimit; ++n) v += labelStep;
    // Labels may start up to one ascent below the view's height, so one cut by the clip still
    // shows its upper part.
    for (int n = 0; mapping.Y(v) < h + ascentB && v <= last && n < ChartScaleStepLimit; ++n) {
        s.DrawText(sx, y + mapping.Y(v), TextString::FromFloat(v, decimals), TextMiddleCentred, 0);
        v += labelStep;
    }
    s.SetClip(Rect(position.x, position.y, bottomRight.x, bottomRight.y));
}

// The ping holds samples at the finest level's resolution, so a row at level L takes every
// 2^(maxLevel - L)th sample: with maxLevel 2, level 0 reads every fourth. Drawing starts at the
// window's first row or BandTop, whichever is lower on the pane, with the sample of that row.
void SonarChartView::DrawAScope(int left, int width, int minimumBar, int level, int channel)
{
    if (!registered) return;
    Surface& s = *surface;
    const int y = position.y;
    const int h = size.y;
    const int shift = std::max(maximumZoomLevel - level, 0);
    const int offset = RowOffset(level);
    const int top = std::max(ChartRowLayout::WindowTop - offset, BandTop);
    PingRecord ping;
    {
        SensorMonitor& monitor = Monitor();
        MutexGuard guard(monitor.mutex);
        ping = monitor.pings[std::clamp(channel, 0, SensorMonitorChannelCount - 1)];
    }
    // A ping taken on another range, rounded to whole units, is not drawn, since its samples would
    // not match the chart's rows.
    const bool sameRange = RoundFloatToInt(ping.rangeStart) == RoundFloatToInt(range.rangeStart) &&
                           RoundFloatToInt(ping.rangeEnd) == RoundFloatToInt(range.rangeEnd);
    const uint8_t* samples = ping.samples.Get();
    s.SetColour(ColourRoleBackground, ColourFrame);
    if (chartRunning && sameRange && samples != nullptr) {
        s.SetColour(ColourRoleForeground, ColourAScopeBar);
        const int threshold = ping.chartThreshold;
        // An offset of 100 puts top at BandTop (19), so the first index is 90 << shift, the sample
        // of the first shown row.
        int index = (offset + top - ChartRowLayout::WindowTop) << shift;
        for (int row = top; row <= h - BandBottomMargin && index < ping.sampleCount; ++row, index += 1 << shift) {
            const int value = samples[index];
            int end = left;
            // At a threshold of 255 only the full value reaches it, and its bar is the minimum.
            if (value >= threshold)
                end = threshold == 255 ? left + minimumBar
                                       : left + minimumBar + (value - threshold) * (width - minimumBar) / (255 - threshold);
            s.DrawBarRow(left, y + row, end, left + width);
        }
    } else {
        s.DrawFramedBox(left, y + top, left + width, y + h - 5, BoxStyleBackground);
    }
    s.SetColour(ColourRoleBackground, ColourBackground);
}

// The cursor's row and depth belong to the effective level. On a pane drawn at another level, such
// as 1003's right pane at 0, the row goes through the level's full image: cursor 50, offset 100 at
// level 1 and offset 0 at level 0 give (150 >> 1) - 0 = 75.
void SonarChartView::DrawDepthCursor(int left, int width, int paneLevel, int font)
{
    Surface& s = *surface;
    const int y = position.y;
    const int cursor = CursorRow();
    const int level = EffectiveLevel();
    const ChartDepthMapping mapping = Mapping(level);
    // The depth runs from zt at row 0 to zt + zs at row H - 1: H 200, zs 20, zt 10 and cursor 50
    // give about 15.03.
    const float value =
        static_cast<float>(cursor) * mapping.windowSpan / static_cast<float>(std::max(chartRows - 1, 1)) +
        mapping.windowTop;
    int row = cursor;
    if (paneLevel < level)
        row = ((cursor + RowOffset(level)) >> (level - paneLevel)) - RowOffset(paneLevel);
    else if (paneLevel > level)
        row = ((cursor + RowOffset(level)) << (paneLevel - level)) - RowOffset(paneLevel);
    const int lineY = y + row + ChartRowLayout::WindowTop;
    const TextString text = TextString::FromNumberFitted(value, 4, 2);
    s.SetColour(ColourRoleForeground, ColourCursor);
    s.SetColour(ColourRoleBackground, ColourBackground);
    // The cursor line is two rows thick, at the cursor row and the one below.
    s.DrawHorizontalLine(left, lineY, left + width - 1);
    s.DrawHorizontalLine(left, lineY + 1, left + width - 1);
    s.SetFont(font);
    const int g = Ascent(font);
    const int boxRight = left + width - 1;
    // The value's box is right-aligned to the pane's inner edge, 7 pixels wider than the text and
    // centred on the line.
    const int boxLeft = boxRight - TextWidth(font, text) - 7;
    const int boxTop = lineY - g / 2 - 4;
    s.DrawFramedBox(boxLeft, boxTop, boxRight, boxTop + g + 8, BoxStyleRaised);
    s.DrawText(boxLeft + 4, boxTop + 4, text, TextAboveDescent, 0);
}

// Draws the engine's tuning and tracker values for the current channel, clamped to the channel
// range, at fixed surface coordinates that do not follow the view's position.
void SonarChartView::DrawParameterList()
{
    Surface& s = *surface;
    const SonarEngineState& engine = SonarEngine::State();
    const int channel = std::clamp<int>(engine.currentChannel, 0, SonarChannelCount - 1);
    const ChannelTuning& tuning = engine.tuning[channel];
    const BottomTracker& tracker = engine.bottomTracker;
    struct Line {
        const char* label;
        TextString value;
        int x;
        int y;
    };
    const Line lines[] = {
        {"BLen = ", TextString::FromShort(tuning.BLen, false), 10, 70},
        {"RcvInt = ", TextString::FromShort(tuning.RcvInt, false), 10, 80},
        {"CCor = ", TextString::FromShort(tuning.CCor, false), 10, 90},
        {"ChartDisc = ", TextString::FromInt(tuning.ChartDisc, false), 10, 100},
        {"NoiseDisc = ", TextString::FromInt(tuning.NoiseDisc, false), 10, 110},
        {"ChartLine = ", TextString::FromShort(tuning.ChartLine, false), 10, 120},
        {"DigLine = ", TextString::FromShort(tracker.CurrentThreshold(), false), 10, 130},
        {"NoiseCount = ", TextString::FromInt(tracker.NoiseCount(), false), 10, 140},
        {"CurrentNoiseCount = ", TextString::FromInt(tracker.NoiseHitCount(), false), 10, 150},
        {"NoiseAverage = ", TextString::FromInt(engine.noiseAverage[channel].Average(), false), 10, 160},
        {"RS = ", TextString::FromShort(tuning.RS, false), 10, 170},
        {"SB = ", TextString::FromShort(engine.sensitivity.automaticOffset, false), 10, 180},
        {"POS = ", TextString::FromShort(tuning.POS, false), 60, 170},
        {"TV = ", TextString::FromInt(engine.palette.Energy(), false), 60, 180},
        {"DigitalLL = ", TextString::FromFloat(tuning.DigitalLL, 2), 10, 190},
        {"LastValidDepth = ", TextString::FromFloat(tracker.CurrentDepth(), 2), 10, 200},
        {"OldSurfaceDepth = ", TextString::FromFloat(tracker.CurrentSurface(), 2), 10, 210},
        {"MaxNoiseValue = ", TextString::FromShort(engine.maxNoiseValue[channel], false), 10, 220},
        {"NoiseWindowLength = ", TextString::FromShort(tuning.NoiseWindowLength, false), 10, 230},
    };
    s.SetFont(FontParameters);
    for (const Line& line : lines) {
        TextString text = TextString::FromCString(line.label);
        text.Append(line.value);
        s.DrawText(line.x, line.y, text, TextTwoTone, 0);
    }
}
