// The scroll bar: the thumb's place and length along the track for each range and window, the
// setters' ordering and cutting, and what a drawn bar covers.
#include "ui/ScrollBar.h"

#include <algorithm>
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/graphics/Pgm.h"
#include "tests/ui/ScreenHarness.h"

namespace {

// Gathers the three thumb fields so that one EXPECT_EQ compares a whole thumb against a table
// entry, through the defaulted operator==.
struct Thumb {
    int start;
    int end;
    int disabled;
    bool operator==(const Thumb&) const = default;
};

// Prints a thumb as "start..end" and adds " disabled" only when thumbDisabled is nonzero, so a
// failed case reads in the table's own terms.
std::ostream& operator<<(std::ostream& out, const Thumb& t)
{
    return out << t.start << ".." << t.end << (t.disabled != 0 ? " disabled" : "");
}

Thumb ThumbOf(const ScrollBar& bar) { return Thumb{bar.thumbStart, bar.thumbEnd, bar.thumbDisabled}; }

// A bar whose track is track pixels long (the bar is 31 pixels longer), 15 pixels thick.
ScrollBar MakeBar(int track, bool vertical)
{
    // A track of 100 gives a 131-pixel bar, the length the drawing test uses, so a window of
    // 40..59 in 0..99 lands on pixels 40..60 of the track there too.
    const int16_t length = static_cast<int16_t>(track + 31);
    const Point size = vertical ? Point(15, length) : Point(length, 15);
    // The thumb arithmetic is checked without drawing, so the bar gets an empty SurfaceRef and an
    // arbitrary origin.
    return ScrollBar(Point(4, 6), size, SurfaceRef(), vertical);
}

}  // namespace

