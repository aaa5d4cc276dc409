// PixelBuffer: the 4-bit pixel store of canvases and packed images.
//
// Two pixels a byte, the even x in the high nibble, rows of (width + 1) / 2 bytes, top row first.
// Resize drops the old bytes and never copies them. The bytes are either a counted block of the
// buffer's own or one lent to it with Assign (the frame buffer, the display memory); a lent block
// outside the arena is held but never counted, so its owner must outlive the buffer. A buffer
// whose allocation failed keeps its size numbers but has no bytes: HasPixels() tells.
#pragma once

#include <cstdint>

#include "runtime/CountedBlock.h"
#include "runtime/Point.h"
#include "runtime/Stream.h"

class PixelBuffer : public ArenaObject {
public:
    PixelBuffer() = default;
    explicit PixelBuffer(Point size) { Resize(size.x, size.y); }
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    // Sets the size and allocates fresh (uncleared) bytes when both dimensions are positive;
    // false when it holds no bytes afterwards.
    bool Resize(int16_t width, int16_t height);
    // Takes the size from size and a reference to block, which must hold the rows of that size.
    void Assign(Point size, uint8_t* block);

    Point GetSize() const { return Point(width_, height_); }
    int16_t Width() const { return width_; }
    int16_t Height() const { return height_; }
    int BytesPerRow() const { return bytesPerRow_; }
    int NibblesPerRow() const { return nibblesPerRow_; }
    bool HasPixels() const { return pixels_.Get() != nullptr; }
    uint8_t* Bytes() const { return pixels_.Get(); }
    uint8_t* Row(int y) const { return pixels_.Get() + y * bytesPerRow_; }
    int TotalBytes() const { return HasPixels() ? bytesPerRow_ * height_ : 0; }

    // The byte of (x, y) and the shift of its nibble in it (4 for even x, 0 for odd x).
    void Locate(int x, int y, int& offset, int& shift) const;
    int ByteOffset(int x, int y) const { return y * bytesPerRow_ + x / 2; }
    // The address just past the last row.
    uint8_t* End() const { return pixels_.Get() + TotalBytes(); }

    // The pixel at (x, y), which must lie inside the buffer.
    uint8_t PixelAt(int x, int y) const;

    // Stored form: a Point (width, height), then height x bytes-per-row bytes.
    Stream& WriteTo(Stream& stream) const;
    // Reads the stored form; false when it cannot. A size that is not positive, or whose bytes
    // the stream cannot supply, leaves the buffer unchanged; a failed allocation leaves it
    // without bytes.
    bool ReadFrom(Stream& stream);

private:
    void SetSize(int16_t width, int16_t height);

    ByteArrayRef pixels_;
    int16_t width_ = 0;
    int16_t height_ = 0;
    int bytesPerRow_ = 0;
    int nibblesPerRow_ = 0;
};

inline void DestroyPixelBuffer(void* p) { DestroyCounted<PixelBuffer>(p); }

using PixelBufferRef = CountedRef<PixelBuffer, DestroyPixelBuffer>;

// The bytes a row of width pixels takes.
constexpr int PixelRowBytes(int width) { return (width + 1) / 2; }
