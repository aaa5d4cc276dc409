// Canvas framed boxes: bevels, etched frames, splits, rings, outlines, fills and pattern tiles.
//
// Each style is a list of rows, columns and fills in fixed roles, drawn in order so that later
// spans overwrite the corners of earlier ones. A style that needs more rows (or, for the vertical
// split, columns) than the box has draws nothing. The spans are not clipped to the clip rectangle;
// they are cut to the box itself, so a box narrower than its bevel never paints its neighbours,
// and to the canvas. The drawing state is never changed: each span is given its role's level.
#include <algorithm>
#include <cstdint>

#include "graphics/Canvas.h"

// Levels come from state_.roles by role number. Every span goes through the lambdas below, which
// drop it or shorten it to fit l..r and t..b before a fill routine sees it.
void Canvas::FramedBox(int l, int t, int r, int b, int style)
{
    // Returning here keeps the pattern style from reaching TilePattern, which reads the pattern
    // through the pointer without a check.
    if (style == BoxStylePattern && !state_.pattern) return;
    const uint8_t* role = state_.roles;
    auto row = [&](int y, int x0, int x1, uint8_t level) {
        // A row outside t..b is dropped whole; only its ends are clamped to l..r.
        if (y < t || y > b) return;
        FillSpan(x0 < l ? l : x0, y, x1 > r ? r : x1, level);
    };
    auto column = [&](int x, int y0, int y1, uint8_t level) {
        // A column outside l..r is dropped whole; only its ends are clamped to t..b.
        if (x < l || x > r) return;
        FillColumn(x, y0 < t ? t : y0, y1 > b ? b : y1, level);
    };
    // Column x from y0a to y1a in a and column x + 1 from y0b to y1b in b. Where both run, x is
    // even and both lie inside the box and the canvas, the two share each row's byte.
    auto columnPair = [&](int x, int y0a, int y1a, uint8_t a, int y0b, int y1b, uint8_t b2) {
        // The shared run is the overlap of both ranges, cut to the box. For a raised box with l =
        // 10, t = 0 and b = 9, column 10 runs 1..8 and column 11 runs 2..7, so rows 2..7 go to
        // FillColumnPair and rows 1 and 8 of column 10 are drawn singly.
        int y0 = std::max({y0a, y0b, t});
        int y1 = std::min({y1a, y1b, b});
        // An odd x, a pair reaching past the box or the canvas, a canvas with no pixels, or no
        // shared rows falls back to two plain column calls.
        if ((x & 1) != 0 || x < l || x < 0 || x + 1 > r || x + 1 >= Width() || !pixels_.HasPixels() || y0 > y1) {
            column(x, y0a, y1a, a);
            column(x + 1, y0b, y1b, b2);
            return;
        }
        column(x, y0a, y0 - 1, a);
        column(x, y1 + 1, y1a, a);
        column(x + 1, y0b, y0 - 1, b2);
        column(x + 1, y1 + 1, y1b, b2);
        FillColumnPair(x, y0, y1, a, b2);
    };
    auto pixel = [&](int x, int y, uint8_t level) { row(y, x, x, level); };
    auto fill = [&](int y0, int y1, int x0, int x1, uint8_t level) {
        FillRect(x0 < l ? l : x0, y0 < t ? t : y0, x1 > r ? r : x1, y1 > b ? b : y1, level);
    };
    // Both counts are inclusive: a box from 0 to 3 has 4 rows.
    int rows = b - t + 1;
    int columns = r - l + 1;
    switch (style) {
    case BoxStyleFillAlternate:
        fill(t, b, l, r, role[ColourRoleFillAlternate]);
        break;
    case BoxStyleFillSecond:
        fill(t, b, l, r, role[ColourRoleFillSecond]);
        break;
    case BoxStyleRaised:
    case BoxStyleRaisedFillAlternate:
    case BoxStyleRaisedFillSecond:
    case BoxStyleSunken:
    case BoxStyleSunkenFillAlternate:
    case BoxStyleSunkenFillSecond:
    case BoxStyleSunkenFrame:
    case BoxStyleRaisedFrame: {
        if (rows < 4) break;
        // The sunken test is a range over the style numbers, from BoxStyleSunken to
        // BoxStyleSunkenFrame.
        bool sunken = style >= BoxStyleSunken && style <= BoxStyleSunkenFrame;
        // A sunken box gives its top-left edges the bottom-right levels and the reverse, with
        // outer and inner exchanged as well.
        uint8_t outerTopLeft = role[sunken ? ColourRoleBevelInnerBottomRight : ColourRoleBevelOuterTopLeft];
        uint8_t innerTopLeft = role[sunken ? ColourRoleBevelOuterBottomRight : ColourRoleBevelInnerTopLeft];
        uint8_t outerBottomRight = role[sunken ? ColourRoleBevelOuterTopLeft : ColourRoleBevelOuterBottomRight];
        uint8_t innerBottomRight = role[sunken ? ColourRoleBevelInnerTopLeft : ColourRoleBevelInnerBottomRight];
        // Boxes of four or more columns take the paired order. Narrower ones draw the eight spans
        // one at a time, the right side after the left.
        if (columns >= 4) {
            // The same pixels in an order that puts each side's two columns together: no span
            // moved past another changes a pixel the other writes, except the bottom row's corner,
            // which both draw in the same level.
            row(t, l, r, outerTopLeft);
            row(t + 1, l + 1, r - 1, innerTopLeft);
            // Left side: the outer column l runs from t + 1 to b - 1, beside the inner column l +
            // 1 from t + 2 to b - 2.
            columnPair(l, t + 1, b - 1, outerTopLeft, t + 2, b - 2, innerTopLeft);
            row(b, l, r, outerBottomRight);
            // Right side: the inner column at r - 1 runs t + 1 to b - 1 and the outer one at r
            // runs the full height. This overwrites (r, t), so both right corners end in the outer
            // dark level.
            columnPair(r - 1, t + 1, b - 1, innerBottomRight, t, b, outerBottomRight);
            row(b - 1, l + 1, r - 1, innerBottomRight);
        } else {
            row(t, l, r, outerTopLeft);
            column(l, t + 1, b - 1, outerTopLeft);
            row(t + 1, l + 1, r - 1, innerTopLeft);
            column(l + 1, t + 2, b - 2, innerTopLeft);
            column(r, t, b, outerBottomRight);
            row(b, l, r, outerBottomRight);
            column(r - 1, t + 1, b - 1, innerBottomRight);
            row(b - 1, l + 1, r - 1, innerBottomRight);
        }
        // Frame styles stop here and leave the inside as it was.
        if (style == BoxStyleSunkenFrame || style == BoxStyleRaisedFrame) break;
        int fillRole = ColourRoleBackground;
        if (style == BoxStyleRaisedFillAlternate || style == BoxStyleSunkenFillAlternate) {
            fillRole = ColourRoleFillAlternate;
        } else if (style == BoxStyleRaisedFillSecond || style == BoxStyleSunkenFillSecond) {
            fillRole = ColourRoleFillSecond;
        }
        // The inside starts two pixels in from each edge, so a box from 0 to 9 is filled from 2 to
        // 7 each way.
        fill(t + 2, b - 2, l + 2, r - 2, role[fillRole]);
        break;
    }
    case BoxStyleEtched: {
        // Light lines lie one pixel down and right of the dark ones and are drawn first, so the
        // dark wins where they cross. A box from 0 to 9 has dark rows 0 and 8 and light rows 1 and
        // 9.
        if (rows < 4) break;
        uint8_t light = role[ColourRoleBevelInnerTopLeft];
        uint8_t dark = role[ColourRoleBevelInnerBottomRight];
        row(t + 1, l + 1, r, light);
        row(b, l + 1, r, light);
        column(l + 1, t + 2, b, light);
        column(r, t + 2, b, light);
        row(t, l, r - 1, dark);
        row(b - 1, l, r - 1, dark);
        column(l, t + 1, b - 2, dark);
        column(r - 1, t + 1, b - 2, dark);
        break;
    }
    // The tiles are cut to the canvas inside TilePattern, not by the row and column lambdas.
    case BoxStylePattern:
        TilePattern(l, t, r, b);
        break;
    // The filled outline paints the inside one pixel in. It then falls through to draw the same
    // one-pixel ring as the plain outline.
    case BoxStyleOutlineFilled:
        fill(t + 1, b - 1, l + 1, r - 1, role[ColourRoleBackground]);
        [[fallthrough]];
    case BoxStyleOutline: {
        uint8_t level = role[ColourRoleForeground];
        row(t, l, r, level);
        row(b, l, r, level);
        column(l, t + 1, b - 1, level);
        column(r, t + 1, b - 1, level);
        break;
    }
    case BoxStyleRaisedThin:
    case BoxStyleRaisedThinFillAlternate:
    case BoxStyleRaisedThinFillSecond:
    case BoxStyleSunkenThin:
    case BoxStyleSunkenThinFillAlternate:
    case BoxStyleSunkenThinFillSecond: {
        if (rows < 2) break;
        // The raised thin styles are taken to be those numbered up to
        // BoxStyleRaisedThinFillSecond.
        if (style <= BoxStyleRaisedThinFillSecond) {
            uint8_t light = role[ColourRoleBevelInnerTopLeft];
            uint8_t dark = role[ColourRoleBevelOuterBottomRight];
            row(t, l, r, light);
            column(l, t + 1, b - 1, light);
            // The dark right column is drawn after the light top row, so the top-right pixel is
            // dark. The light left column stops at b - 1, which leaves (l, b) to the dark bottom
            // row.
            column(r, t, b, dark);
            row(b, l, r, dark);
        } else {
            uint8_t dark = role[ColourRoleBevelInnerBottomRight];
            uint8_t light = role[ColourRoleBevelInnerTopLeft];
            // Here the dark top row and left column stop one short, so the light right column and
            // bottom row hold the corners (r, t) and (l, b).
            row(t, l, r - 1, dark);
            column(l, t, b - 1, dark);
            column(r, t, b, light);
            row(b, l, r, light);
        }
        int fillRole = ColourRoleBackground;
        if (style == BoxStyleRaisedThinFillAlternate || style == BoxStyleSunkenThinFillAlternate) {
            fillRole = ColourRoleFillAlternate;
        } else if (style == BoxStyleRaisedThinFillSecond || style == BoxStyleSunkenThinFillSecond) {
            fillRole = ColourRoleFillSecond;
        }
        // The inside is one pixel in, matching the one-pixel edge.
        fill(t + 1, b - 1, l + 1, r - 1, role[fillRole]);
        break;
    }
    case BoxStyleHorizontalSplit: {
        if (rows < 4) break;
        // Rows other than the two edge rows and the two divider rows are split into v above and w
        // below, and w takes the odd one. For t = 0 and b = 9, v = w = 3: row 0, fill 1..3,
        // dividers at rows 4 and 5, fill 6..8, then row 9. With 5 rows, v = 0 and w = 1.
        int v = (b - t - 3) >> 1;
        int w = b - t - v - 3;
        uint8_t r6 = role[ColourRoleBevelOuterBottomRight];
        uint8_t r7 = role[ColourRoleBevelInnerTopLeft];
        uint8_t r8 = role[ColourRoleBevelInnerBottomRight];
        uint8_t r9 = role[ColourRoleBevelOuterTopLeft];
        // The top and bottom edge rows stop one short of each side, so the box's four corner
        // pixels are left as they were.
        row(t, l + 1, r - 1, r8);
        fill(t + 1, t + v, l, r, r8);
        // The end pixels of each divider row take the neighbouring band's level, not the
        // divider's.
        pixel(l, t + v + 1, r8);
        pixel(r, t + v + 1, r8);
        row(t + v + 1, l + 1, r - 1, r6);
        row(b - w - 1, l + 1, r - 1, r9);
        pixel(l, b - w - 1, r7);
        pixel(r, b - w - 1, r7);
        fill(b - w, b - 1, l, r, r7);
        row(b, l + 1, r - 1, r7);
        break;
    }
    case BoxStyleVerticalSplit: {
        if (columns < 4 || rows < 2) break;
        // The same split is made across columns, with v columns on the left and w on the right, w
        // taking the odd one. The four corner pixels are again left untouched.
        int v = (r - l - 3) >> 1;
        int w = r - l - v - 3;
        uint8_t r6 = role[ColourRoleBevelOuterBottomRight];
        uint8_t r7 = role[ColourRoleBevelInnerTopLeft];
        uint8_t r8 = role[ColourRoleBevelInnerBottomRight];
        uint8_t r9 = role[ColourRoleBevelOuterTopLeft];
        column(l, t + 1, b - 1, r8);
        fill(t, b, l + 1, l + v, r8);
        pixel(l + v + 1, t, r8);
        pixel(l + v + 1, b, r8);
        column(l + v + 1, t + 1, b - 1, r6);
        column(r - w - 1, t + 1, b - 1, r9);
        pixel(r - w - 1, t, r7);
        pixel(r - w - 1, b, r7);
        fill(t, b, r - w, r - 1, r7);
        column(r, t + 1, b - 1, r7);
        break;
    }
    case BoxStyleDoubleBevel: {
        // Only the row count is checked. Spans are drawn level by level, from the outer top-left
        // level to the outer bottom-right level, so later levels win where spans cross. The
        // rightmost column and bottom row therefore end in that last level.
        if (rows < 10) break;
        uint8_t r6 = role[ColourRoleBevelOuterBottomRight];
        uint8_t r7 = role[ColourRoleBevelInnerTopLeft];
        uint8_t r8 = role[ColourRoleBevelInnerBottomRight];
        uint8_t r9 = role[ColourRoleBevelOuterTopLeft];
        row(t, l, r - 1, r9);
        row(t + 2, l + 2, r - 3, r9);
        row(b - 2, l + 2, r - 3, r9);
        row(b - 4, l + 4, r - 5, r9);
        column(l, t + 1, b, r9);
        column(l + 2, t + 3, b - 2, r9);
        column(r - 2, t + 2, b - 2, r9);
        column(r - 4, t + 4, b - 4, r9);
        row(t + 1, l + 1, r - 2, r7);
        row(b - 3, l + 3, r - 4, r7);
        column(l + 1, t + 2, b - 1, r7);
        column(r - 3, t + 3, b - 3, r7);
        row(t + 3, l + 3, r - 4, r8);
        row(b - 1, l + 1, r - 2, r8);
        column(l + 3, t + 4, b - 3, r8);
        column(r - 1, t + 1, b - 1, r8);
        row(t + 4, l + 4, r - 5, r6);
        row(b, l, r - 1, r6);
        column(l + 4, t + 5, b - 4, r6);
        column(r, t, b, r6);
        // The inside starts five pixels in, just within the last bevel spans at l + 4 and t + 4.
        fill(t + 5, b - 5, l + 5, r - 5, role[ColourRoleBackground]);
        break;
    }
    case BoxStyleTwoRings: {
        // The outer ring takes the light level on every edge pixel and the inner ring takes the
        // dark level one pixel in; the two never overlap.
        if (rows < 4) break;
        uint8_t outer = role[ColourRoleBevelInnerTopLeft];
        uint8_t inner = role[ColourRoleBevelOuterBottomRight];
        row(t, l, r, outer);
        row(b, l, r, outer);
        column(l, t, b, outer);
        column(r, t, b, outer);
        row(t + 1, l + 1, r - 1, inner);
        row(b - 1, l + 1, r - 1, inner);
        column(l + 1, t + 1, b - 1, inner);
        column(r - 1, t + 1, b - 1, inner);
        fill(t + 2, b - 2, l + 2, r - 2, role[ColourRoleBackground]);
        break;
    }
    case BoxStyleNone:
        break;
    default:
        fill(t, b, l, r, role[ColourRoleBackground]);
        break;
    }
}

