// Thumb geometry and drawing of the scroll bar.
//
// The window is counted from the range's start, so a range need not begin at 0. The thumb's
// share is computed in 64 bits so a range of any int size cannot overflow the product with the
// track length.
#include "ui/ScrollBar.h"

#include <algorithm>
#include <initializer_list>

#include "graphics/BuiltinBitmaps.h"
#include "graphics/DrawingConstants.h"

namespace {

// Each arrow button is this long along the bar; the track lies between them.
constexpr int ButtonLength = 15;
// The track is the bar's length less both buttons and one pixel.
constexpr int TrackInset = 2 * ButtonLength + 1;

}  // namespace

// UpdateThumb runs here so a new bar has thumb fields that match its size and the default range
// 0..100, window 0..0 and minThumb 8.
ScrollBar::ScrollBar(Point position, Point size, const SurfaceRef& surface, bool vertical)
    : Control(position, size, surface), vertical(vertical ? 1 : 0)
{
    UpdateThumb();
}

namespace {

// For a vertical bar, the left edge is owner.right - (EdgeBarThickness + 1). For example, an owner
// whose right is 200 gives x 184, so the bar's 15 columns end one pixel inside the owner.
Point EdgeBarPosition(const Control& owner, bool vertical)
{
    const int edge = EdgeBarThickness + 1;
    return vertical ? Point(static_cast<int16_t>(owner.right - edge), static_cast<int16_t>(owner.y + EdgeBarInset))
                    : Point(static_cast<int16_t>(owner.x + EdgeBarInset), static_cast<int16_t>(owner.bottom - edge));
}

Point EdgeBarSize(const Control& owner, bool vertical)
{
    return vertical ? Point(EdgeBarThickness, static_cast<int16_t>(owner.height - 2 * EdgeBarInset))
                    : Point(static_cast<int16_t>(owner.width - 2 * EdgeBarInset), EdgeBarThickness);
}

}  // namespace

ScrollBar::ScrollBar(const Control& owner, bool vertical)
    : ScrollBar(EdgeBarPosition(owner, vertical), EdgeBarSize(owner, vertical), owner.surface, vertical)
{
}

// Recompute this after any change to size, range, window or minThumb, because Draw only reads the
// cached thumbStart and thumbEnd.
void ScrollBar::UpdateThumb()
{
    thumbDisabled = 0;
    // A vertical bar 100 pixels high has a track of 100 - 31 = 69 pixels.
    const int track = (vertical != 0 ? height : width) - TrackInset;
    if (minThumb >= track) {
        thumbStart = 0;
        thumbEnd = 0;
        thumbDisabled = 1;
        return;
    }
    int start = 0;
    int end = 0;
    // An empty range (rangeMin == rangeMax) leaves start and end at 0, and the growth step below
    // then turns the thumb into minThumb pixels at the top of the track.
    if (rangeMin < rangeMax) {
        // Example: range 0..99 gives n 100. A window of 20..39 on a 69-pixel track gives start
        // 69*20/100 = 13 and end 69*40/100 = 27. That is 14 pixels, which is at least minThumb 8,
        // so it is kept.
        const int64_t n = static_cast<int64_t>(rangeMax) - rangeMin + 1;
        const int64_t first = static_cast<int64_t>(visibleFirst) - rangeMin;
        const int64_t last = static_cast<int64_t>(visibleLast) - rangeMin;
        // SetRange does not recut the window, so first and last can lie past the range. The clamps
        // keep start in 0..track and end in start..track.
        start = static_cast<int>(std::clamp<int64_t>(track * first / n, 0, track));
        end = static_cast<int>(std::clamp<int64_t>(track * (last + 1) / n, start, track));
    }
    // Example: start 30, end 33 and minThumb 8 give missing 5. End moves to 35 and start to 27, so
    // the odd pixel goes to the start.
    if (end - start < minThumb) {
        // minThumb is shorter than the track, so the grown thumb always fits once shifted.
        const int missing = minThumb - (end - start);
        end += missing / 2;
        start -= (missing + 1) / 2;
        if (start < 0) {
            end -= start;
            start = 0;
        }
        // After the first shift, end - start equals minThumb, which is below track. This second
        // shift therefore cannot push start below 0.
        if (end > track) {
            start -= end - track;
            end = track;
        }
    }
    thumbStart = static_cast<int16_t>(start);
    thumbEnd = static_cast<int16_t>(end);
}

