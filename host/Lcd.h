// The emulated display: the device's 320 x 320 panel of sixteen greys, as one 4-bit picture and
// a colour table that imitates the panel's contrast and backlight.
//
// The picture is kept in the frame buffer's own format (two pixels a byte, the left one in the
// high nibble, rows of 160 bytes, top row first), so a frame is one copy and the grey mapping
// happens only when the window paints, once for each new frame, straight from the picture under
// the lock, and only for the bytes that changed since the window's last conversion. A frame equal to the picture asks the window for no
// repaint, so views that compose the same picture again cost the window thread nothing; a change
// of the colour table asks for its own. The display lock guards the picture, the colour table,
// the settings and the clipboard snapshot; it is held only for copies and comparisons, is never
// held while the kernel is entered, and a thread holding it never reaches a safe point (the
// platform aborts if one is stopped inside it). The picture is made at the kernel's start, before
// any task runs, and then lives until the process ends, because canvases draw straight into it;
// the window only paints it. Frames shown before it exists (only in tests that never start the
// kernel) are dropped.
// Known limit: a canvas that draws straight into the picture can be painted half drawn.
#pragma once

#include <cstdint>

constexpr int LcdWidth = 320;
constexpr int LcdHeight = 320;
constexpr int LcdRowBytes = LcdWidth / 2;
constexpr int LcdFrameBytes = LcdRowBytes * LcdHeight;
// What a canvas drawing straight into the display may address.
constexpr int LcdPixelAreaBytes = 2 * LcdFrameBytes;
constexpr int LcdGreyCount = 16;
// Where the picture sits in the main window.
constexpr int LcdLeft = 97;
constexpr int LcdTop = 84;

struct LcdColour {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t reserved;
};

// A still copy of what the display shows.
struct LcdPicture {
    uint8_t pixels[LcdFrameBytes];
    LcdColour colours[LcdGreyCount];
};

// Makes the picture (all black) with the colour table of the current settings. Main thread, by
// StartKernel before any task runs; takes the display lock; a second call does nothing.
void LcdBitmap();

// Store the setting and rebuild the colour table (before the picture exists they only store);
// a table that changed asks the window thread to repaint. Any task; take the display lock; never
// enter the kernel.
void LcdSetContrast(int16_t contrast);
void LcdSetBacklightLevel(int16_t level);
void LcdSetBacklightOn(uint8_t on);
void LcdRebuildPalette();

// The address of the picture's pixels, or null before it exists.
void LcdGetFrameBits(uint8_t*& bits);
// The host has no second buffer: bits is left as it is, so the caller makes its own.
void LcdGetBackBufferBits(uint8_t*& bits);

// Shows a frame: copies it from bits into the picture and asks the window thread to repaint
// when it differs from the picture (bits that are the picture itself, drawn into straight, are
// always repainted), then makes a pending clipboard copy of the picture as it now is. bits comes
// back unchanged. Returns 1 when the frame was shown, 0 when it was dropped because the picture
// does not exist yet. Any task; takes the display lock; never enters the kernel.
int LcdUpdate(uint8_t*& bits);

// How many frames LcdUpdate has shown since the start, changed or not: one a composition of the
// display. For tests and diagnostics. Any thread; takes the display lock.
uint32_t LcdFramesShown();

// Places for target hardware; nothing to do on the host.
void LcdBacklightHook();
void LcdDisplayHook();
void LcdKeyHook();

// A copy of what the display shows; false before the picture exists. Any thread; takes the
// display lock.
bool LcdCopyPicture(LcdPicture& out);
// A rectangle of the display in pixels; empty when width is 0.
struct LcdArea {
    int x;
    int y;
    int width;
    int height;
};

// Window thread. Brings rgb, cairo's RGB24 words in rows of strideBytes, up to the picture as it
// now is, through its colour table, and returns the rectangle that holds every pixel it rewrote.
// rgb must be the same buffer at every call, left alone by others, as it is only written where
// the picture's bytes differ from those the last call converted (the whole picture at the first
// call and after a new colour table). Empty when no frame or colour table came since the last
// call, or the picture does not exist yet. Takes the display lock for the conversion itself, so
// the window makes no copy of its own.
LcdArea LcdConvertNewPicture(unsigned char* rgb, int strideBytes);
// The next frame shown copies the picture, with that frame in it, for the clipboard.
void LcdRequestClipboardCopy();
// The copy that a frame made, once; false when none waits.
bool LcdTakeClipboardPicture(LcdPicture& out);
