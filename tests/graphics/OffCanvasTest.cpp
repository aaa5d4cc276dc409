// Every writer given coordinates on and far off a small canvas whose pixels are an exactly sized
// host allocation: the address sanitizer reports any byte written beside it, and a canvas drawn
// only off its edges must come out unchanged.
#include <climits>
#include <cstring>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "CanvasFixture.h"
#include "graphics/Canvas.h"
#include "graphics/FrameBuffer.h"

namespace {

// Two pixels a byte with each row rounded up to whole bytes: (7 + 1) / 2 * 5 = 20 bytes, so the
// last nibble of every row lies outside the picture.
constexpr int Width = 7;
constexpr int Height = 5;
constexpr int Bytes = (Width + 1) / 2 * Height;

// Handed to the canvas by GiveGuardedMemory; set in SetUp before the canvas is built and cleared
// in TearDown.
uint8_t* guarded = nullptr;

void GiveGuardedMemory(uint8_t*& bits) { bits = guarded; }

class OffCanvasTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Exactly Bytes long, so a write one byte past the pixels is a heap overflow the address
        // sanitizer reports; the 0x5A fill lets the second test see any byte that was written.
        memory = std::make_unique<uint8_t[]>(Bytes);
        std::memset(memory.get(), 0x5A, Bytes);
        guarded = memory.get();
        // The bits source is set only around this constructor and cleared straight after, so no
        // later canvas is given the guarded memory through it.
        SetDisplayBitsSource(GiveGuardedMemory);
        canvas = new Canvas(Point(Width, Height), 0, CanvasMemoryDisplay);
        SetDisplayBitsSource(nullptr);
        ASSERT_TRUE(canvas->IsValid());
        SetNamedRoles(*canvas);
        canvas->SetColourCode(ColourRoleForeground, 16 + 3);
        // A one-entry image row whose entry 0 is a 4 x 3 image filled with 0x29, so DrawIcon,
        // DrawIconWrapped and DrawPackedImage all have an image 0 to draw.
        row.entries = NewCountedArray<ImageEntry>(1);
        row.entryCount = 1;
        PixelBuffer* image = new PixelBuffer(Point(4, 3));
        std::memset(image->Bytes(), 0x29, static_cast<size_t>(image->TotalBytes()));
        row.entries.At(0)->packed = image;
        canvas->SetIconSet(&row);
        canvas->SetPattern(0);
        // A 4 x 4 bitmap with every byte 20, used by DrawBitmap and, in the second test, as both
        // data and table for DrawRunLengthImage.
        bitmap = new Bitmap(Point(4, 4));
        std::memset(bitmap->Bytes(), 20, 16);
        source = MakeCanvas(6, 6, 9);
    }

    void TearDown() override
    {
        // Releases the canvas while memory still holds its pixels.
        canvas.Release();
        guarded = nullptr;
    }

    // Every writer, with (x, y) as the place it draws at.
    void DrawEverythingAt(int x, int y)
    {
        static const uint8_t dial[9] = {255, 1, 2, 3, 4, 5, 6, 7, 8};
        static const uint8_t table[17] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 16};
        const Point triangle[3] = {Point(0, 0), Point(9, 2), Point(3, 8)};
        Canvas& c = *canvas;
        c.PutPixel(x, y);
        c.PutPatternPixel(x, y);
        c.PutDot(x, y);
        c.DrawVerticalSpan(x, y - 40, y + 40);
        c.DrawHorizontalSpan(x - 40, y, x + 40);
        c.DrawHorizontalLine(x - 40, y, x + 40);
        c.DrawVerticalLine(x, y - 40, y + 40);
        c.FillRectWithLevel(x - 3, y - 3, x + 3, y + 3, 1);
        c.DrawBarRow(x - 10, y, x, x + 10);
        // Styles run from -1 to LineStyleCount, so the values just outside those the scene draws
        // with are driven too; the box styles below do the same.
        for (int style = -1; style <= LineStyleCount; ++style) {
            c.DrawLine(x - 30, y - 20, x + 30, y + 20, style, false);
            c.DrawLine(x + 30, y - 20, x - 30, y + 20, style, true);
        }
        for (int mode = 0; mode <= TriangleHighlight; ++mode) {
            c.DrawTriangle(triangle, mode, 33, Point(static_cast<int16_t>(x), static_cast<int16_t>(y)), 2);
        }
        for (int style = -1; style <= BoxStyleCount; ++style) c.FramedBox(x - 12, y - 12, x + 12, y + 12, style);
        for (int mode = 0; mode <= CircleOutsideFilled; ++mode) c.DrawCircle(x, y, 9, mode);
        c.DrawIcon(x, y, 0, true, true);
        c.DrawIconWrapped(Point(static_cast<int16_t>(x), static_cast<int16_t>(y)), 0);
        c.DrawPackedImage(x, y, *row.Entry(0).packed, 4);
        c.DrawBitmap(x - 2, y - 2, *bitmap, true);
        c.DrawBitmap(x - 2, y - 2, *bitmap, false);
        c.PatternRow(x - 20, y, x + 20);
        c.DrawRunLengthImage(x, y, dial, 3, table, 16);
        // The second copy negates the place, so for far places the source window as well as the
        // destination lies off its canvas.
        c.CopyFrom(8, 8, *source, x, y, x - 4, y - 4, false);
        c.CopyFrom(8, 8, *source, -x, -y, x, y, true);
        c.CopyTiledFrom(x, y, 9, 9, *source, x, y, 1);
        // Scrolls in both directions, so content is moved off each side of the rectangle.
        c.Scroll(x - 5, y - 5, x + 5, y + 5, 3, -2);
        c.Scroll(x - 5, y - 5, x + 5, y + 5, -4, 3);
        // Stretched both ways, 3 to 2 and 2 to 3, around row y.
        c.StretchRows(y - 3, y + 3, 3, 2);
        c.StretchRows(y - 3, y + 3, 2, 3);
    }

    std::unique_ptr<uint8_t[]> memory;
    CanvasRef canvas;
    CanvasRef source;
    ImageRow row;
    BitmapRef bitmap;
};

}  // namespace

