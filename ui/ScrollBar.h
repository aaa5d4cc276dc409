// ScrollBar: a track with a thumb between two arrow buttons, showing which window of a range of
// rows or pixels is on view.
//
// The owner (a list box, a scroll view, a multi-column list) sets the range and the visible window
// and draws the bar; the bar takes no keys and no focus. The track is the bar's length less the
// two 15-pixel buttons and one pixel; the thumb spans the visible window's share of it, grown to
// minThumb pixels when shorter. When even the shortest thumb does not fit (a bar shorter than
// about 31 + minThumb pixels) thumbDisabled is set and the bar draws nothing. A window that lies
// partly outside the range (the range shrank after the window was set) is cut to the track.
// Drawing runs on the task that holds the screen Mutex.
#pragma once

#include <cstdint>

#include "ui/Control.h"

constexpr int EdgeBarThickness = 15;
constexpr int EdgeBarInset = 2;
// The width (or height) an edge bar takes from its owner's content, with the gaps on both sides.
constexpr int EdgeBarRoom = EdgeBarThickness + 2 * EdgeBarInset;

class ScrollBar : public Control {
public:
    // Range 0..100, window 0..0, minThumb 8.
    ScrollBar(Point position, Point size, const SurfaceRef& surface, bool vertical);
    // The bar along owner's right edge (vertical) or bottom edge, EdgeBarThickness thick, one
    // pixel in from that edge and EdgeBarInset in from the two ends, on owner's surface: where
    // the lists, tables and scroll views keep theirs until they lay them out.
    ScrollBar(const Control& owner, bool vertical);

    void Draw(bool active) override;

    // Recomputes thumbStart, thumbEnd and thumbDisabled from the size, range, window and minThumb.
    void UpdateThumb();
    // The limits in either order.
    void SetRange(int a, int b);
    // The window is cut to the range; last is at least first.
    void SetVisibleRange(int first, int last);
    // At least 1.
    void SetMinThumb(int n);
    // No range, no window, and not shown: a bar with nothing to scroll.
    void Empty();
    // Place, SetRange(rangeA, rangeB) and SetVisibleRange(first, last) at once, the thumb
    // computed only for the result. visible is left as it is.
    void Layout(int left, int top, int newWidth, int newHeight, int rangeA, int rangeB, int first, int last);

    uint8_t vertical = 0;
    uint8_t thumbHighlight = 0;
    int rangeMin = 0;
    int rangeMax = 100;
    int visibleFirst = 0;
    int visibleLast = 0;
    int16_t minThumb = 8;
    uint8_t thumbDisabled = 0;
    // Pixels from the track start.
    int16_t thumbStart = 0;
    int16_t thumbEnd = 0;
};

// Draws each shown bar clipped to itself and, when both are shown, the square between their ends
// in the background style. Runs on the task that holds the screen Mutex.
void DrawEdgeBars(Surface& s, ScrollBar& vertical, ScrollBar& horizontal);
