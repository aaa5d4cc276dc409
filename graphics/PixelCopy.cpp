// Block copies: the same-parity path moves the bytes between an optional leading and trailing
// nibble with memmove; the other path goes nibble by nibble, backwards when the destination lies
// after an overlapping source, so that a row shifted within itself (Scroll) is never read after it
// was written.
#include "graphics/PixelCopy.h"

#include <cstddef>
#include <cstring>

namespace {

inline uint8_t GetNibble(const uint8_t* bytes, int nibble)
{
    uint8_t byte = bytes[nibble >> 1];
    return (nibble & 1) != 0 ? static_cast<uint8_t>(byte & 0x0F) : static_cast<uint8_t>(byte >> 4);
}

inline void SetNibble(uint8_t* bytes, int nibble, uint8_t value)
{
    uint8_t& byte = bytes[nibble >> 1];
    byte = (nibble & 1) != 0 ? static_cast<uint8_t>((byte & 0xF0) | value)
                             : static_cast<uint8_t>((byte & 0x0F) | (value << 4));
}

// True when the destination row starts after the source row and they share bytes, so a forward
// copy would read what it has already written.
bool RunsBackwards(const uint8_t* dstBytes, int dstNibble, const uint8_t* srcBytes, int srcNibble, int width)
{
    auto dstFirst = reinterpret_cast<uintptr_t>(dstBytes + (dstNibble >> 1));
    auto srcFirst = reinterpret_cast<uintptr_t>(srcBytes + (srcNibble >> 1));
    auto srcLast = reinterpret_cast<uintptr_t>(srcBytes + ((srcNibble + width - 1) >> 1));
    return dstFirst >= srcFirst && dstFirst <= srcLast &&
           (dstFirst > srcFirst || (dstNibble & 1) > (srcNibble & 1));
}

void CopyRowByNibbles(uint8_t* dstBytes, int dstNibble, const uint8_t* srcBytes, int srcNibble, int width)
{
    if (RunsBackwards(dstBytes, dstNibble, srcBytes, srcNibble, width)) {
        for (int i = width - 1; i >= 0; --i) SetNibble(dstBytes, dstNibble + i, GetNibble(srcBytes, srcNibble + i));
    } else {
        for (int i = 0; i < width; ++i) SetNibble(dstBytes, dstNibble + i, GetNibble(srcBytes, srcNibble + i));
    }
}

void CopyRowSameParity(uint8_t* dstBytes, int dstNibble, const uint8_t* srcBytes, int srcNibble, int width)
{
    int leading = dstNibble & 1;
    int whole = (width - leading) >> 1;
    int trailing = width - leading - 2 * whole;
    int dstTail = dstNibble + width - 1;
    int srcTail = srcNibble + width - 1;
    bool backwards = RunsBackwards(dstBytes, dstNibble, srcBytes, srcNibble, width);
    // Going backwards the trailing nibble is taken before the bytes that hold its source move.
    if (backwards && trailing != 0) SetNibble(dstBytes, dstTail, GetNibble(srcBytes, srcTail));
    uint8_t lead = leading != 0 ? GetNibble(srcBytes, srcNibble) : 0;
    if (!backwards && leading != 0) SetNibble(dstBytes, dstNibble, lead);
    if (whole > 0) {
        std::memmove(dstBytes + ((dstNibble + leading) >> 1), srcBytes + ((srcNibble + leading) >> 1),
                     static_cast<size_t>(whole));
    }
    if (backwards && leading != 0) SetNibble(dstBytes, dstNibble, lead);
    if (!backwards && trailing != 0) SetNibble(dstBytes, dstTail, GetNibble(srcBytes, srcTail));
}

}  // namespace

void CopyPixels(NibbleAddress dst, NibbleAddress src, int width, int height, int dstStride, int srcStride)
{
    if (width <= 0 || height <= 0) return;
    bool sameParity = ((dst.nibble ^ src.nibble) & 1) == 0;
    for (int row = 0; row < height; ++row) {
        int dstNibble = dst.nibble + row * dstStride;
        int srcNibble = src.nibble + row * srcStride;
        if (sameParity) {
            CopyRowSameParity(dst.bytes, dstNibble, src.bytes, srcNibble, width);
        } else {
            CopyRowByNibbles(dst.bytes, dstNibble, src.bytes, srcNibble, width);
        }
    }
}

void CopyPixelsThroughMap(NibbleAddress dst, NibbleAddress src, int width, int height, int dstStride,
                          int srcStride, const uint8_t (&map)[16])
{
    if (width <= 0 || height <= 0) return;
    for (int row = 0; row < height; ++row) {
        int dstNibble = dst.nibble + row * dstStride;
        int srcNibble = src.nibble + row * srcStride;
        for (int i = 0; i < width; ++i) {
            uint8_t value = map[GetNibble(src.bytes, srcNibble + i)];
            if (value != 1) SetNibble(dst.bytes, dstNibble + i, value);
        }
    }
}

void CopyPixelsMapped(NibbleAddress dst, NibbleAddress src, int width, int height, int dstStride,
                      int srcStride, uint8_t colourA, uint8_t colourB)
{
    uint8_t map[16] = {0, 1, static_cast<uint8_t>(colourA & 0x0F), static_cast<uint8_t>(colourB & 0x0F),
                       4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    CopyPixelsThroughMap(dst, src, width, height, dstStride, srcStride, map);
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

