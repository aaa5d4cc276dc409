// Bitmap: an image of 8-bit values, one a pixel, rows top first with no padding.
//
// The values are colour codes or colour numbers, depending on who stores the image; drawing
// turns them into levels through the LevelMap. The bytes are a counted block of the bitmap's own
// or a block it was given (the built-in images, which live outside the arena and are never
// counted). A bitmap whose allocation failed keeps its size but has no bytes.
#pragma once

#include <cstdint>

#include "runtime/CountedBlock.h"
#include "runtime/Point.h"
#include "runtime/Stream.h"

class Bitmap : public ArenaObject {
public:
    Bitmap() = default;
    explicit Bitmap(Point size) { Resize(size); }
    // Shares bytes, which must hold size.x x size.y values.
    Bitmap(Point size, uint8_t* bytes);
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // Drops the old bytes and allocates width x height new (uncleared) ones when both are
    // positive; false when it holds no bytes afterwards.
    bool Resize(Point size);

    Point GetSize() const { return Point(width_, height_); }
    int16_t Width() const { return width_; }
    int16_t Height() const { return height_; }
    uint8_t* Bytes() const { return bytes_.Get(); }
    // True when there are bytes for a positive size.
    bool HasPixels() const { return bytes_.Get() != nullptr && width_ > 0 && height_ > 0; }

    // Stored form: a Point (width, height), then the bytes.
    Stream& WriteTo(Stream& stream) const;
    // False, the bitmap unchanged, for a size that is not positive or bytes the stream cannot
    // supply; a failed allocation leaves it without bytes.
    bool ReadFrom(Stream& stream);

private:
    ByteArrayRef bytes_;
    int16_t width_ = 0;
    int16_t height_ = 0;
};

inline void DestroyBitmap(void* p) { DestroyCounted<Bitmap>(p); }

using BitmapRef = CountedRef<Bitmap, DestroyBitmap>;
