// Block copies. Every row is cut at the destination's byte boundaries into an optional leading
// nibble (a row starting on a low nibble), whole destination bytes and an optional trailing
// nibble. The whole bytes move with memmove when source and destination share their parity;
// otherwise each destination byte is the low nibble of one source byte and the high nibble of the
// next. A mapped copy puts each whole source byte, formed the same way, through the NibbleMap's
// 256-entry tables of the two mapped nibbles and of the destination nibbles a transparent value
// keeps.
//
// Overlap: the plain copy runs backwards when the destination lies after an overlapping source,
// so a row shifted within itself (Scroll) is never read after it was written. The mapped copy
// keeps the forward order of a nibble-by-nibble walk. Byte by byte that gives the same pixels
// when both starts share their parity, since a byte is then read either before any of it was
// written or after all of it was; a shifted row that overlaps its source would read half-written
// bytes, so such a row still goes nibble by nibble. When both strides are even and the two
// rectangles share no byte (a glyph drawn onto a canvas), every row has the first row's cut and no
// overlap, so the cut is made once for the whole rectangle.
#include "graphics/PixelCopy.h"

#include <cstddef>
#include <cstring>

namespace {

uintptr_t ByteAt(const uint8_t* bytes, int nibble) { return reinterpret_cast<uintptr_t>(bytes + (nibble >> 1)); }

// True when the destination row starts after the source row and they share bytes, so a forward
// copy would read what it has already written.
bool RunsBackwards(const uint8_t* dstBytes, int dstNibble, const uint8_t* srcBytes, int srcNibble, int width)
{
    uintptr_t dstFirst = ByteAt(dstBytes, dstNibble);
    uintptr_t srcFirst = ByteAt(srcBytes, srcNibble);
    return dstFirst >= srcFirst && dstFirst <= ByteAt(srcBytes, srcNibble + width - 1) &&
           (dstFirst > srcFirst || (dstNibble & 1) > (srcNibble & 1));
}

bool RowsShareBytes(const uint8_t* dstBytes, int dstNibble, const uint8_t* srcBytes, int srcNibble, int width)
{
    return ByteAt(dstBytes, dstNibble) <= ByteAt(srcBytes, srcNibble + width - 1) &&
           ByteAt(srcBytes, srcNibble) <= ByteAt(dstBytes, dstNibble + width - 1);
}

// One row cut at the destination's byte boundaries. dst and src point at the first whole
// destination byte and at the source byte that holds its first pixel.
struct RowCut {
    RowCut(uint8_t* dstBytes, int dstNibble, const uint8_t* srcBytes, int srcNibble, int width)
        : leading(dstNibble & 1), whole((width - leading) >> 1), trailing(width - leading - 2 * whole),
          shifted(((dstNibble ^ srcNibble) & 1) != 0), dst(dstBytes + ((dstNibble + leading) >> 1)),
          src(srcBytes + ((srcNibble + leading) >> 1))
    {
    }

    // The source pixels of destination byte k. Shifted, they are the low nibble of byte k and the
    // high nibble of byte k + 1; both lie inside the row.
    uint8_t SourceByte(int k) const
    {
        return shifted ? static_cast<uint8_t>((src[k] << 4) | (src[k + 1] >> 4)) : src[k];
    }

