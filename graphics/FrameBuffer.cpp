// FrameBuffer: the static frame, its flag, the pixel-byte total and the display sinks.
#include "graphics/FrameBuffer.h"

namespace {

alignas(8) uint8_t frameBytes[FrameBytes];
bool frameInUse = false;
int pixelBytesInUse = 0;
FrameSink frameSink = nullptr;
DisplayBitsSource displayBitsSource = nullptr;

}  // namespace

Mutex& GraphicsPixelMutex()
{
    static Mutex mutex;
    return mutex;
}

uint8_t* FrameBufferBytes() { return frameBytes; }

uint8_t* FrameBufferTake()
{
    MutexGuard guard(GraphicsPixelMutex());
    frameInUse = true;
    return frameBytes;
}

void FrameBufferGiveBack(const uint8_t* block)
{
    MutexGuard guard(GraphicsPixelMutex());
    if (block == frameBytes) frameInUse = false;
}

bool FrameBufferInUse() { return frameInUse; }

void SetFrameBufferInUse(bool inUse) { frameInUse = inUse; }

int PixelBytesInUse() { return pixelBytesInUse; }

void AddPixelBytes(int bytes) { pixelBytesInUse += bytes; }

void SetFrameSink(FrameSink sink) { frameSink = sink; }

void SetDisplayBitsSource(DisplayBitsSource source) { displayBitsSource = source; }

bool ShowFrame(uint8_t* bits)
{
    if (frameSink == nullptr) return false;
    // The display may answer with another address; the caller's buffer stays what it owns.
    uint8_t* shown = bits;
    return frameSink(shown) != 0;
}

uint8_t* DisplayFrameBits()
{
    uint8_t* bits = nullptr;
    if (displayBitsSource != nullptr) displayBitsSource(bits);
    return bits;
}
