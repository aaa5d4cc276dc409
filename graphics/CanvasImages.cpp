// Canvas raster operations: icons, packed images, bitmaps, pattern rows, the run-length dial, the
// copies between canvases, scrolling and row stretching.
//
// Icons are looked up in the icon set under the pixel mutex and drawn from a counted copy of the
// image, without the lock. Wrapped operations (ring-buffer chart images) are split into at most
// four rectangles, never copied through a linear buffer. The copies from another canvas show the
// parts of the requested rectangle that lie outside the source in the background role; those
// fills stay inside the requested rectangle. A tiled copy takes every 2^shift-th source row and
// keeps that phase where the source wraps. Scroll moves one row at a time in the order that
// never reads a row after writing it, and the row copy itself is overlap-safe, so no row buffer is
// needed.
#include <cstdint>
#include <cstring>

#include "graphics/Canvas.h"
#include "graphics/ColourScheme.h"
#include "graphics/FrameBuffer.h"

namespace {

constexpr int HaloOffsets[12][2] = {{0, 1}, {0, -1}, {0, -2}, {0, 2}, {1, 0},  {1, 1},
                                    {1, -1}, {-1, 0}, {-1, 1}, {-1, -1}, {2, 0}, {-2, 0}};

int Wrap(int v, int size)
{
    v %= size;
    return v < 0 ? v + size : v;
}

// The offset of a piece's edge from the start of the wrapped rectangle it came from.
int PieceOffset(int pieceStart, int start, int size) { return pieceStart >= start ? pieceStart - start : pieceStart + size - start; }

// The packed image of an icon id in an icon set, resolved under the pixel mutex; none for an
// invalid id.
PixelBufferRef ResolveIcon(const ImageRow* row, int id, Point& hotSpot)
{
    PixelBufferRef image;
    if (row == nullptr) return image;
    MutexGuard guard(GraphicsPixelMutex());
    int column = row->ColumnOf(id);
    if (column < 0) return image;
    const ImageEntry& entry = row->Entry(column);
    image = entry.packed;
    hotSpot = entry.hotSpot;
    return image;
}

}  // namespace

void Canvas::DrawImageClipped(int x, int y, const PixelBuffer& image, const NibbleMap& map)
{
    if (!pixels_.HasPixels() || !image.HasPixels()) return;
    const ClipRect& clip = state_.clip;
    int x0 = x < clip.left ? clip.left : x;
    int y0 = y < clip.top ? clip.top : y;
    int x1 = x + image.Width() - 1 > clip.right ? clip.right : x + image.Width() - 1;
    int y1 = y + image.Height() - 1 > clip.bottom ? clip.bottom : y + image.Height() - 1;
    if (x0 > x1 || y0 > y1) return;
    NibbleAddress src{image.Bytes(), (y0 - y) * image.NibblesPerRow() + (x0 - x)};
    CopyPixelsThroughMap(PixelAddress(x0, y0), src, x1 - x0 + 1, y1 - y0 + 1, pixels_.NibblesPerRow(),
                         image.NibblesPerRow(), map);
}

void Canvas::DrawIcon(int x, int y, int id, bool anchor, bool halo)
{
    Point hotSpot;
    PixelBufferRef image = ResolveIcon(state_.iconSet, id, hotSpot);
    if (!image || !image->HasPixels()) return;
    if (anchor) {
        x -= hotSpot.x;
        y -= hotSpot.y;
    }
    if (halo) {
        uint8_t levels[16];
        for (uint8_t& v : levels) v = state_.roles[ColourRoleHalo];
        levels[1] = LevelTransparent;
        const NibbleMap silhouette(levels);
        for (const auto& offset : HaloOffsets) DrawImageClipped(x + offset[0], y + offset[1], *image, silhouette);
    }
    DrawImageClipped(x, y, *image, NibbleMap(state_.roles[ColourRoleForeground], state_.roles[ColourRoleBackground]));
}

