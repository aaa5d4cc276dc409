// FrameBuffer: the one 320 x 320 frame of 51,200 bytes, the pixel-byte accounting of all canvases,
// and the sinks through which the frame reaches the display.
//
// The frame is a static block outside the arena, so it exists before the heap and is never
// counted. The graphics pixel mutex guards the frame's in-use flag, the pixel-byte total and the
// reading of images out of the resource server's image rows. Graphics code does not know the host:
// the start-up sets the two sinks once (the host's frame update and its frame-memory query); while
// a sink is null a frame is dropped and there is no display memory to draw into.
#pragma once

#include <cstdint>

#include "kernel/Mutex.h"

constexpr int FrameWidth = 320;
constexpr int FrameHeight = 320;
constexpr int FrameBytes = FrameWidth * FrameHeight / 2;

// Shows a frame of 51,200 bytes from bits; non-zero when it was shown.
using FrameSink = int (*)(uint8_t*& bits);
// Sets bits to the display's own pixel memory, or leaves it when there is none.
using DisplayBitsSource = void (*)(uint8_t*& bits);

// The kernel mutex of the frame flag, the pixel-byte total and image-row reads.
Mutex& GraphicsPixelMutex();

// The frame's bytes (always present).
uint8_t* FrameBufferBytes();
// Sets the in-use flag and returns the frame; takes the pixel mutex itself.
uint8_t* FrameBufferTake();
// Clears the in-use flag when block is the frame; takes the pixel mutex itself.
void FrameBufferGiveBack(const uint8_t* block);
// Pixel mutex held (or taken by the caller's own guard).
bool FrameBufferInUse();
void SetFrameBufferInUse(bool inUse);

// The accounted pixel bytes of all live canvases. Pixel mutex held.
int PixelBytesInUse();
void AddPixelBytes(int bytes);

// The display sinks, set once by the start-up (the host passes LcdUpdate and LcdGetFrameBits):
// null drops frames and leaves display canvases without pixels.
void SetFrameSink(FrameSink sink);
void SetDisplayBitsSource(DisplayBitsSource source);
// Hands a frame of 51,200 bytes to the display; false when no sink is set or the display
// dropped the frame.
bool ShowFrame(uint8_t* bits);
// The display's pixel memory, or null when there is none.
uint8_t* DisplayFrameBits();
