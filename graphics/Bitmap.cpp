// Bitmap: allocation and the stored form; a stored bitmap is sized only after the stream has
// shown that it holds all of its bytes.
#include "graphics/Bitmap.h"

#include "runtime/StreamOperators.h"

Bitmap::Bitmap(Point size, uint8_t* bytes) : bytes_(bytes), width_(size.x), height_(size.y) {}

bool Bitmap::Resize(Point size)
{
    width_ = size.x;
    height_ = size.y;
    if (width_ > 0 && height_ > 0) {
        bytes_ = NewBuffer<uint8_t>(width_ * height_);
    } else {
        bytes_.Release();
    }
    return bytes_.Get() != nullptr;
}

Stream& Bitmap::WriteTo(Stream& stream) const
{
    WritePoint(stream, GetSize());
    if (HasPixels()) {
        for (int i = 0; i < width_ * height_; ++i) stream.WriteByte(bytes_.Get()[i]);
    }
    return stream;
}

bool Bitmap::ReadFrom(Stream& stream)
{
    Point size(-1, -1);
    ReadPoint(stream, size);
    if (size.x <= 0 || size.y <= 0) return false;
    int count = size.x * size.y;
    if (!stream.EnsureReadable(count)) return false;
    if (!Resize(size)) return false;
    stream.ReadBytes(bytes_.Get(), count);
    return true;
}