TEST(ScrollBar, ThumbSpansTheWindowsShareOfTheTrack)
{
    struct Case {
        const char* what;
        int track;
        int rangeMin;
        int rangeMax;
        int first;
        int last;
        int minThumb;
        Thumb thumb;
    };
    // Worked cases: window 0..9 of 0..99 on a 100-pixel track is 0..10; window 50..50 is one
    // pixel, 50..51, grown to 8 around it gives 46..54; 97..99 grown to 8 would pass 100, so it
    // becomes 92..100. A track of 9 holds an 8-pixel thumb, but tracks of 8 and 7 disable it and
    // leave 0..0. The INT_MAX rows would overflow int if the track length were multiplied by range
    // values in int.
    const Case cases[] = {
        {"a short bar: an empty thumb grows to the shortest", 9, 0, 99, 0, 9, 8, {0, 8, 0}},
        {"the shortest thumb does not fit", 7, 0, 99, 0, 9, 8, {0, 0, 1}},
        {"the shortest thumb as long as the track", 8, 0, 99, 0, 9, 8, {0, 0, 1}},
        {"a tenth of the range at its start", 100, 0, 99, 0, 9, 8, {0, 10, 0}},
        {"a tenth in the middle", 100, 0, 99, 50, 59, 8, {50, 60, 0}},
        {"the whole range", 100, 0, 99, 0, 99, 8, {0, 100, 0}},
        {"grown in the middle, the odd pixel at the start", 100, 0, 99, 50, 50, 8, {46, 54, 0}},
        {"grown at the end is shifted back", 100, 0, 99, 97, 99, 8, {92, 100, 0}},
        {"grown at the start is shifted on", 100, 0, 99, 0, 0, 8, {0, 8, 0}},
        {"a range that does not start at 0", 100, 100, 199, 150, 159, 8, {50, 60, 0}},
        {"equal limits: the shortest thumb at the start", 100, 5, 5, 5, 5, 8, {0, 8, 0}},
        {"a range near the int limit does not overflow", 100, 0, INT_MAX - 1, INT_MAX / 2, INT_MAX - 1, 8,
         {49, 100, 0}},
        {"a window far beyond the range sits at the track's end", 100, 0, 9, INT_MAX - 1, INT_MAX, 8, {92, 100, 0}},
        {"minThumb 1: an empty share grows at its start", 100, 0, 999, 500, 500, 1, {49, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case runs in both orientations with the same expected thumb, so the arithmetic
        // must not depend on the direction.
        for (bool vertical : {false, true}) {
            ScrollBar bar = MakeBar(c.track, vertical);
            // SetMinThumb is called first because each setter recomputes the thumb; the final
            // thumb then reflects all three settings.
            bar.SetMinThumb(c.minThumb);
            bar.SetRange(c.rangeMin, c.rangeMax);
            bar.SetVisibleRange(c.first, c.last);
            EXPECT_EQ(ThumbOf(bar), c.thumb) << (vertical ? "vertical" : "horizontal");
        }
    }
}

TEST(ScrollBar, TheLengthAcrossTheBarDoesNotCount)
{
    // A vertical bar measures its track along its height, a horizontal one along its width.
    ScrollBar tallVertical(Point(0, 0), Point(200, 40), SurfaceRef(), true);
    // Both bars are 40 pixels along their track direction, so both tracks are 9 pixels, the first
    // table case, and both thumbs are 0..8 whatever the 200-pixel side.
    ScrollBar wideHorizontal(Point(0, 0), Point(40, 200), SurfaceRef(), false);
    for (ScrollBar* bar : {&tallVertical, &wideHorizontal}) {
        bar->SetRange(0, 99);
        bar->SetVisibleRange(0, 9);
        EXPECT_EQ(ThumbOf(*bar), (Thumb{0, 8, 0})) << int(bar->vertical);
    }
}

TEST(ScrollBar, SettersOrderCutAndKeepTheirLimits)
{
    ScrollBar bar = MakeBar(100, true);
    // With the defaults the window 0..0 is one pixel of a 100-pixel track, grown to the shortest
    // thumb, 0..8.
    EXPECT_EQ(std::vector<int>({bar.rangeMin, bar.rangeMax, bar.visibleFirst, bar.visibleLast, bar.minThumb}),
              std::vector<int>({0, 100, 0, 0, 8}))
        << "the defaults";
    EXPECT_EQ(ThumbOf(bar), (Thumb{0, 8, 0})) << "the constructor computes the thumb";

    bar.SetRange(99, 0);
    EXPECT_EQ(std::vector<int>({bar.rangeMin, bar.rangeMax}), std::vector<int>({0, 99})) << "limits in either order";

    struct Case {
        int first;
        int last;
        int visibleFirst;
        int visibleLast;
    };
    // Unlike the range limits, a reversed window is not swapped: 50..10 becomes 50..50. A window
    // starting past rangeMax keeps its first value, 120..130 gives 120..120, and -5..200 is cut to
    // the range.
    const Case windows[] = {
        {-5, 200, 0, 99},
        {50, 10, 50, 50},
        {120, 130, 120, 120},
        {20, 29, 20, 29},
    };
    for (const Case& c : windows) {
        bar.SetVisibleRange(c.first, c.last);
        EXPECT_EQ(std::vector<int>({bar.visibleFirst, bar.visibleLast}),
                  std::vector<int>({c.visibleFirst, c.visibleLast}))
            << c.first << ".." << c.last;
        EXPECT_LE(bar.thumbEnd, 100);
    }

    // Zero and negative minimums are raised to 1.
    for (int n : {0, -3}) {
        bar.SetMinThumb(n);
        EXPECT_EQ(bar.minThumb, 1) << n;
    }
    // A shortest thumb of 100 equals the 100-pixel track, which disables the thumb just as 8 did
    // on the 8-pixel track in the table.
    bar.SetMinThumb(100);
    EXPECT_EQ(bar.thumbDisabled, 1) << "SetMinThumb recomputes the thumb";
    bar.SetMinThumb(8);
    EXPECT_EQ(bar.thumbDisabled, 0);

    // A window set on a wider range stays where it was when the range shrinks under it; the
    // thumb is cut to the track.
    bar.SetRange(0, 999);
    bar.SetVisibleRange(900, 999);
    bar.SetRange(0, 99);
    // The window 900..999 now starts past the range's end, so the thumb sits at the track's end at
    // its shortest length, 92..100.
    EXPECT_EQ(ThumbOf(bar), (Thumb{92, 100, 0}));
}

namespace {

using Box = PixelBox;

}  // namespace

TEST(ScrollBar, DrawsInsideItsBoxAndNothingWhenHiddenOrTooShort)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // A box with its left and top past the canvas and its right and bottom at -1 is what an
        // undrawn canvas gives; any drawn pixel would shrink or grow it.
        const Box none{HarnessCanvasSize, HarnessCanvasSize, -1, -1};
        ScrollBar vertical(Point(20, 30), Point(15, 131), harness.surface, true);
        vertical.SetRange(0, 99);
        vertical.SetVisibleRange(40, 59);
        // Boxes are inclusive: 15 by 131 pixels from (20, 30) end at x 34 and y 160.
        EXPECT_EQ(DrawnBox(harness, vertical), (Box{20, 30, 34, 160}));

        ScrollBar horizontal(Point(20, 30), Point(131, 15), harness.surface, false);
        // The horizontal bar keeps the default range and window and still covers its whole box.
        EXPECT_EQ(DrawnBox(harness, horizontal), (Box{20, 30, 150, 44}));

        // The highlight changes the thumb's box (track start + 40..60 along the bar) alone.
        harness.ClearCanvas(Untouched);
        vertical.Draw(true);
        const GreyImage plain = harness.Capture();
        vertical.thumbHighlight = 1;
        vertical.Draw(true);
        // Only the pixels that differ between the plain and highlighted draws are boxed. The track
        // starts 15 pixels into the bar, so the thumb for 40..59 covers y 85 to 105.
        const Box highlighted = ChangedBox(plain, harness.Capture());
        EXPECT_GE(highlighted.left, 20);
        EXPECT_LE(highlighted.right, 34);
        EXPECT_GE(highlighted.top, 30 + 15 + 40);
        EXPECT_LE(highlighted.bottom, 30 + 15 + 60);
        // An empty changed box has top above bottom, so this fails if the highlight drew nothing
        // different.
        EXPECT_LE(highlighted.top, highlighted.bottom) << "the highlight shows";

        vertical.visible = 0;
        EXPECT_EQ(DrawnBox(harness, vertical), none);
        // A 38-pixel bar has a 7-pixel track, too short for the 8-pixel shortest thumb, and such a
        // bar draws no pixel at all, not even its track.
        ScrollBar tooShort(Point(20, 30), Point(15, 38), harness.surface, true);
        EXPECT_EQ(tooShort.thumbDisabled, 1);
        EXPECT_EQ(DrawnBox(harness, tooShort), none);
        // A 40-pixel bar has a 9-pixel track, just long enough, and draws its whole box from y 30
        // to 69.
        ScrollBar justLongEnough(Point(20, 30), Point(15, 40), harness.surface, true);
        EXPECT_EQ(DrawnBox(harness, justLongEnough), (Box{20, 30, 34, 69}));
    }));
}