void Canvas::DrawIconWrapped(Point position, int id)
{
    Point hotSpot;
    PixelBufferRef image = ResolveIcon(state_.iconSet, id, hotSpot);
    if (!image || !image->HasPixels() || !pixels_.HasPixels()) return;
    int x = Wrap(position.x, Width());
    int y = Wrap(position.y, Height());
    PieceRect pieces[4];
    int count = SplitWrappedRect(x, y, image->Width(), image->Height(), Width(), Height(), pieces);
    const NibbleMap map(state_.roles[ColourRoleForeground], state_.roles[ColourRoleBackground]);
    for (int i = 0; i < count; ++i) {
        const PieceRect& piece = pieces[i];
        NibbleAddress src{image->Bytes(), PieceOffset(piece.y, y, Height()) * image->NibblesPerRow() +
                                              PieceOffset(piece.x, x, Width())};
        CopyPixelsThroughMap(PixelAddress(piece.x, piece.y), src, piece.width, piece.height, pixels_.NibblesPerRow(),
                             image->NibblesPerRow(), map);
    }
}

void Canvas::DrawPackedImage(int x, int y, const PixelBuffer& image, uint8_t colour)
{
    DrawImageClipped(x, y, image, NibbleMap(colour, colour));
}

void Canvas::DrawBitmap(int x, int y, const Bitmap& bitmap, bool transparency)
{
    if (!bitmap.HasPixels() || !pixels_.HasPixels()) return;
    const int w = bitmap.Width();
    const int firstRow = y < 0 ? -y : 0;
    const int lastRow = y + bitmap.Height() > Height() ? Height() - y : bitmap.Height();
    const int firstColumn = x < 0 ? -x : 0;
    const int lastColumn = x + w > Width() ? Width() - x : w;
    if (firstRow >= lastRow || firstColumn >= lastColumn) return;
    const uint8_t foreground = state_.roles[ColourRoleForeground] & 0x0F;
    // Each pixel is written once, so the order is free: a column at a time, which keeps its byte
    // and nibble half fixed down the rows (the chart draws one-column bitmaps). Codes and pixels
    // are both bytes, so every write could alias the canvas's and the bitmap's fields: the loop
    // walks local pointers instead of asking them again.
    const int stride = pixels_.BytesPerRow();
    const int rows = lastRow - firstRow;
    for (int bx = firstColumn; bx < lastColumn; ++bx) {
        const int nibble = x + bx;
        const int shift = (nibble & 1) != 0 ? 0 : 4;
        const auto keep = static_cast<uint8_t>(0xF0 >> shift);
        const uint8_t* code = bitmap.Bytes() + firstRow * w + bx;
        uint8_t* byte = pixels_.Row(y + firstRow) + (nibble >> 1);
        if (transparency) {
            for (int i = 0; i < rows; ++i, code += w, byte += stride) {
                const uint8_t c = *code;
                if (c == 255) continue;
                const uint8_t level = c == 254 ? foreground : static_cast<uint8_t>(LevelMap[c] & 0x0F);
                *byte = static_cast<uint8_t>((*byte & keep) | (level << shift));
            }
        } else {
            for (int i = 0; i < rows; ++i, code += w, byte += stride) {
                *byte = static_cast<uint8_t>((*byte & keep) | ((LevelMap[*code] & 0x0F) << shift));
            }
        }
    }
}

void Canvas::PatternRow(int x0, int y, int x1)
{
    const PixelBuffer* pattern = state_.pattern.Get();
    if (pattern == nullptr || !pattern->HasPixels() || !pixels_.HasPixels() || y < 0 || y >= Height()) return;
    if (x0 < 0) x0 = 0;
    if (x1 > Width()) x1 = Width();
    int patternRow = y % pattern->Height();
    for (int x = x0; x < x1; ++x) {
        uint8_t value = pattern->PixelAt(x % pattern->Width(), patternRow);
        if (value != LevelTransparent) WritePixel(x, y, value);
    }
}

void Canvas::DrawRunLengthImage(int x, int y, const uint8_t* data, int n, const uint8_t* table, int tableSpan)
{
    if (data == nullptr || table == nullptr || n <= 0) return;
    int c = tableSpan / 2;
    auto put = [&](int column, int row, int index) {
        if (index >= 0 && index <= tableSpan) WritePixel(column, row, LevelMap[table[index]]);
    };
    int run = 0;
    for (int i = 0; i < n; ++i) {
        const uint8_t* bytes = data + i * n;
        // The leading run only grows from row to row, so the bytes of the previous run are not read.
        int j = run;
        while (j < n && bytes[j] == 255) ++j;
        run = j;
        int topRow = y - n + i;
        int bottomRow = y + n - 1 - i;
        for (; j < n && bytes[j] != 255; ++j) {
            int k = bytes[j];
            put(x + j, topRow, k);
            put(x + j, bottomRow, c - k);
            put(x - j, bottomRow, c + k);
            put(x - j, topRow, 2 * c - k);
        }
    }
}

