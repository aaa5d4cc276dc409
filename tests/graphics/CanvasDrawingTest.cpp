// Spans, lines, boxes, circles and triangles, against literal pixel maps where the shape is
// small enough to read.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CanvasFixture.h"
#include "graphics/Canvas.h"
#include "graphics/PixelCopy.h"

using Map = std::vector<std::string>;

namespace {

// Compares the whole drawing state. The pattern is compared by pointer, so two equal patterns at
// different addresses count as different.
bool SameState(const CanvasState& a, const CanvasState& b)
{
    for (int role = 0; role < ColourRoleCount; ++role) {
        if (a.roles[role] != b.roles[role]) return false;
    }
    return a.font == b.font && a.clip == b.clip && a.pattern.Get() == b.pattern.Get() && a.iconSet == b.iconSet;
}

// The pixels set to level 0 (role 0 in these tests), as a set of rows of '#' and '.'.
Map Ink(const Canvas& canvas)
{
    // Marks level 0 with '#'. In most tests here the foreground draws level 0 onto a canvas filled
    // with 0xE, so '#' is what was drawn.
    Map rows;
    for (int y = 0; y < canvas.Height(); ++y) {
        std::string row;
        for (int x = 0; x < canvas.Width(); ++x) row += canvas.PixelAt(x, y) == 0 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

// The arguments are (first column, row, last column), inclusive. A last column before the first
// draws nothing, as in (5, 0, 4).
TEST(CanvasDrawingTest, HorizontalSpansWriteNibblesAndWholeBytes)
{
    CanvasRef canvas = MakeCanvas(8, 1, 0xE);
    canvas->SetColourCode(ColourRoleForeground, 16 + 3);
    canvas->DrawHorizontalSpan(5, 0, 4);
    EXPECT_EQ(PixelMap(*canvas), (Map{"EEEEEEEE"}));
    canvas->DrawHorizontalSpan(3, 0, 3);
    EXPECT_EQ(PixelMap(*canvas), (Map{"EEE3EEEE"}));
    // Two pixels share a byte, the even column in the high nibble. Byte 1 holds columns 2 and 3:
    // untouched 0xE and the new 3, giving 0xE3.
    EXPECT_EQ(canvas->Pixels().Bytes()[1], 0xE3);
    canvas->DrawHorizontalSpan(1, 0, 6);
    EXPECT_EQ(PixelMap(*canvas), (Map{"E333333E"}));
    // Unclipped spans are cut at the canvas, not at the clip rectangle.
    canvas->SetClip(ClipRect{3, 0, 4, 0});
    canvas->SetColourCode(ColourRoleForeground, 16 + 9);
    // Spans ignore the clip: (-100, 0, 1) is cut to columns 0..1 and (7, 0, 1000) to column 7.
    canvas->DrawHorizontalSpan(-100, 0, 1);
    canvas->DrawHorizontalSpan(7, 0, 1000);
    EXPECT_EQ(PixelMap(*canvas), (Map{"9933333" "9"}));
    // The clipped line over the whole row only changes columns 3 and 4: "99333339" becomes
    // "99399339".
    canvas->DrawHorizontalLine(0, 0, 7);  // the clipped line keeps to columns 3 and 4
    EXPECT_EQ(PixelMap(*canvas), (Map{"99399339"}));
}

// Rectangle fills against a pixel-by-pixel fill of the same rectangle cut to the canvas, for
// every start and end column around both edges of an odd- and an even-width canvas (odd and even
// starts and widths, full rows, nothing left after the cut). The bytes are compared whole, so a
// padding nibble or a neighbouring row written by mistake shows.
TEST(CanvasDrawingTest, RectangleFillsEqualAPixelByPixelFill)
{
    // Width 9 leaves a padding nibble at the end of each row, and width 10 does not. Both are
    // tried.
    for (int width : {9, 10}) {
        const int height = 4;
        // Row ranges inside the canvas, above it, below it, over all of it, and reversed: {2, 1}
        // must fill nothing.
        const int rows[][2] = {{0, 3}, {1, 2}, {-2, 0}, {3, 6}, {2, 1}, {-1, 5}};
        for (int x0 = -2; x0 <= width + 1; ++x0) {
            for (int x1 = x0 - 1; x1 <= width + 1; ++x1) {
                for (const auto& yRange : rows) {
                    CanvasRef canvas = MakeCanvas(width, height);
                    uint8_t* bytes = canvas->PixelAddress(0, 0).bytes;
                    const int total = canvas->Pixels().TotalBytes();
                    std::vector<uint8_t> expected(static_cast<size_t>(total));
                    // Each byte gets a distinct pattern value, so any byte written by mistake
                    // differs from expected.
                    for (int i = 0; i < total; ++i) bytes[i] = expected[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 37 + 11);
                    for (int y = std::max(yRange[0], 0); y <= std::min(yRange[1], height - 1); ++y) {
                        for (int x = std::max(x0, 0); x <= std::min(x1, width - 1); ++x) {
                            // Only the low nibble of the level 0x36 is expected to land in each
                            // pixel.
                            WriteNibble(expected.data() + y * canvas->Pixels().BytesPerRow(), x, 0x6);
                        }
                    }
                    canvas->FillRectWithLevel(x0, yRange[0], x1, yRange[1], 0x36);
                    ASSERT_EQ(std::vector<uint8_t>(bytes, bytes + total), expected)
                        << width << " wide, columns " << x0 << ".." << x1 << ", rows " << yRange[0] << ".." << yRange[1];
                }
            }
        }
    }
}

TEST(CanvasDrawingTest, VerticalSpansAndClippedLines)
{
    CanvasRef canvas = MakeCanvas(3, 5, 0xE);
    canvas->SetColourCode(ColourRoleForeground, 16 + 1);
    // Spans do not run upwards, so (1, 3, 1) draws nothing. (0, -4, 1) is cut to rows 0 and 1 of
    // column 0.
    canvas->DrawVerticalSpan(1, 3, 1);  // upwards: nothing
    canvas->DrawVerticalSpan(0, -4, 1);
    canvas->SetClip(ClipRect{0, 2, 2, 3});
    // The clipped line is drawn even though it runs from 10 down to -10, and is cut to clip rows
    // 2..3.
    canvas->DrawVerticalLine(2, 10, -10);
    canvas->DrawVerticalLine(3, 0, 4);  // outside the clip columns
    EXPECT_EQ(PixelMap(*canvas), (Map{"1EE", "1EE", "EE1", "EE1", "EEE"}));
}

TEST(CanvasDrawingTest, BarRowGivesTheSplitPixelTheBackground)
{
    CanvasRef canvas = MakeCanvas(10, 1, 0xE);
    SetNamedRoles(*canvas);
    // The arguments are (first column, row, split column, last column). Columns 1..3 take the
    // foreground (0), and columns 4..7, starting with the split pixel, take the background (A).
    canvas->DrawBarRow(1, 0, 4, 7);
    EXPECT_EQ(PixelMap(*canvas), (Map{"E000AAAAEE"}));
    canvas->DrawBarRow(5, 0, 5, 4);  // ends before it starts: nothing
    EXPECT_EQ(PixelMap(*canvas), (Map{"E000AAAAEE"}));
}

TEST(CanvasDrawingTest, LineStylesPlotTheirExtraPixels)
{
    struct Case {
        int style;
        Map expected;
    };
    // A flat line from (1, 2) to (6, 3) in a 8 x 6 canvas clipped to rows 1..4.
    const Case cases[] = {
        {LineStylePlain, {"........", "........", ".###....", "....###.", "........", "........"}},
        {LineStyleThick, {"........", "........", ".###....", ".######.", "....###.", "........"}},
        {LineStyleThicker, {"........", ".###....", ".######.", ".######.", "....###.", "........"}},
        {9, {"........", "........", ".###....", "....###.", "........", "........"}},
        {-1, {"........", "........", ".###....", "....###.", "........", "........"}},
    };
    for (const Case& c : cases) {
        CanvasRef canvas = MakeCanvas(8, 6, 0xE);
        canvas->SetClip(ClipRect{0, 1, 7, 4});
        canvas->DrawLine(1, 2, 6, 3, c.style, true);
        EXPECT_EQ(Ink(*canvas), c.expected) << "style " << c.style;
    }
}

TEST(CanvasDrawingTest, FillStylesStayOnTheirSideWhicheverWayTheLineRuns)
{
    // Style 3 fills right of a line going down; drawn upwards it fills left, as seen on screen.
    CanvasRef down = MakeCanvas(6, 6, 0xE);
    down->SetClip(ClipRect{0, 0, 5, 5});
    down->DrawLine(2, 1, 2, 3, LineStyleFillRight, true);
    EXPECT_EQ(Ink(*down), (Map{"..####", "..####", "..####", "..####", "..####", "......"}));

    CanvasRef up = MakeCanvas(6, 6, 0xE);
    up->SetClip(ClipRect{0, 0, 5, 5});
    up->DrawLine(2, 3, 2, 1, LineStyleFillRight, true);
    EXPECT_EQ(Ink(*up), (Map{"###...", "###...", "###...", "###...", "###...", "......"}));

    // Without clipping only the rows of the line itself are filled.
    CanvasRef plain = MakeCanvas(6, 6, 0xE);
    plain->DrawLine(3, 1, 3, 3, LineStyleFillLeft, false);
    EXPECT_EQ(Ink(*plain), (Map{"......", "####..", "####..", "####..", "......", "......"}));
}

TEST(CanvasDrawingTest, ALineOnTheClipEdgeIsDropped)
{
    // The vertical line lies on the clip's left edge (x 5) and the horizontal one on its bottom
    // edge (y 50); the canvas must stay identical to a fresh one.
    CanvasRef canvas = MakeCanvas(60, 60, 0xE);
    canvas->SetClip(ClipRect{5, 5, 50, 50});
    canvas->DrawLine(5, 5, 5, 50, LineStylePlain, true);
    canvas->DrawLine(8, 50, 40, 50, LineStyleThick, true);
    EXPECT_EQ(Ink(*canvas), Ink(*MakeCanvas(60, 60, 0xE)));
}

TEST(CanvasDrawingTest, BoxesTooSmallForTheirStyleDrawNothing)
{
    struct Case {
        int style;
        int right;
        int bottom;
    };
    // Boxes from (2, 2); each is one row (or, for the vertical split, one column) short.
    const Case cases[] = {
        {3, 9, 4}, {4, 9, 4}, {5, 9, 4}, {6, 9, 4}, {7, 9, 4}, {8, 9, 4}, {9, 9, 4}, {10, 9, 4},
        {11, 9, 4}, {14, 9, 2}, {15, 9, 2}, {16, 9, 2}, {17, 9, 2}, {18, 9, 2}, {19, 9, 2},
        {21, 9, 4}, {22, 4, 9}, {22, 9, 2}, {23, 9, 10}, {24, 9, 4}, {12, 9, 9}, {25, 9, 9},
    };
    for (const Case& c : cases) {
        CanvasRef canvas = MakeCanvas(14, 14, 0xE);
        SetNamedRoles(*canvas);
        canvas->SetClip(ClipRect{1, 1, 12, 12});
        CanvasState before = canvas->State();
        canvas->FramedBox(2, 2, c.right, c.bottom, c.style);
        EXPECT_EQ(PixelMap(*canvas), PixelMap(*MakeCanvas(14, 14, 0xE))) << "style " << c.style;
        EXPECT_TRUE(SameState(before, canvas->State())) << "style " << c.style;
    }
}

TEST(CanvasDrawingTest, RaisedBevelBox)
{
    CanvasRef canvas = MakeCanvas(8, 7, 0xE);
    SetNamedRoles(*canvas);
    CanvasState before = canvas->State();
    // Raised box: outer top-left 9, inner top-left 7, outer bottom-right 6, inner bottom-right 8,
    // and the inside filled with background A. The bottom-right colours take the top-right and
    // bottom-left corners.
    canvas->FramedBox(1, 1, 6, 5, BoxStyleRaised);
    EXPECT_EQ(PixelMap(*canvas), (Map{
                                     "EEEEEEEE",
                                     "E999996E",
                                     "E977786E",
                                     "E97AA86E",
                                     "E988886E",
                                     "E666666E",
                                     "EEEEEEEE",
                                 }));
    EXPECT_TRUE(SameState(before, canvas->State()));
}

// Bevel frames against their spans drawn pixel by pixel in the bevel's own order (top row, left
// column, inner top row, inner left column, right column, bottom row, inner right column, inner
// bottom row; later spans win), cut to the box and the canvas. Every left and right edge parity,
// boxes too narrow for a bevel pair and boxes hanging over each canvas edge are tried.
TEST(CanvasDrawingTest, BevelFramesEqualTheirSpansDrawnPixelByPixel)
{
    // The four levels each bevel style uses for its outer and inner top-left and bottom-right
    // spans.
    struct Bevel {
        int style;
        uint8_t outerTopLeft, innerTopLeft, outerBottomRight, innerBottomRight;
    };
    const Bevel bevels[] = {{BoxStyleRaisedFrame, 9, 7, 6, 8}, {BoxStyleSunkenFrame, 8, 6, 9, 7}};
    // Row ranges inside the 8-row canvas, starting above it (-2), running past its bottom (9), and
    // too short for an inner pair (0..3).
    const int tops[][2] = {{1, 6}, {-2, 3}, {3, 9}, {0, 3}};
    for (int width : {11, 12}) {
        for (const Bevel& bevel : bevels) {
            for (const auto& rows : tops) {
                for (int l = -3; l <= width; ++l) {
                    for (int r = l; r <= width + 2; ++r) {
                        const int t = rows[0];
                        const int b = rows[1];
                        CanvasRef expected = MakeCanvas(width, 8, 0xE);
                        // Each pixel is kept to the box, and FillRectWithLevel cuts it to the
                        // canvas, so a box hanging over an edge loses only what falls off.
                        auto dot = [&](int x, int y, uint8_t level) {
                            if (x >= l && x <= r && y >= t && y <= b) expected->FillRectWithLevel(x, y, x, y, level);
                        };
                        auto row = [&](int y, int x0, int x1, uint8_t level) {
                            for (int x = x0; x <= x1; ++x) dot(x, y, level);
                        };
                        auto column = [&](int x, int y0, int y1, uint8_t level) {
                            for (int y = y0; y <= y1; ++y) dot(x, y, level);
                        };
                        row(t, l, r, bevel.outerTopLeft);
                        column(l, t + 1, b - 1, bevel.outerTopLeft);
                        row(t + 1, l + 1, r - 1, bevel.innerTopLeft);
                        column(l + 1, t + 2, b - 2, bevel.innerTopLeft);
                        // The right column comes after the top row, so the top-right corner gets
                        // outerBottomRight. In RaisedBevelBox that is the 6 at (6, 1).
                        column(r, t, b, bevel.outerBottomRight);
                        row(b, l, r, bevel.outerBottomRight);
                        column(r - 1, t + 1, b - 1, bevel.innerBottomRight);
                        row(b - 1, l + 1, r - 1, bevel.innerBottomRight);

                        CanvasRef canvas = MakeCanvas(width, 8, 0xE);
                        SetNamedRoles(*canvas);
                        canvas->FramedBox(l, t, r, b, bevel.style);
                        ASSERT_EQ(PixelMap(*canvas), PixelMap(*expected))
                            << "style " << bevel.style << " on " << width << ": " << l << "," << t << " to " << r << "," << b;
                    }
                }
            }
        }
    }
}

TEST(CanvasDrawingTest, HorizontalSplitBox)
{
    CanvasRef canvas = MakeCanvas(7, 10, 0xE);
    SetNamedRoles(*canvas);
    // The expected map rounds off the four corner pixels, puts 8 above and 7 below, and draws a
    // 6/9 pair of rows across the middle.
    canvas->FramedBox(1, 1, 5, 8, BoxStyleHorizontalSplit);
    EXPECT_EQ(PixelMap(*canvas), (Map{
                                     "EEEEEEE",
                                     "EE888EE",
                                     "E88888E",
                                     "E88888E",
                                     "E86668E",
                                     "E79997E",
                                     "E77777E",
                                     "E77777E",
                                     "EE777EE",
                                     "EEEEEEE",
                                 }));
}

TEST(CanvasDrawingTest, DoubleBevelBox)
{
    CanvasRef canvas = MakeCanvas(15, 13, 0xE);
    SetNamedRoles(*canvas);
    canvas->FramedBox(1, 1, 13, 11, BoxStyleDoubleBevel);
    EXPECT_EQ(PixelMap(*canvas), (Map{
                                     "EEEEEEEEEEEEEEE",
                                     "E9999999999996E",
                                     "E9777777777786E",
                                     "E9799999999986E",
                                     "E9798888887986E",
                                     "E9798666697986E",
                                     "E97986AAA97986E",
                                     "E9798699997986E",
                                     "E9798777777986E",
                                     "E9799999999986E",
                                     "E9888888888886E",
                                     "E6666666666666E",
                                     "EEEEEEEEEEEEEEE",
                                 }));
}

TEST(CanvasDrawingTest, NarrowBevelsStayInsideTheirBox)
{
    // A bevel one column wide would reach one column beyond either side of the box.
    const int styles[] = {3, 6, 10, 11, 23, 24};
    for (int style : styles) {
        CanvasRef canvas = MakeCanvas(9, 14, 0xE);
        SetNamedRoles(*canvas);
        // A box one column wide at x 4. Any pixel changed outside column 4, rows 1..12, fails.
        canvas->FramedBox(4, 1, 4, 12, style);
        for (int y = 0; y < 14; ++y) {
            for (int x = 0; x < 9; ++x) {
                if (x != 4 || y < 1 || y > 12) {
                    EXPECT_EQ(canvas->PixelAt(x, y), 0xE) << style << " " << x << "," << y;
                }
            }
        }
    }
}

TEST(CanvasDrawingTest, OtherStylesFillTheBackgroundAndPatternTilesFromTheCorner)
{
    CanvasRef canvas = MakeCanvas(6, 3, 0xE);
    SetNamedRoles(*canvas);
    // Style 0 and the unknown style 99 both fill with background A, while BoxStyleNone leaves its
    // row untouched.
    canvas->FramedBox(0, 0, 2, 1, 0);
    canvas->FramedBox(3, 0, 5, 1, 99);
    canvas->FramedBox(0, 2, 5, 2, BoxStyleNone);
    EXPECT_EQ(PixelMap(*canvas), (Map{"AAAAAA", "AAAAAA", "EEEEEE"}));

    ImageRow row;
    MakePatternRow(row);
    CanvasRef tiled = MakeCanvas(7, 5, 0xE);
    tiled->SetIconSet(&row);
    tiled->SetPattern(0);
    tiled->SetClip(ClipRect{3, 3, 3, 3});  // the pattern box ignores the clip rectangle
    // Tiling is anchored at the box's corner (-2, 1): column -2 takes the pattern's first value,
    // so visible column 0 also reads 1. It repeats every 2 columns and 2 rows, and draws outside
    // the one-pixel clip.
    tiled->FramedBox(-2, 1, 4, 3, BoxStylePattern);
    EXPECT_EQ(PixelMap(*tiled), (Map{"EEEEEEE", "12121EE", "34343EE", "12121EE", "EEEEEEE"}));
}

TEST(CanvasDrawingTest, CircleOfRadiusZeroIsItsCentre)
{
    CanvasRef canvas = MakeCanvas(5, 5, 0xE);
    canvas->DrawCircle(2, 2, 0, CircleOutline);
    EXPECT_EQ(Ink(*canvas), (Map{".....", ".....", "..#..", ".....", "....."}));
}

TEST(CanvasDrawingTest, SmallCircleOutlineAndDisc)
{
    CanvasRef outline = MakeCanvas(7, 7, 0xE);
    outline->DrawCircle(3, 3, 2, CircleOutline);
    EXPECT_EQ(Ink(*outline), (Map{".......", "..###..", ".#...#.", ".#...#.", ".#...#.", "..###..", "......."}));

    CanvasRef disc = MakeCanvas(7, 7, 0xE);
    SetNamedRoles(*disc);
    // The ring is drawn in foreground 0 and the inside in background A.
    disc->DrawCircle(3, 3, 2, CircleDiscOutlined);
    EXPECT_EQ(PixelMap(*disc), (Map{"EEEEEEE", "EE000EE", "E0AAA0E", "E0AAA0E", "E0AAA0E", "EE000EE", "EEEEEEE"}));
}

TEST(CanvasDrawingTest, OutsideFilledCircleAtTheClipEdge)
{
    CanvasRef canvas = MakeCanvas(12, 12, 0xE);
    SetNamedRoles(*canvas);
    canvas->SetClip(ClipRect{2, 2, 9, 9});
    // Clip rows 2..9 and columns 2..9. The fill reaches column 9 but only row 8, and the disc's
    // inside keeps its E.
    canvas->DrawCircle(2, 5, 2, CircleOutsideFilled);
    // The disc runs over the left clip edge: nothing outside the clip changes, the disc's inside
    // is left as it was, and the clip's bottom row is not filled.
    EXPECT_EQ(PixelMap(*canvas), (Map{
                                     "EEEEEEEEEEEE",
                                     "EEEEEEEEEEEE",
                                     "EEAAAAAAAAEE",
                                     "EE00AAAAAAEE",
                                     "EEEE0AAAAAEE",
                                     "EEEE0AAAAAEE",
                                     "EEEE0AAAAAEE",
                                     "EE00AAAAAAEE",
                                     "EEAAAAAAAAEE",
                                     "EEEEEEEEEEEE",
                                     "EEEEEEEEEEEE",
                                     "EEEEEEEEEEEE",
                                 }));

    CanvasRef missed = MakeCanvas(6, 6, 0xE);
    SetNamedRoles(*missed);
    missed->SetClip(ClipRect{1, 1, 4, 4});
    // The circle lies far outside the canvas, yet the clip area outside it is still filled, again
    // without the clip's last row 4.
    missed->DrawCircle(40, 40, 3, CircleOutsideFilled);
    EXPECT_EQ(PixelMap(*missed), (Map{"EEEEEE", "EAAAAE", "EAAAAE", "EAAAAE", "EEEEEE", "EEEEEE"}));
    CanvasRef missedDisc = MakeCanvas(6, 6, 0xE);
    // A discCentre far outside the canvas changes nothing.
    missedDisc->DrawCircle(40, 40, 3, CircleDiscOutlined);
    EXPECT_EQ(PixelMap(*missedDisc), PixelMap(*MakeCanvas(6, 6, 0xE)));
}

TEST(CanvasDrawingTest, TriangleFillIsHalfOpenAtTheBottom)
{
    CanvasRef canvas = MakeCanvas(10, 10, 0xE);
    SetNamedRoles(*canvas);
    // Code 16 makes the fill level 0, so the triangle's inside shows in Ink.
    canvas->SetColourCode(ColourRoleBackground, 16);
    const Point points[3] = {Point(0, 0), Point(8, 0), Point(0, 8)};
    // Vertices at rows 0 and 8 fill rows 0..7, from 9 pixels on row 0 down to 2 on row 7, and row
    // 8 is left empty.
    canvas->DrawTriangle(points, TriangleFill, 0, Point(), 0);
    EXPECT_EQ(Ink(*canvas), (Map{"#########.", "########..", "#######...", "######....", "#####.....",
                                 "####......", "###.......", "##........", "..........", ".........."}));
}

TEST(CanvasDrawingTest, TriangleRotatesAboutTheOriginAndIgnoresAngleWithoutScale)
{
    const Point points[3] = {Point(0, 0), Point(6, 0), Point(0, 4)};
    CanvasRef given = MakeCanvas(12, 12, 0xE);
    given->DrawTriangle(points, TriangleOutline, 0, Point(), 0);
    CanvasRef unscaled = MakeCanvas(12, 12, 0xE);
    // With scale 0 the 45-degree angle and the centre (100, 100) have no effect, so the drawing
    // matches the untransformed one.
    unscaled->DrawTriangle(points, TriangleOutline, 45, Point(100, 100), 0);
    EXPECT_EQ(Ink(*unscaled), Ink(*given));

    // 90 degrees: (x, y) -> (-y, x), then moved by the centre.
    const Point turned[3] = {Point(6, 2), Point(6, 8), Point(2, 2)};
    CanvasRef expected = MakeCanvas(12, 12, 0xE);
    expected->DrawTriangle(turned, TriangleOutline, 0, Point(), 0);
    CanvasRef rotated = MakeCanvas(12, 12, 0xE);
    rotated->DrawTriangle(points, TriangleOutline, 90, Point(6, 2), 1);
    EXPECT_EQ(Ink(*rotated), Ink(*expected));
}

TEST(CanvasDrawingTest, TriangleHighlightAddsOnlyRoleSevenPixels)
{
    const Point points[3] = {Point(3, 3), Point(25, 6), Point(8, 22)};
    CanvasRef plain = MakeCanvas(30, 30, 0xE);
    SetNamedRoles(*plain);
    plain->DrawTriangle(points, TriangleFillOutlined, 0, Point(), 0);
    CanvasRef highlighted = MakeCanvas(30, 30, 0xE);
    SetNamedRoles(*highlighted);
    highlighted->DrawTriangle(points, TriangleFillOutlinedHighlight, 0, Point(), 0);
    int highlight = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            if (plain->PixelAt(x, y) != highlighted->PixelAt(x, y)) {
                // Any pixel the highlight changes must become 7. More than 30 such pixels are
                // required, so a highlight that draws almost nothing fails too.
                EXPECT_EQ(highlighted->PixelAt(x, y), 7) << x << "," << y;
                ++highlight;
            }
        }
    }
    EXPECT_GT(highlight, 30);
    CanvasRef alone = MakeCanvas(30, 30, 0xE);
    SetNamedRoles(*alone);
    alone->DrawTriangle(points, TriangleHighlight, 0, Point(), 0);
    for (int y = 0; y < 30; ++y) {
        // Alone, the highlight style may only add level 7 pixels.
        for (int x = 0; x < 30; ++x) EXPECT_TRUE(alone->PixelAt(x, y) == 0xE || alone->PixelAt(x, y) == 7);
    }
}

TEST(CanvasDrawingTest, EveryOperationPutsBackTheRolesItBorrows)
{
    const Point points[3] = {Point(2, 2), Point(20, 5), Point(6, 18)};
    // Each operation borrows roles to draw, including the off-canvas circle; afterwards the roles,
    // font, clip, pattern and icon set must equal those before.
    const std::function<void(Canvas&)> operations[] = {
        [](Canvas& c) { c.DrawBarRow(0, 3, 10, 20); },
        [](Canvas& c) { c.FillRectWithLevel(0, 0, 5, 5, 3); },
        [&](Canvas& c) { c.DrawTriangle(points, TriangleFillOutlinedHighlight, 10, Point(1, 1), 1); },
        [&](Canvas& c) { c.DrawTriangle(points, TriangleHighlight, 0, Point(), 0); },
        [](Canvas& c) { c.DrawCircle(10, 10, 6, CircleDisc); },
        [](Canvas& c) { c.DrawCircle(10, 10, 6, CircleOutsideFilled); },
        [](Canvas& c) { c.DrawCircle(100, 100, 6, CircleOutsideFilled); },
        [](Canvas& c) {
            // Every box style on one canvas, checked once after all of them have run.
            for (int style = 0; style < BoxStyleCount; ++style) c.FramedBox(1, 1, 20, 20, style);
        },
    };
    for (const auto& operation : operations) {
        CanvasRef canvas = MakeCanvas(24, 24, 0xE);
        SetNamedRoles(*canvas);
        canvas->SetClip(ClipRect{1, 1, 22, 22});
        CanvasState before = canvas->State();
        operation(*canvas);
        EXPECT_TRUE(SameState(before, canvas->State()));
    }
}
