// The test scene (see Scene.h for its layout). Every part draws into a cell of its own, so that a
// change in one operation shows as a difference in one place of the picture.
#include "Scene.h"

#include "graphics/Canvas.h"
#include "graphics/DrawingConstants.h"

namespace {

// Cells are 58 wide and OpenCell places them 63 apart from x = 3, so cell 4 spans 255 to 312.
constexpr int CellWidth = 58;
constexpr int CellHeight = 56;

// The icon: 1 transparent, 2 body (role 0), 3 outline (role 5), 9 a fixed level.
constexpr const char* IconRows[9] = {
    "11113331111", "11132223111", "11322222311", "13229222231", "32222222223",
    "13222222231", "11322222311", "11132223111", "11113331111",
};

// Two pixels a byte: even x goes to the high nibble and odd x to the low one, each keeping the
// other nibble, so x = 3 sets the low nibble of byte 1 of its row.
void SetPixels(PixelBuffer& buffer, int width, int height, uint8_t (*level)(int x, int y))
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t& byte = buffer.Row(y)[x / 2];
            uint8_t v = level(x, y);
            byte = (x & 1) != 0 ? static_cast<uint8_t>((byte & 0xF0) | v) : static_cast<uint8_t>((byte & 0x0F) | (v << 4));
        }
    }
}

// Entry 0 is a 4 x 4 pattern and entry 1 the 11 x 9 icon with its hot spot at its centre (5, 4);
// entry 2 is left as constructed. The single alias holds 1, the icon's index.
ImageRow BuildIconSet()
{
    ImageRow row;
    row.entries = NewCountedArray<ImageEntry>(3);
    row.entryCount = 3;
    auto* pattern = new PixelBuffer(Point(4, 4));
    // (x + y) & 2 changes every two diagonals: level 12 where x + y is 0, 1, 4 or 5, and level 4
    // where it is 2, 3, 6 or 7.
    SetPixels(*pattern, 4, 4, [](int x, int y) { return static_cast<uint8_t>(((x + y) & 2) != 0 ? 4 : 12); });
    row.entries.At(0)->packed = pattern;
    auto* icon = new PixelBuffer(Point(11, 9));
    // Each character's digit is the level itself, so '3' gives level 3.
    SetPixels(*icon, 11, 9, [](int x, int y) { return static_cast<uint8_t>(IconRows[y][x] - '0'); });
    row.entries.At(1)->packed = icon;
    row.entries.At(1)->hotSpot = Point(5, 4);
    row.aliases = NewBuffer<int32_t>(1);
    *row.aliases.At(0) = 1;
    row.aliasCount = 1;
    return row;
}

void SetSceneRoles(Canvas& canvas)
{
    canvas.SetColourCode(ColourRoleForeground, 16 + 0);
    canvas.SetColourCode(ColourRoleBackground, 16 + 13);
    canvas.SetColourCode(ColourRoleBevelOuterBottomRight, 16 + 3);
    canvas.SetColourCode(ColourRoleBevelInnerTopLeft, 16 + 15);
    canvas.SetColourCode(ColourRoleBevelInnerBottomRight, 16 + 6);
    canvas.SetColourCode(ColourRoleBevelOuterTopLeft, 16 + 12);
    canvas.SetColourCode(ColourRoleFillAlternate, 16 + 9);
    canvas.SetColourCode(ColourRoleFillSecond, 16 + 5);
    canvas.SetColourCode(ColourRoleHalo, 16 + 4);
}

ClipRect FullClip(const Canvas& canvas)
{
    return ClipRect{0, 0, static_cast<int16_t>(canvas.Width() - 1), static_cast<int16_t>(canvas.Height() - 1)};
}

// Frames cell i of a row starting at y and clips just inside the frame; returns the cell's left.
int OpenCell(Canvas& canvas, int i, int y)
{
    // The frame is drawn under the full clip so the previous cell's clip cannot cut it; then the
    // clip is narrowed to the inside, so drawing that overruns the cell stops at its frame.
    int x = 3 + i * 63;
    canvas.SetClip(FullClip(canvas));
    canvas.FramedBox(x, y, x + CellWidth - 1, y + CellHeight - 1, BoxStyleOutline);
    canvas.SetClip(ClipRect{static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1),
                            static_cast<int16_t>(x + CellWidth - 2), static_cast<int16_t>(y + CellHeight - 2)});
    return x;
}

void DrawBoxes(Canvas& canvas)
{
    canvas.SetPattern(0);
    for (int style = 0; style < BoxStyleCount; ++style) {
        // Seven boxes to a row, 45 apart, and rows 29 apart: style 9 sits in column 2 of row 1, at
        // x = 93, y = 31.
        int x = 3 + (style % 7) * 45;
        int y = 2 + (style / 7) * 29;
        canvas.FramedBox(x, y, x + 39, y + 25, style);
    }
}