void Canvas::CopyFrom(int width, int height, Canvas& source, int sx, int sy, int dx, int dy, bool mapped)
{
    MutexGuard destinationLock(lock_);
    MutexGuard sourceLock(source.lock_);
    if (!pixels_.HasPixels() || !source.pixels_.HasPixels() || width <= 0 || height <= 0) return;
    const int requestedLeft = dx;
    const int requestedTop = dy;
    const int requestedRight = dx + width - 1;
    const int requestedBottom = dy + height - 1;
    uint8_t background = state_.roles[ColourRoleBackground];
    auto fillOutside = [&](int x0, int y0, int x1, int y1) {
        FillRect(x0 < requestedLeft ? requestedLeft : x0, y0 < requestedTop ? requestedTop : y0,
                 x1 > requestedRight ? requestedRight : x1, y1 > requestedBottom ? requestedBottom : y1, background);
    };
    int sourceWidth = source.Width();
    int sourceHeight = source.Height();
    int w = width;
    int h = height;
    if (sx < -w) sx = -w;
    if (sx < 0) {
        fillOutside(dx, dy, dx - sx, dy + h - 1);
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (sx + w > sourceWidth) {
        fillOutside(dx + sourceWidth - sx, dy, dx + w, dy + h);
        w = sourceWidth - sx;
    }
    if (sy < -h) sy = -h;
    if (sy < 0) {
        fillOutside(dx, dy, dx + w - 1, dy - sy);
        dy -= sy;
        h += sy;
        sy = 0;
    }
    if (sy + h > sourceHeight) {
        fillOutside(dx, dy + sourceHeight - sy, dx + w, dy + h);
        h = sourceHeight - sy;
    }
    if (w <= 0 || h <= 0) return;
    const ClipRect& clip = state_.clip;
    if (dx < clip.left) {
        sx += clip.left - dx;
        w -= clip.left - dx;
        dx = clip.left;
    }
    if (dy < clip.top) {
        sy += clip.top - dy;
        h -= clip.top - dy;
        dy = clip.top;
    }
    if (dx + w - 1 > clip.right) w = clip.right - dx + 1;
    if (dy + h - 1 > clip.bottom) h = clip.bottom - dy + 1;
    if (w <= 0 || h <= 0) return;
    NibbleAddress dst = PixelAddress(dx, dy);
    NibbleAddress src = source.PixelAddress(sx, sy);
    if (mapped) {
        CopyPixelsMapped(dst, src, w, h, pixels_.NibblesPerRow(), source.pixels_.NibblesPerRow(),
                         state_.roles[ColourRoleForeground], state_.roles[ColourRoleBackground]);
    } else {
        CopyPixels(dst, src, w, h, pixels_.NibblesPerRow(), source.pixels_.NibblesPerRow());
    }
}

void Canvas::CopyTiledFrom(int dx, int dy, int width, int height, Canvas& source, int sx, int sy, int shift)
{
    MutexGuard destinationLock(lock_);
    MutexGuard sourceLock(source.lock_);
    if (!pixels_.HasPixels() || !source.pixels_.HasPixels() || width <= 0 || height <= 0) return;
    // Every 2^shift-th source row is taken; a larger shift would take fewer rows than one.
    if (shift < 0 || shift > 15) return;
    int sourceWidth = source.Width();
    int sourceHeight = source.Height();
    dx = Wrap(dx, Width());
    dy = Wrap(dy, Height());
    sx = Wrap(sx, sourceWidth);
    sy = Wrap(sy, sourceHeight);
    if (width > sourceWidth) width = sourceWidth;
    int step = 1 << shift;
    int rowsInSource = (sourceHeight + step - 1) >> shift;
    if (height > rowsInSource) height = rowsInSource;
    int stride = source.pixels_.NibblesPerRow() << shift;
    int leftWidth = sourceWidth - sx < width ? sourceWidth - sx : width;
    // Runs of destination rows whose source rows do not wrap; each run continues the sampling
    // phase of the one before, so no row is dropped where the source wraps.
    int sourceRow = sy;
    for (int row = 0; row < height;) {
        int rows = (sourceHeight - sourceRow + step - 1) >> shift;
        if (rows > height - row) rows = height - row;
        BlitWrapped(dx, dy + row, leftWidth, rows, source.PixelAddress(sx, sourceRow), stride);
        if (width > leftWidth) {
            BlitWrapped(dx + leftWidth, dy + row, width - leftWidth, rows, source.PixelAddress(0, sourceRow), stride);
        }
        row += rows;
        sourceRow = (sourceRow + (rows << shift)) % sourceHeight;
    }
}

void Canvas::BlitWrapped(int dx, int dy, int width, int height, NibbleAddress src, int srcStride)
{
    if (width <= 0 || height <= 0 || !pixels_.HasPixels()) return;
    dx = Wrap(dx, Width());
    dy = Wrap(dy, Height());
    PieceRect pieces[4];
    int count = SplitWrappedRect(dx, dy, width, height, Width(), Height(), pieces);
    for (int i = 0; i < count; ++i) {
        const PieceRect& piece = pieces[i];
        int offsetX = PieceOffset(piece.x, dx, Width());
        int offsetY = PieceOffset(piece.y, dy, Height());
        CopyPixels(PixelAddress(piece.x, piece.y), src.Offset(offsetY * srcStride + offsetX), piece.width,
                   piece.height, pixels_.NibblesPerRow(), srcStride);
    }
}

void Canvas::Scroll(int left, int top, int right, int bottom, int ox, int oy)
{
    if ((ox == 0 && oy == 0) || !pixels_.HasPixels()) return;
    // The source is cut to the canvas as well, so that no row is read from outside it.
    int sourceLeft = left < 0 ? 0 : left;
    int sourceTop = top < 0 ? 0 : top;
    int sourceRight = right > Width() - 1 ? Width() - 1 : right;
    int sourceBottom = bottom > Height() - 1 ? Height() - 1 : bottom;
    int destLeft = sourceLeft + ox < 0 ? 0 : sourceLeft + ox;
    int destTop = sourceTop + oy < 0 ? 0 : sourceTop + oy;
    int destRight = sourceRight + ox > Width() - 1 ? Width() - 1 : sourceRight + ox;
    int destBottom = sourceBottom + oy > Height() - 1 ? Height() - 1 : sourceBottom + oy;
    if (destLeft > destRight || destTop > destBottom) return;
    int width = destRight - destLeft + 1;
    int stride = pixels_.NibblesPerRow();
    auto moveRow = [&](int y) { CopyPixels(PixelAddress(destLeft, y), PixelAddress(destLeft - ox, y - oy), width, 1, stride, stride); };
    if (oy > 0) {
        for (int y = destBottom; y >= destTop; --y) moveRow(y);
    } else {
        for (int y = destTop; y <= destBottom; ++y) moveRow(y);
    }
}

void Canvas::CopyRow(int dstRow, int srcRow)
{
    if (dstRow != srcRow) std::memmove(pixels_.Row(dstRow), pixels_.Row(srcRow), static_cast<size_t>(pixels_.BytesPerRow()));
}

void Canvas::StretchRows(int firstRow, int lastRow, int c, int d)
{
    if (c == d || c <= 0 || d <= 0 || !pixels_.HasPixels()) return;
    if (firstRow < 0) firstRow = 0;
    if (lastRow > Height() - 1) lastRow = Height() - 1;
    if (firstRow > lastRow) return;
    if (c > d) {
        int out = firstRow;
        int src = firstRow;
        int64_t accumulator = 0;
        for (;;) {
            CopyRow(out, src);
            accumulator += c;
            do {
                if (src == lastRow) {
                    uint8_t fill = static_cast<uint8_t>(state_.roles[ColourRoleBackground] * 0x11);
                    for (int y = out + 1; y <= lastRow; ++y) std::memset(pixels_.Row(y), fill, static_cast<size_t>(pixels_.BytesPerRow()));
                    return;
                }
                ++src;
                accumulator -= d;
            } while (accumulator >= d);
            ++out;
        }
    }
    int64_t rows = lastRow - firstRow + 1;
    int64_t scaled = rows * c;
    int src = static_cast<int>(firstRow + scaled / d + (scaled % d != 0 ? 1 : 0));
    int out = static_cast<int>(firstRow + rows);
    int64_t accumulator = 0;
    while (out > firstRow) {
        --src;
        accumulator += d;
        do {
            --out;
            CopyRow(out, src);
            accumulator -= c;
        } while (out > firstRow && accumulator >= c);
    }
}