void ScrollBar::SetRange(int a, int b)
{
    // The window is left as it is, so it may now lie outside the new range.
    rangeMin = std::min(a, b);
    rangeMax = std::max(a, b);
    UpdateThumb();
}

void ScrollBar::SetVisibleRange(int first, int last)
{
    // last is cut to rangeMax, but first is only raised to rangeMin. A first above rangeMax is
    // kept, and visibleLast is raised to it.
    visibleFirst = std::max(first, rangeMin);
    visibleLast = std::max(std::min(last, rangeMax), visibleFirst);
    UpdateThumb();
}

void ScrollBar::SetMinThumb(int n)
{
    minThumb = static_cast<int16_t>(std::clamp(n, 1, static_cast<int>(INT16_MAX)));
    UpdateThumb();
}

// Both setters call UpdateThumb, so the thumb is recomputed twice. visible is cleared only after
// both calls.
void ScrollBar::Empty()
{
    SetRange(0, 0);
    SetVisibleRange(0, 0);
    visible = 0;
}

void ScrollBar::Layout(int left, int top, int newWidth, int newHeight, int rangeA, int rangeB, int first, int last)
{
    // Place comes first so that UpdateThumb measures the track from the new size.
    Place(left, top, newWidth, newHeight);
    rangeMin = std::min(rangeA, rangeB);
    rangeMax = std::max(rangeA, rangeB);
    visibleFirst = std::max(first, rangeMin);
    visibleLast = std::max(std::min(last, rangeMax), visibleFirst);
    UpdateThumb();
}

void ScrollBar::Draw(bool)
{
    Surface* s = surface.Get();
    // A disabled thumb hides the whole bar, including its buttons.
    if (visible == 0 || thumbDisabled != 0 || s == nullptr) return;
    const int thumbStyle = thumbHighlight != 0 ? BoxStyleRaisedThinFillAlternate : BoxStyleRaisedThin;
    s->SetPattern(IconFillPatternA);
    if (vertical != 0) {
        const int trackTop = y + ButtonLength;
        // The track is drawn first and the thumb over it. Thumb offsets count from trackTop, which
        // is the pixel below the top button.
        s->DrawFramedBox(x, trackTop, right, bottom - ButtonLength, BoxStylePattern);
        s->DrawFramedBox(x, trackTop + thumbStart, right, trackTop + thumbEnd, thumbStyle);
        s->DrawFramedBox(x, y, right, y + ButtonLength - 1, BoxStyleRaisedThin);
        s->DrawFramedBox(x, bottom - (ButtonLength - 1), right, bottom, BoxStyleRaisedThin);
        s->DrawIcon(x + width / 2 - 4, y + 5, IconArrowUp, false, false);
        s->DrawIcon(x + width / 2 - 4, bottom - 9, IconArrowDown, false, false);
    } else {
        const int trackLeft = x + ButtonLength;
        s->DrawFramedBox(trackLeft, y, right - ButtonLength, bottom, BoxStylePattern);
        s->DrawFramedBox(trackLeft + thumbStart, y, trackLeft + thumbEnd, bottom, thumbStyle);
        s->DrawFramedBox(x, y, x + ButtonLength - 1, bottom, BoxStyleRaisedThin);
        s->DrawFramedBox(right - (ButtonLength - 1), y, right, bottom, BoxStyleRaisedThin);
        s->DrawIcon(x + 5, y + height / 2 - 4, IconArrowLeft, false, false);
        s->DrawIcon(right - 9, y + height / 2 - 4, IconArrowRight, false, false);
    }
}

void DrawEdgeBars(Surface& s, ScrollBar& vertical, ScrollBar& horizontal)
{
    // Each bar is clipped to its own rectangle, so it cannot spill over the other bar.
    for (ScrollBar* bar : {&vertical, &horizontal}) {
        if (bar->visible == 0) continue;
        s.SetClip(ToClipRect(bar->x, bar->y, bar->right, bar->bottom));
        bar->Draw(false);
    }
    if (vertical.visible == 0 || horizontal.visible == 0) return;
    // The corner square takes the vertical bar's columns and the horizontal bar's rows.
    s.SetClip(ToClipRect(vertical.x, horizontal.y, vertical.right, horizontal.bottom));
    s.DrawFramedBox(vertical.x, horizontal.y, vertical.right, horizontal.bottom, BoxStyleBackground);
}
