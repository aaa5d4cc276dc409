#include "host/Lcd.h"

#include <algorithm>
#include <bit>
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
// The window's buffer must be converted whole: nothing was converted yet, or the colour table
// changed since.
bool paletteNew = true;
// The picture's bytes as the window last converted them, and the two RGB24 words (left pixel,
// right pixel) of each byte value through the colour table they were converted with.
uint8_t converted[LcdFrameBytes];
uint32_t pairs[256][2];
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
    paletteNew = true;
    WindowWake::Post(WindowWorkFrame);
}

constexpr int WordBytes = 8;
static_assert(LcdRowBytes % WordBytes == 0, "a row is whole words");

uint64_t LoadWord(const uint8_t* bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Where the first and the last byte that differ lie in a word of two loads that differ, as
// offsets in memory order.
int FirstDifferentByte(uint64_t difference)
{
    return (std::endian::native == std::endian::little ? std::countr_zero(difference) : std::countl_zero(difference)) / 8;
}

int LastDifferentByte(uint64_t difference)
{
    return WordBytes - 1 -
           (std::endian::native == std::endian::little ? std::countl_zero(difference) : std::countr_zero(difference)) / 8;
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
    paletteNew = true;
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

LcdArea LcdConvertNewPicture(unsigned char* rgb, int strideBytes)
{
    DisplayLockScope scope;
    if (display == nullptr || !pictureNew) return LcdArea{0, 0, 0, 0};
    pictureNew = false;
    const bool whole = paletteNew;
    paletteNew = false;
    if (whole) {
        for (int byte = 0; byte < 256; ++byte) {
            for (int half = 0; half < 2; ++half) {
                const LcdColour& c = display->colours[half == 0 ? byte >> 4 : byte & 0x0F];
                pairs[byte][half] = static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 | c.blue;
            }
        }
    }
    int left = LcdRowBytes;
    int right = 0;
    int top = LcdHeight;
    int bottom = 0;
    for (int y = 0; y < LcdHeight; ++y) {
        const uint8_t* in = display->pixels + y * LcdRowBytes;
        uint8_t* last = converted + y * LcdRowBytes;
        if (!whole && std::memcmp(in, last, LcdRowBytes) == 0) continue;
        unsigned char* out = rgb + static_cast<std::ptrdiff_t>(y) * strideBytes;
        int first = LcdRowBytes;
        int end = 0;
        // A word at a time, so that the unchanged stretches of a changed row (the water of a
        // scrolled chart) cost one comparison each.
        for (int x = 0; x < LcdRowBytes; x += WordBytes) {
            const uint64_t word = LoadWord(in + x);
            const uint64_t difference = whole ? ~uint64_t{0} : word ^ LoadWord(last + x);
            if (difference == 0) continue;
            for (int i = 0; i < WordBytes; ++i) std::memcpy(out + 8 * (x + i), pairs[in[x + i]], sizeof pairs[0]);
            std::memcpy(last + x, &word, sizeof word);
            first = std::min(first, x + FirstDifferentByte(difference));
            end = x + LastDifferentByte(difference) + 1;
        }
        left = std::min(left, first);
        right = std::max(right, end);
        top = std::min(top, y);
        bottom = y + 1;
    }
    if (bottom == 0) return LcdArea{0, 0, 0, 0};
    return LcdArea{2 * left, top, 2 * (right - left), bottom - top};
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