void DrawLines(Canvas& canvas, int y)
{
    for (int style = 0; style < LineStyleCount; ++style) {
        int x = OpenCell(canvas, style, y);
        // Styles before LineStyleFillRight get two crossing lines that run past the cell's edges;
        // the rest get one line that stays inside.
        if (style < LineStyleFillRight) {
            canvas.DrawLine(x + 12, y + 4, x + 44, y + 70, style, true);
            canvas.DrawLine(x - 6, y + 44, x + 64, y + 30, style, true);
        } else {
            canvas.DrawLine(x + 20, y + 12, x + 40, y + 44, style, true);
        }
    }
}

void DrawCircles(Canvas& canvas, int y)
{
    for (int mode = 0; mode <= CircleOutsideFilled; ++mode) {
        int x = OpenCell(canvas, mode, y);
        // The outside-filled circle is moved to x + 12, so with radius 20 it reaches past the
        // cell's left edge; the radius-0 circle drives the smallest case.
        int cx = mode == CircleOutsideFilled ? x + 12 : x + 29;
        canvas.DrawCircle(cx, y + 28, 20, mode);
        canvas.DrawCircle(x + 5, y + 5, 0, CircleOutline);
    }
}

void DrawTriangles(Canvas& canvas, int y)
{
    const Point points[3] = {Point(-20, -16), Point(22, -6), Point(-6, 21)};
    for (int mode = 0; mode <= TriangleHighlight; ++mode) {
        int x = OpenCell(canvas, mode, y);
        // Every mode is centred on the cell's middle (x + 29, y + 28), with 15 * mode as the third
        // argument, so 45 for mode 3.
        canvas.DrawTriangle(points, mode, 15 * mode, Point(static_cast<int16_t>(x + 29), static_cast<int16_t>(y + 28)), 1);
    }
}

void DrawCopies(Canvas& canvas, Canvas& ring, Canvas& stamp, int y)
{
    int x = OpenCell(canvas, 0, y);
    canvas.DrawIcon(x + 3, y + 3, 1, false, false);
    canvas.DrawIcon(x + 40, y + 10, IconAliasBase, true, false);
    canvas.DrawIcon(x + 20, y + 34, 1, false, true);

    // The ring gets the scene's icon set and, below, pattern 0, so its pattern box and wrapped
    // icons have something to draw; the icons at (-5, -4) and (width + 14, 25) are placed across
    // its edges.
    ring.SetIconSet(&SceneIconSet());
    ring.SetColourCode(ColourRoleForeground, 16 + 2);
    ring.SetColourCode(ColourRoleBackground, 16 + 14);
    ring.FillRectWithLevel(0, 0, ring.Width() - 1, ring.Height() - 1, 8);
    ring.SetPattern(0);
    ring.FramedBox(12, 8, 27, 21, BoxStylePattern);
    ring.DrawIconWrapped(Point(-5, -4), 1);
    ring.DrawIconWrapped(Point(static_cast<int16_t>(ring.Width() + 14), 25), 1);
    x = OpenCell(canvas, 1, y);
    canvas.CopyFrom(ring.Width(), ring.Height(), ring, 0, 0, x + 4, y + 4, false);

    x = OpenCell(canvas, 2, y);
    // The source origin (-5, -3) lies off the ring, so part of this copy has no source pixels.
    canvas.CopyFrom(48, 38, ring, -5, -3, x + 3, y + 3, false);
    canvas.CopyFrom(stamp.Width(), stamp.Height(), stamp, 0, 0, x + 41, y + 41, true);

    x = OpenCell(canvas, 3, y);
    // Tiled copies of the ring starting from source points (20, 10) and (30, 20).
    canvas.CopyTiledFrom(x + 4, y + 4, 40, 24, ring, 20, 10, 1);
    canvas.CopyTiledFrom(x + 5, y + 30, 40, 15, ring, 30, 20, 0);

    x = OpenCell(canvas, 4, y);
    canvas.SetPattern(0);
    canvas.FramedBox(x + 4, y + 4, x + 30, y + 30, BoxStylePattern);
    canvas.FramedBox(x + 8, y + 8, x + 20, y + 20, BoxStyleRaisedFillAlternate);
    // Shifts the box right and down by (17, 19), then shifts a second square left and up by (3,
    // 1).
    canvas.Scroll(x + 4, y + 4, x + 30, y + 30, 17, 19);
    canvas.Scroll(x + 30, y + 30, x + 50, y + 50, -3, -1);
}

