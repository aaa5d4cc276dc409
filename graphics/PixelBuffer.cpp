// PixelBuffer: size bookkeeping, allocation and the stored form. A buffer read from a stream is
// sized only after the stream has shown that it holds all the bytes, so a damaged record cannot
// make it allocate what it never fills.
#include "graphics/PixelBuffer.h"

#include "runtime/StreamOperators.h"

void PixelBuffer::SetSize(int16_t width, int16_t height)
{
    width_ = width;
    height_ = height;
    bytesPerRow_ = width > 0 ? PixelRowBytes(width) : 0;
    nibblesPerRow_ = 2 * bytesPerRow_;
}

bool PixelBuffer::Resize(int16_t width, int16_t height)
{
    SetSize(width, height);
    if (width > 0 && height > 0) {
        pixels_ = NewBuffer<uint8_t>(bytesPerRow_ * height);
    } else {
        pixels_.Release();
    }
    return HasPixels();
}

void PixelBuffer::Assign(Point size, uint8_t* block)
{
    SetSize(size.x, size.y);
    pixels_ = block;
}

void PixelBuffer::Locate(int x, int y, int& offset, int& shift) const
{
    offset = ByteOffset(x, y);
    shift = (x & 1) != 0 ? 0 : 4;
}

uint8_t PixelBuffer::PixelAt(int x, int y) const
{
    int offset = 0;
    int shift = 0;
    Locate(x, y, offset, shift);
    return static_cast<uint8_t>(pixels_.Get()[offset] >> shift & 0x0F);
}

Stream& PixelBuffer::WriteTo(Stream& stream) const
{
    WritePoint(stream, GetSize());
    const uint8_t* bytes = pixels_.Get();
    for (int i = 0; i < TotalBytes(); ++i) stream.WriteByte(bytes[i]);
    return stream;
}

bool PixelBuffer::ReadFrom(Stream& stream)
{
    Point size(-1, -1);
    ReadPoint(stream, size);
    if (size.x <= 0 || size.y <= 0) return false;
    int count = PixelRowBytes(size.x) * size.y;
    if (!stream.EnsureReadable(count)) return false;
    if (!Resize(size.x, size.y)) return false;
    stream.ReadBytes(pixels_.Get(), count);
    return true;
}