TEST_F(OffCanvasTest, WritersStayInsideTheBufferWhereverTheyDraw)
{
    // Far off, just off each edge (-1, Width, Height), on the edges (0, Width - 1) and inside,
    // combined on both axes.
    const int places[] = {-1000, -40, -13, -1, 0, 2, 3, Width - 1, Width, Height, 19, 41, 1000};
    for (int x : places) {
        for (int y : places) DrawEverythingAt(x, y);
    }
    // Clips that leave a single pixel, or only the edges, change nothing of the above.
    canvas->SetClip(ClipRect{Width - 1, Height - 1, 30000, 30000});
    // The clip meets the canvas only at the bottom-right pixel (6, 4); the next one leaves only
    // (0, 0).
    DrawEverythingAt(Width - 1, Height - 1);
    canvas->SetClip(ClipRect{-30000, -30000, 0, 0});
    DrawEverythingAt(0, 0);
}

TEST_F(OffCanvasTest, DrawingFarOffTheCanvasChangesNothing)
{
    // Writers without clipping (and the outside fill of a circle, which fills the clip) are left
    // out: they draw on the canvas on purpose.
    const int places[] = {-1000, -200, 200, 1000};
    const Point triangle[3] = {Point(0, 0), Point(9, 2), Point(3, 8)};
    for (int x : places) {
        for (int y : places) {
            Canvas& c = *canvas;
            c.PutPixel(x, y);
            c.DrawHorizontalSpan(x - 40, y, x + 40);
            c.DrawVerticalSpan(x, y - 40, y + 40);
            c.DrawLine(x - 30, y - 20, x + 30, y + 20, LineStylePlain, false);
            c.DrawLine(x - 30, y - 20, x + 30, y + 20, LineStyleFillLeft, true);
            c.FramedBox(x - 12, y - 12, x + 12, y + 12, BoxStyleDoubleBevel);
            c.FramedBox(x - 12, y - 12, x + 12, y + 12, BoxStylePattern);
            c.DrawTriangle(triangle, TriangleFillOutlinedHighlight, 0, Point(static_cast<int16_t>(x), static_cast<int16_t>(y)), 1);
            c.DrawCircle(x, y, 9, CircleDiscOutlined);
            c.DrawIcon(x, y, 0, false, true);
            c.DrawBitmap(x, y, *bitmap, false);
            c.PatternRow(x - 20, y, x + 20);
            c.DrawRunLengthImage(x, y, bitmap->Bytes(), 4, bitmap->Bytes(), 15);
            c.StretchRows(y, y + 10, 2, 1);
        }
    }
    // Every byte, the unused nibble at the end of each row included, must still hold the fill.
    for (int i = 0; i < Bytes; ++i) EXPECT_EQ(memory[i], 0x5A) << i;
}