void Canvas::TilePattern(int left, int top, int right, int bottom)
{
    const PixelBuffer& pattern = *state_.pattern;
    int w = pattern.Width();
    int h = pattern.Height();
    // A pattern or canvas without pixels, or a pattern of zero size, draws nothing. The size check
    // also keeps the block steps below from dividing by zero or never advancing.
    if (!pattern.HasPixels() || w <= 0 || h <= 0 || !pixels_.HasPixels()) return;
    // The area is cut to the canvas, not to the clip rectangle.
    int x0 = left < 0 ? 0 : left;
    int y0 = top < 0 ? 0 : top;
    int x1 = right > Width() - 1 ? Width() - 1 : right;
    int y1 = bottom > Height() - 1 ? Height() - 1 : bottom;
    if (x1 < x0 || y1 < y0) return;
    // Blocks keep their phase from (left, top); the first one drawn is the one holding (x0, y0).
    int firstBlockX = left + (x0 - left) / w * w;
    int firstBlockY = top + (y0 - top) / h * h;
    NibbleAddress src{pattern.Bytes(), 0};
    for (int by = firstBlockY; by <= y1; by += h) {
        // Each block is cut to the visible area before copying.
        int rowTop = by < y0 ? y0 : by;
        int rowBottom = by + h - 1 > y1 ? y1 : by + h - 1;
        for (int bx = firstBlockX; bx <= x1; bx += w) {
            int colLeft = bx < x0 ? x0 : bx;
            int colRight = bx + w - 1 > x1 ? x1 : bx + w - 1;
            // The source start skips the cut rows and columns of the block; in the example above
            // it starts colLeft - bx = 1 nibble into the pattern row.
            NibbleAddress from = src.Offset((rowTop - by) * pattern.NibblesPerRow() + (colLeft - bx));
            // Each side steps rows by its own buffer's row length in nibbles.
            CopyPixels(PixelAddress(colLeft, rowTop), from, colRight - colLeft + 1, rowBottom - rowTop + 1,
                       pixels_.NibblesPerRow(), pattern.NibblesPerRow());
        }
    }
}