void DrawRasters(Canvas& canvas, Canvas& strip, int y)
{
    int x = OpenCell(canvas, 0, y);
    Bitmap bitmap(Point(20, 14));
    for (int by = 0; by < 14; ++by) {
        for (int bx = 0; bx < 20; ++bx) {
            uint8_t code = static_cast<uint8_t>(16 + (bx + by) % 16);
            // Pixels whose squared distance from (10, 7) is more than 60 get 255 and the diagonal
            // gets 254; the rest cycle through 16 to 31, so (10, 7) gives 16 + 17 % 16 = 17.
            if ((bx - 10) * (bx - 10) + (by - 7) * (by - 7) > 60) code = 255;
            if (bx == by) code = 254;
            bitmap.Bytes()[by * 20 + bx] = code;
        }
    }
    canvas.DrawBitmap(x + 4, y + 4, bitmap, true);
    canvas.DrawBitmap(x + 30, y + 30, bitmap, false);

    x = OpenCell(canvas, 1, y);
    constexpr int n = 12;
    uint8_t ring[n * n];
    // Row i is measured from the bottom (m = n - 1 - i); points with t² + m² below 36 or above 144
    // get 255, and the rest get t * 20 / 12, so t = 6 on the bottom row gives 10.
    for (int i = 0; i < n; ++i) {
        int m = n - 1 - i;
        for (int t = 0; t < n; ++t) {
            int d = t * t + m * m;
            ring[i * n + t] = d < 36 || d > n * n ? 255 : static_cast<uint8_t>(t * 20 / n);
        }
    }
    uint8_t table[41];
    // Maps 0 to 40 onto codes 16 to 31: i = 40 gives 31 and i = 20 gives 23.
    for (int i = 0; i <= 40; ++i) table[i] = static_cast<uint8_t>(16 + i * 15 / 40);
    canvas.DrawRunLengthImage(x + 29, y + 28, ring, n, table, 40);

    x = OpenCell(canvas, 2, y);
    canvas.SetPattern(0);
    // Each pattern row starts one pixel further right than the one above, forming a staircase.
    for (int row = 4; row < 20; ++row) canvas.PatternRow(x + 4 + row, y + row, x + 50);
    for (int row = 24; row < 50; row += 2) canvas.DrawBarRow(x + 4, y + row, x + 4 + row, x + 52);

    // Each strip row is filled with row % 16, so the levels repeat every 16 rows before rows 0 to
    // 23 and 24 to 47 are stretched differently.
    for (int row = 0; row < strip.Height(); ++row) {
        strip.FillRectWithLevel(0, row, strip.Width() - 1, row, static_cast<uint8_t>(row % 16));
    }
    strip.SetColourCode(ColourRoleBackground, 16 + 15);
    strip.StretchRows(0, 23, 2, 1);
    strip.StretchRows(24, 47, 1, 3);
    x = OpenCell(canvas, 3, y);
    canvas.CopyFrom(strip.Width(), strip.Height(), strip, 0, 0, x + 4, y + 4, false);

    x = OpenCell(canvas, 4, y);
    canvas.DrawPackedImage(x + 5, y + 5, *SceneIconSet().Entry(1).packed, 0);
    // The 11-wide icon at x + 47 ends at x + 57, one column past the clip at x + 56.
    canvas.DrawPackedImage(x + 47, y + 40, *SceneIconSet().Entry(1).packed, 15);
}

}  // namespace

const ImageRow& SceneIconSet()
{
    // Built once on first use and kept for the whole run; canvases are given its address through
    // SetIconSet, so it must outlive them.
    static const ImageRow row = BuildIconSet();
    return row;
}

GreyImage RenderScene()
{
    GreyImage image;
    CanvasRef canvas = new Canvas(Point(SceneWidth, SceneHeight), 0, 0);
    CanvasRef ring = new Canvas(Point(40, 30), 0, 0);
    CanvasRef stamp = new Canvas(Point(13, 9), 0, 0);
    CanvasRef strip = new Canvas(Point(45, 48), 0, 0);
    // If any canvas cannot be built, the result is an empty image, which the picture tools report
    // as a picture that did not paint.
    if (!canvas || !canvas->IsValid() || !ring || !ring->IsValid() || !stamp || !stamp->IsValid() || !strip ||
        !strip->IsValid()) {
        return image;
    }
    SetSceneRoles(*canvas);
    canvas->SetIconSet(&SceneIconSet());
    canvas->FillRectWithLevel(0, 0, SceneWidth - 1, SceneHeight - 1, 10);
    // Each stamp column gets a level from 1 to 4 in turn: column 0 gets 1 and column 4 gets 1
    // again.
    for (int x = 0; x < stamp->Width(); ++x) stamp->FillRectWithLevel(x, 0, x, stamp->Height() - 1, static_cast<uint8_t>(1 + x % 4));

    DrawBoxes(*canvas);
    DrawLines(*canvas, 120);
    DrawCircles(*canvas, 180);
    DrawTriangles(*canvas, 240);
    DrawCopies(*canvas, *ring, *stamp, 300);
    DrawRasters(*canvas, *strip, 360);
    return CaptureCanvas(*canvas);
}