    int leading;
    int whole;
    int trailing;
    bool shifted;
    uint8_t* dst;
    const uint8_t* src;
};

void CopyRow(uint8_t* dstBytes, int dstNibble, const uint8_t* srcBytes, int srcNibble, int width)
{
    RowCut cut(dstBytes, dstNibble, srcBytes, srcNibble, width);
    bool backwards = RunsBackwards(dstBytes, dstNibble, srcBytes, srcNibble, width);
    auto copyNibble = [&](int i) { WriteNibble(dstBytes, dstNibble + i, ReadNibble(srcBytes, srcNibble + i)); };
    // The parts go in the order of the pixels, from the end when backwards, so no part reads a
    // source pixel that an earlier part has overwritten.
    if (!backwards && cut.leading != 0) copyNibble(0);
    if (backwards && cut.trailing != 0) copyNibble(width - 1);
    if (!cut.shifted) {
        if (cut.whole > 0) std::memmove(cut.dst, cut.src, static_cast<size_t>(cut.whole));
    } else if (backwards) {
        for (int k = cut.whole - 1; k >= 0; --k) cut.dst[k] = cut.SourceByte(k);
    } else {
        for (int k = 0; k < cut.whole; ++k) cut.dst[k] = cut.SourceByte(k);
    }
    if (backwards && cut.leading != 0) copyNibble(0);
    if (!backwards && cut.trailing != 0) copyNibble(width - 1);
}

void MapNibble(uint8_t* dstBytes, int dstNibble, const uint8_t* srcBytes, int srcNibble, const NibbleMap& map)
{
    uint8_t value = map.level[ReadNibble(srcBytes, srcNibble)];
    if (value != 1) WriteNibble(dstBytes, dstNibble, value);
}

// Maps one row whose cut has been made; the nibble indices place its end nibbles.
void MapCutRow(const RowCut& cut, uint8_t* dstBytes, int dstNibble, const uint8_t* srcBytes, int srcNibble, int width,
               const NibbleMap& map)
{
    if (cut.leading != 0) MapNibble(dstBytes, dstNibble, srcBytes, srcNibble, map);
    // The two loops keep the parity test out of the per-byte work; a shifted source byte is made
    // from the previous byte's low nibble, carried over, and the next byte's high nibble.
    auto put = [&](int k, uint8_t source) {
        cut.dst[k] = static_cast<uint8_t>((cut.dst[k] & map.keep[source]) | map.bytes[source]);
    };
    if (!cut.shifted) {
        for (int k = 0; k < cut.whole; ++k) put(k, cut.src[k]);
    } else if (cut.whole > 0) {
        unsigned carry = cut.src[0];
        for (int k = 0; k < cut.whole; ++k) {
            unsigned next = cut.src[k + 1];
            put(k, static_cast<uint8_t>((carry << 4) | (next >> 4)));
            carry = next;
        }
    }
    if (cut.trailing != 0) MapNibble(dstBytes, dstNibble + width - 1, srcBytes, srcNibble + width - 1, map);
}

void MapRow(uint8_t* dstBytes, int dstNibble, const uint8_t* srcBytes, int srcNibble, int width, const NibbleMap& map)
{
    RowCut cut(dstBytes, dstNibble, srcBytes, srcNibble, width);
    if (cut.shifted && RowsShareBytes(dstBytes, dstNibble, srcBytes, srcNibble, width)) {
        for (int i = 0; i < width; ++i) MapNibble(dstBytes, dstNibble + i, srcBytes, srcNibble + i, map);
        return;
    }
    MapCutRow(cut, dstBytes, dstNibble, srcBytes, srcNibble, width, map);
}

// The first and last byte that any of the rectangle's rows touches, whichever way the stride runs.
struct ByteSpan {
    ByteSpan(const uint8_t* bytes, int nibble, int width, int height, int stride)
    {
        int last = nibble + (height - 1) * stride;
        first = ByteAt(bytes, nibble < last ? nibble : last);
        end = ByteAt(bytes, (nibble > last ? nibble : last) + width - 1);
    }

    bool Meets(const ByteSpan& other) const { return first <= other.end && other.first <= end; }

    uintptr_t first;
    uintptr_t end;
};

}  // namespace

void CopyPixels(NibbleAddress dst, NibbleAddress src, int width, int height, int dstStride, int srcStride)
{
    if (width <= 0 || height <= 0) return;
    for (int row = 0; row < height; ++row) {
        CopyRow(dst.bytes, dst.nibble + row * dstStride, src.bytes, src.nibble + row * srcStride, width);
    }
}

void CopyPixelsThroughMap(NibbleAddress dst, NibbleAddress src, int width, int height, int dstStride,
                          int srcStride, const NibbleMap& map)
{
    if (width <= 0 || height <= 0) return;
    // Even strides give every row the cut of the first, and rectangles that share no byte leave
    // every row free of overlap: the cut is made once and moved down a row at a time.
    if ((dstStride & 1) == 0 && (srcStride & 1) == 0 &&
        !ByteSpan(dst.bytes, dst.nibble, width, height, dstStride).Meets(ByteSpan(src.bytes, src.nibble, width, height, srcStride))) {
        RowCut cut(dst.bytes, dst.nibble, src.bytes, src.nibble, width);
        for (int row = 0; row < height; ++row) {
            MapCutRow(cut, dst.bytes, dst.nibble + row * dstStride, src.bytes, src.nibble + row * srcStride, width, map);
            cut.dst += dstStride / 2;
            cut.src += srcStride / 2;
        }
        return;
    }
    for (int row = 0; row < height; ++row) {
        MapRow(dst.bytes, dst.nibble + row * dstStride, src.bytes, src.nibble + row * srcStride, width, map);
    }
}

void CopyPixelsMapped(NibbleAddress dst, NibbleAddress src, int width, int height, int dstStride,
                      int srcStride, uint8_t colourA, uint8_t colourB)
{
    CopyPixelsThroughMap(dst, src, width, height, dstStride, srcStride, NibbleMap(colourA, colourB));
}

int SplitWrappedRect(int x, int y, int width, int height, int areaWidth, int areaHeight, PieceRect (&out)[4])
{
    if (areaWidth <= 0 || areaHeight <= 0 || width <= 0 || height <= 0) return 0;
    x %= areaWidth;
    if (x < 0) x += areaWidth;
    y %= areaHeight;
    if (y < 0) y += areaHeight;
    if (width > areaWidth) width = areaWidth;
    if (height > areaHeight) height = areaHeight;
    int mainWidth = x + width > areaWidth ? areaWidth - x : width;
    int mainHeight = y + height > areaHeight ? areaHeight - y : height;
    int wrapWidth = width - mainWidth;
    int wrapHeight = height - mainHeight;
    int count = 0;
    out[count++] = PieceRect{x, y, mainWidth, mainHeight};
    if (wrapWidth > 0) out[count++] = PieceRect{0, y, wrapWidth, mainHeight};
    if (wrapHeight > 0) {
        out[count++] = PieceRect{x, 0, mainWidth, wrapHeight};
        if (wrapWidth > 0) out[count++] = PieceRect{0, 0, wrapWidth, wrapHeight};
    }
    return count;
}

