#include "host/Lcd.h"

#include <cstddef>
#include <cstring>

#include "host/WindowWake.h"
#include "platform/PlatformCriticalSection.h"

namespace {

struct LcdBlock {
    LcdColour colours[LcdGreyCount];
    uint8_t pixels[LcdPixelAreaBytes];
};

// parkGuard: a task stopped while holding it would stop the window thread's painting for ever.
PlatformCriticalSection displayLock(true);

LcdBlock* display = nullptr;
int16_t contrast = 10;
int16_t backlightLevel = 10;
uint8_t backlightOn = 0;
uint32_t framesShown = 0;
// A frame or a colour table that the window has not converted yet.
bool pictureNew = false;
bool clipboardCopyPending = false;
bool clipboardPictureReady = false;
LcdPicture clipboardPicture;

class DisplayLockScope {
public:
    DisplayLockScope() { displayLock.Enter(); }
    ~DisplayLockScope() { displayLock.Leave(); }
    DisplayLockScope(const DisplayLockScope&) = delete;
    DisplayLockScope& operator=(const DisplayLockScope&) = delete;
};

int ClampChannel(int c) { return c <= 0 ? 0 : c >= 255 ? 255 : c; }

// The panel's contrast pulls the middle greys toward 128 (or pushes them away above 14); the
// ends of the scale stay. Division truncates toward zero, as the panel's table was computed.
int ContrastTransform(int c)
{
    if (c >= 16 && c <= 240) c = (contrast + 6) * (c - 128) / 20 + 128;
    return ClampChannel(c);
}

int BacklightTransform(int c)
{
    return ClampChannel(backlightOn != 0 ? backlightLevel * 64 / 10 + c - 64 : c - 96);
}

// Display lock held. True when the colour table changed.
bool RebuildPaletteLocked()
{
    if (display == nullptr) return false;
    bool changed = false;
    for (int i = 0; i < LcdGreyCount; ++i) {
        uint8_t level = static_cast<uint8_t>(BacklightTransform(ContrastTransform(17 * i)));
        const LcdColour grey{level, level, level, 0};
        LcdColour& colour = display->colours[i];
        changed = changed || std::memcmp(&colour, &grey, sizeof grey) != 0;
        colour = grey;
    }
    return changed;
}

// Display lock held. A frame equal to the picture posts no repaint, so a new colour table must
// post its own: the settings are applied with or without a frame after them.
void RepaintIfPaletteChangedLocked()
{
    if (!RebuildPaletteLocked()) return;
    pictureNew = true;
    WindowWake::Post(WindowWorkFrame);
}

void CopyPictureLocked(LcdPicture& out)
{
    std::memcpy(out.pixels, display->pixels, LcdFrameBytes);
    std::memcpy(out.colours, display->colours, sizeof out.colours);
}

}  // namespace

void LcdBitmap()
{
    DisplayLockScope scope;
    if (display != nullptr) return;
    display = new LcdBlock{};
    RebuildPaletteLocked();
    pictureNew = true;
    WindowWake::Post(WindowWorkFrame);
}

void LcdSetContrast(int16_t value)
{
    DisplayLockScope scope;
    contrast = value;
    RepaintIfPaletteChangedLocked();
}

void LcdSetBacklightLevel(int16_t value)
{
    DisplayLockScope scope;
    backlightLevel = value;
    RepaintIfPaletteChangedLocked();
}

void LcdSetBacklightOn(uint8_t on)
{
    DisplayLockScope scope;
    backlightOn = on;
    RepaintIfPaletteChangedLocked();
}

void LcdRebuildPalette()
{
    DisplayLockScope scope;
    RepaintIfPaletteChangedLocked();
}

void LcdGetFrameBits(uint8_t*& bits)
{
    DisplayLockScope scope;
    bits = display != nullptr ? display->pixels : nullptr;
}

void LcdGetBackBufferBits(uint8_t*&) { DisplayLockScope scope; }

int LcdUpdate(uint8_t*& bits)
{
    uint32_t work = 0;
    {
        DisplayLockScope scope;
        if (display == nullptr) return 0;
        ++framesShown;
        // Pixels drawn straight into the picture cannot be told from what the window last
        // painted, so that frame is always repainted.
        if (bits == display->pixels) {
            work = WindowWorkFrame;
        } else if (std::memcmp(display->pixels, bits, LcdFrameBytes) != 0) {
            std::memcpy(display->pixels, bits, LcdFrameBytes);
            work = WindowWorkFrame;
        }
        if (work != 0) pictureNew = true;
        if (clipboardCopyPending) {
            CopyPictureLocked(clipboardPicture);
            clipboardPictureReady = true;
            clipboardCopyPending = false;
            work |= WindowWorkClipboard;
        }
    }
    if (work != 0) WindowWake::Post(work);
    return 1;
}

uint32_t LcdFramesShown()
{
    DisplayLockScope scope;
    return framesShown;
}

void LcdBacklightHook() {}

void LcdDisplayHook() {}

void LcdKeyHook() {}

bool LcdCopyPicture(LcdPicture& out)
{
    DisplayLockScope scope;
    if (display == nullptr) return false;
    CopyPictureLocked(out);
    return true;
}

bool LcdConvertNewPicture(unsigned char* rgb, int strideBytes)
{
    DisplayLockScope scope;
    if (display == nullptr || !pictureNew) return false;
    pictureNew = false;
    uint32_t colours[LcdGreyCount];
    for (int i = 0; i < LcdGreyCount; ++i) {
        const LcdColour& c = display->colours[i];
        colours[i] = static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 | c.blue;
    }
    for (int y = 0; y < LcdHeight; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(rgb + static_cast<std::ptrdiff_t>(y) * strideBytes);
        const uint8_t* in = display->pixels + y * LcdRowBytes;
        for (int x = 0; x < LcdRowBytes; ++x) {
            out[2 * x] = colours[in[x] >> 4];
            out[2 * x + 1] = colours[in[x] & 0x0F];
        }
    }
    return true;
}

void LcdRequestClipboardCopy()
{
    DisplayLockScope scope;
    clipboardCopyPending = true;
}

bool LcdTakeClipboardPicture(LcdPicture& out)
{
    DisplayLockScope scope;
    if (!clipboardPictureReady) return false;
    out = clipboardPicture;
    clipboardPictureReady = false;
    return true;
}
