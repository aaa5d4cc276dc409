// Block copies of 4-bit pixels on nibble addresses, and the split of a rectangle that wraps
// around the edges of a ring-buffer area.
//
// A nibble address is a byte pointer and a nibble index counted from it: nibble n lies in byte
// n / 2, the high nibble for even n. Strides are in nibbles. The copies trust their arguments:
// the caller cuts every rectangle to both buffers first. A copy whose source and destination rows
// overlap in one row moves the row as memmove would; rows are taken top to bottom.
#pragma once

#include <cstdint>

struct NibbleAddress {
    uint8_t* bytes = nullptr;
    int nibble = 0;

    NibbleAddress Offset(int nibbles) const { return NibbleAddress{bytes, nibble + nibbles}; }
};

// Copies width x height pixels; nothing when either is not positive. Rows whose ends lie on the
// same nibble parity move as whole bytes with a nibble at either end, other rows nibble by
// nibble.
void CopyPixels(NibbleAddress dst, NibbleAddress src, int width, int height, int dstStride, int srcStride);

// Copies through a map of the 16 source values: map[v] is written for source value v, except that
// a mapped value of 1 (transparent) leaves the destination. Nothing when width or height is not
// positive.
void CopyPixelsThroughMap(NibbleAddress dst, NibbleAddress src, int width, int height, int dstStride,
                          int srcStride, const uint8_t (&map)[16]);

// Copies with transparency: source 1 leaves the destination, 2 writes colourA, 3 writes colourB,
// other values are copied. A colour of 1 is transparent too, so passing 1 for one colour drops
// that value.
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
