// Block copies of 4-bit pixels on nibble addresses, and the split of a rectangle that wraps
// around the edges of a ring-buffer area.
//
// A nibble address is a byte pointer and a nibble index counted from it: nibble n lies in byte
// n / 2, the high nibble for even n. Strides are in nibbles. The copies trust their arguments:
// the caller cuts every rectangle to both buffers first. A plain copy whose source and
// destination rows overlap in one row moves the row as memmove would; a mapped copy walks each
// row forwards, as if nibble by nibble. Rows are taken top to bottom. Each row moves as whole
// bytes with at most a nibble at either end, whatever the parities of its two starts.
#pragma once

#include <cstdint>

struct NibbleAddress {
    uint8_t* bytes = nullptr;
    int nibble = 0;

    NibbleAddress Offset(int nibbles) const { return NibbleAddress{bytes, nibble + nibbles}; }
};

inline uint8_t ReadNibble(const uint8_t* bytes, int nibble)
{
    uint8_t byte = bytes[nibble >> 1];
    return (nibble & 1) != 0 ? static_cast<uint8_t>(byte & 0x0F) : static_cast<uint8_t>(byte >> 4);
}

// value must be a level (0..15).
inline void WriteNibble(uint8_t* bytes, int nibble, uint8_t value)
{
    uint8_t& byte = bytes[nibble >> 1];
    byte = (nibble & 1) != 0 ? static_cast<uint8_t>((byte & 0xF0) | value)
                             : static_cast<uint8_t>((byte & 0x0F) | (value << 4));
}

// Copies width x height pixels; nothing when either is not positive.
void CopyPixels(NibbleAddress dst, NibbleAddress src, int width, int height, int dstStride, int srcStride);

// A map of the 16 source values to levels, ready for whole bytes: level[v] is written for source
// value v, except that a level of 1 (transparent) leaves the destination. Making one costs about
// as much as mapping a few hundred pixels, so a caller that copies many small rectangles through
// one map makes it once, and the few maps the text passes use are made at compile time.
struct NibbleMap {
    constexpr explicit NibbleMap(const uint8_t (&map)[16]) : level{}, bytes{}, keep{}
    {
        uint8_t ink[16] = {};
        uint8_t kept[16] = {};
        for (int v = 0; v < 16; ++v) {
            level[v] = map[v];
            ink[v] = map[v] == 1 ? 0 : map[v];
            kept[v] = map[v] == 1 ? 0x0F : 0;
        }
        for (int high = 0; high < 16; ++high) {
            for (int low = 0; low < 16; ++low) {
                bytes[high * 16 + low] = static_cast<uint8_t>((ink[high] << 4) | ink[low]);
                keep[high * 16 + low] = static_cast<uint8_t>((kept[high] << 4) | kept[low]);
            }
        }
    }
    // The map of a transparent copy: source 1 leaves the destination, 2 writes colourA, 3 writes
    // colourB, other values are copied. A colour of 1 is transparent too, so passing 1 for one
    // colour drops that value.
    constexpr NibbleMap(uint8_t colourA, uint8_t colourB)
        : NibbleMap({0, 1, static_cast<uint8_t>(colourA & 0x0F), static_cast<uint8_t>(colourB & 0x0F), 4, 5, 6, 7, 8, 9,
                     10, 11, 12, 13, 14, 15})
    {
    }

    uint8_t level[16];
    // For source byte b: its two mapped nibbles (0 where transparent), and the mask of the
    // destination nibbles that its transparent values leave.
    uint8_t bytes[256];
    uint8_t keep[256];
};

// Copies width x height pixels through map; nothing when either is not positive.
void CopyPixelsThroughMap(NibbleAddress dst, NibbleAddress src, int width, int height, int dstStride,
                          int srcStride, const NibbleMap& map);

// Writes level over every pixel of the width x height source whose value is value and leaves the
// rest: CopyPixelsThroughMap with a map that sends value to level and every other value to 1, for
// a source that shares no byte with the destination (a glyph drawn onto a canvas). It needs no
// map, so a text pass draws any level at no cost of making one. Nothing when level is 1 or
// either size is not positive; value and level are taken as levels (their low four bits).
void CopyPixelsOfValue(NibbleAddress dst, NibbleAddress src, int width, int height, int dstStride, int srcStride,
                       uint8_t value, uint8_t level);

// CopyPixelsThroughMap with NibbleMap(colourA, colourB), for a single rectangle.
void CopyPixelsMapped(NibbleAddress dst, NibbleAddress src, int width, int height, int dstStride,
                      int srcStride, uint8_t colourA, uint8_t colourB);

struct PieceRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Splits the rectangle (x, y, width, height) on an area of areaWidth x areaHeight that repeats in
// both directions into the pieces that lie inside the area: the main piece, the piece wrapped to
// x = 0, the piece wrapped to y = 0 and the piece wrapped to both, in that order, as far as they
// exist. x and y are first brought into the area; a rectangle larger than the area is cut to its
// size, so the pieces never overlap and never leave it. Returns the count (0, 1, 2 or 4; 0 for an
// empty rectangle or area).
int SplitWrappedRect(int x, int y, int width, int height, int areaWidth, int areaHeight, PieceRect (&out)[4]);
