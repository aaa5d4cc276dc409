// The emulated display: its colour table, what a frame does to the picture, which changes ask
// the window for a repaint, and the clipboard copy. The display is one per process; the first
// test sees it before it exists.
#include <cstring>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "host/Lcd.h"
#include "host/WindowWake.h"

namespace {

int Grey(int index)
{
    LcdPicture picture;
    EXPECT_TRUE(LcdCopyPicture(picture));
    const LcdColour& c = picture.colours[index];
    EXPECT_TRUE(c.red == c.green && c.green == c.blue && c.reserved == 0) << "entry " << index;
    return c.red;
}

void UseSettings(int16_t contrast, int16_t level, uint8_t on)
{
    LcdSetContrast(contrast);
    LcdSetBacklightLevel(level);
    LcdSetBacklightOn(on);
}

TEST(Lcd, BeforeTheDisplayExistsFramesAreDroppedAndSettingsWaitForIt)
{
    WindowWake::Take();
    std::vector<uint8_t> frame(LcdPixelAreaBytes, 0x77);
    uint8_t* bits = frame.data();
    EXPECT_EQ(LcdUpdate(bits), 0);
    EXPECT_EQ(bits, frame.data());
    EXPECT_EQ(WindowWake::Take(), 0u) << "nothing to repaint";
    uint8_t* frameBits = frame.data();
    LcdGetFrameBits(frameBits);
    EXPECT_EQ(frameBits, nullptr);
    LcdPicture picture;
    EXPECT_FALSE(LcdCopyPicture(picture));

    // Contrast 14 makes the contrast factor 1; level 10 with the backlight on adds nothing.
    UseSettings(14, 10, 1);
    LcdBitmap();
    for (int i = 0; i < LcdGreyCount; ++i) EXPECT_EQ(Grey(i), 17 * i);
    ASSERT_TRUE(LcdCopyPicture(picture));
    EXPECT_EQ(picture.pixels[0], 0);
    EXPECT_EQ(picture.pixels[LcdFrameBytes - 1], 0);
    EXPECT_EQ(WindowWake::Take() & WindowWorkFrame, WindowWorkFrame) << "the blank frame is shown";
    UseSettings(10, 10, 0);
}

TEST(Lcd, ColourTableFollowsContrastAndBacklight)
{
    LcdBitmap();
    struct Case {
        int16_t contrast, level;
        uint8_t on;
        int index, grey;
    };
    const Case cases[] = {
        // At start 0x88 goes to 134 by contrast and 38 by the backlight; 0x11 to 40 and 0.
        {10, 10, 0, 8, 38},
        {10, 10, 0, 1, 0},
        {10, 10, 1, 8, 134},
        {10, 10, 1, 1, 40},
        // Black and white lie outside the contrast range and stay with the backlight on at 10.
        {10, 10, 1, 0, 0},
        {10, 10, 1, 15, 255},
        {10, 10, 0, 15, 159},
        // 16 x -9 / 20 truncates toward zero to -7, not down to -8.
        {10, 10, 1, 7, 121},
        // Beyond the ends: 26 x 110 / 20 + 128 = 271 and 26 x -111 / 20 + 128 = -16 clamp.
        {20, 10, 1, 14, 255},
        {20, 10, 1, 1, 0},
        {14, 0, 1, 8, 72},
        {14, 5, 1, 8, 104},
    };
    for (const Case& c : cases) {
        UseSettings(c.contrast, c.level, c.on);
        EXPECT_EQ(Grey(c.index), c.grey) << "contrast " << c.contrast << " level " << c.level << " on "
                                         << int(c.on) << " grey " << c.index;
    }
    UseSettings(10, 10, 0);
}

TEST(Lcd, UpdateCopiesAForeignFrameAndShowsItsOwnPixelsWithoutACopy)
{
    LcdBitmap();
    uint8_t* own = nullptr;
    LcdGetFrameBits(own);
    ASSERT_NE(own, nullptr);
    uint8_t* back = own;
    LcdGetBackBufferBits(back);
    EXPECT_EQ(back, own) << "no second buffer: the address is left alone";

    std::vector<uint8_t> frame(LcdPixelAreaBytes);
    for (int i = 0; i < LcdFrameBytes; ++i) frame[i] = static_cast<uint8_t>(i * 7);
    std::memset(frame.data() + LcdFrameBytes, 0xAB, LcdFrameBytes);
    uint8_t* bits = frame.data();
    WindowWake::Take();
    EXPECT_EQ(LcdUpdate(bits), 1);
    EXPECT_EQ(bits, frame.data());
    EXPECT_EQ(WindowWake::Take(), static_cast<uint32_t>(WindowWorkFrame));
    LcdPicture picture;
    ASSERT_TRUE(LcdCopyPicture(picture));
    EXPECT_EQ(std::memcmp(picture.pixels, frame.data(), LcdFrameBytes), 0);
    EXPECT_EQ(own[LcdFrameBytes], 0) << "only the picture's 51,200 bytes are copied";

    // Drawn straight into the display; a copy onto itself would overlap (and the address
    // sanitizer would stop here).
    std::memset(own, 0x5A, LcdFrameBytes);
    bits = own;
    EXPECT_EQ(LcdUpdate(bits), 1);
    EXPECT_EQ(bits, own);
    EXPECT_EQ(WindowWake::Take(), static_cast<uint32_t>(WindowWorkFrame));
    ASSERT_TRUE(LcdCopyPicture(picture));
    EXPECT_EQ(picture.pixels[0], 0x5A);
    EXPECT_EQ(picture.pixels[LcdFrameBytes - 1], 0x5A);
}

TEST(Lcd, OnlyAFrameThatChangesThePictureOrANewColourTablePostsARepaint)
{
    LcdBitmap();
    UseSettings(10, 10, 0);
    std::vector<uint8_t> frame(LcdPixelAreaBytes, 0x21);
    uint8_t* bits = frame.data();
    LcdUpdate(bits);
    WindowWake::Take();

    // Another buffer with the same picture, as a view that composes it again makes.
    std::vector<uint8_t> same(frame);
    bits = same.data();
    EXPECT_EQ(LcdUpdate(bits), 1) << "an equal frame is still shown";
    EXPECT_EQ(WindowWake::Take(), 0u) << "an equal frame costs no repaint";

    // The comparison covers the picture to its last byte, and no further.
    same[LcdFrameBytes - 1] = 0x22;
    LcdUpdate(bits);
    EXPECT_EQ(WindowWake::Take(), static_cast<uint32_t>(WindowWorkFrame));
    LcdPicture picture;
    ASSERT_TRUE(LcdCopyPicture(picture));
    EXPECT_EQ(picture.pixels[LcdFrameBytes - 1], 0x22);
    same[LcdFrameBytes] = 0x99;
    LcdUpdate(bits);
    EXPECT_EQ(WindowWake::Take(), 0u);

    // Every setting reaches the screen through the colour table, though the frame after it is
    // equal; a setting applied again with its value changes nothing.
    struct Setting {
        const char* name;
        void (*apply)();
    };
    const Setting settings[] = {
        {"contrast", [] { LcdSetContrast(12); }},
        {"backlight on", [] { LcdSetBacklightOn(1); }},
        // The level counts only with the backlight on.
        {"backlight level", [] { LcdSetBacklightLevel(5); }},
    };
    for (const Setting& setting : settings) {
        setting.apply();
        LcdUpdate(bits);
        EXPECT_EQ(WindowWake::Take(), static_cast<uint32_t>(WindowWorkFrame)) << setting.name;
        setting.apply();
        LcdRebuildPalette();
        LcdUpdate(bits);
        EXPECT_EQ(WindowWake::Take(), 0u) << setting.name << " again";
    }
    UseSettings(10, 10, 0);
}

TEST(Lcd, ScreenCopyTakesThePictureWithTheNextFrameInIt)
{
    LcdBitmap();
    UseSettings(10, 10, 0);
    LcdPicture picture;
    EXPECT_FALSE(LcdTakeClipboardPicture(picture)) << "nothing asked for";

    std::vector<uint8_t> before(LcdPixelAreaBytes, 0x12);
    std::vector<uint8_t> after(LcdPixelAreaBytes, 0x34);
    uint8_t* bits = before.data();
    LcdUpdate(bits);
    WindowWake::Take();

    // The copy asks for a redraw; the frame of that redraw is what it must hold.
    LcdRequestClipboardCopy();
    bits = after.data();
    LcdUpdate(bits);
    EXPECT_EQ(WindowWake::Take(), static_cast<uint32_t>(WindowWorkFrame | WindowWorkClipboard));
    ASSERT_TRUE(LcdTakeClipboardPicture(picture));
    EXPECT_EQ(picture.pixels[0], 0x34);
    EXPECT_EQ(picture.pixels[LcdFrameBytes - 1], 0x34);
    EXPECT_FALSE(LcdTakeClipboardPicture(picture)) << "one copy per request";

    // A redraw of an unchanged display still makes the copy, through the colour table in force.
    LcdRequestClipboardCopy();
    LcdSetBacklightOn(1);
    WindowWake::Take();
    std::vector<uint8_t> again(after);
    bits = again.data();
    LcdUpdate(bits);
    EXPECT_EQ(WindowWake::Take(), static_cast<uint32_t>(WindowWorkClipboard));
    ASSERT_TRUE(LcdTakeClipboardPicture(picture));
    EXPECT_EQ(picture.pixels[0], 0x34);
    EXPECT_EQ(picture.pixels[LcdFrameBytes - 1], 0x34);
    EXPECT_EQ(picture.colours[15].red, 255);

    // The next frame makes no copy.
    bits = before.data();
    LcdUpdate(bits);
    EXPECT_EQ(WindowWake::Take(), static_cast<uint32_t>(WindowWorkFrame));
    EXPECT_FALSE(LcdTakeClipboardPicture(picture));
    LcdSetBacklightOn(0);
}

TEST(WindowWake, PostsAreTakenTogetherAndQuitSticks)
{
    WindowWake::Take();
    ASSERT_GE(WindowWake::Fd(), 0);
    WindowWake::Post(WindowWorkFrame);
    WindowWake::Post(WindowWorkFrame);
    WindowWake::Post(WindowWorkClipboard);
    uint64_t count = 0;
    EXPECT_EQ(read(WindowWake::Fd(), &count, sizeof count), static_cast<ssize_t>(sizeof count));
    EXPECT_EQ(count, 1u) << "one wake for work that was already pending";
    EXPECT_EQ(WindowWake::Take(), static_cast<uint32_t>(WindowWorkFrame | WindowWorkClipboard));
    EXPECT_EQ(WindowWake::Take(), 0u);
    EXPECT_FALSE(HostQuitRequested());
    HostPowerOff();
    EXPECT_TRUE(HostQuitRequested());
    EXPECT_EQ(WindowWake::Take(), static_cast<uint32_t>(WindowWorkQuit));
    EXPECT_TRUE(HostQuitRequested());
}


// The window's conversion against a plain one of the whole picture: after each step its buffer
// must hold the picture through the colour table in force, and the rectangle it returns must
// hold every pixel it rewrote.
class LcdConversion : public ::testing::Test {
protected:
    static constexpr int Stride = 4 * LcdWidth;

    void SetUp() override
    {
        LcdBitmap();
        UseSettings(10, 10, 0);
        LcdConvertNewPicture(rgb.data(), Stride);
    }

    // Converts, checks the buffer against the picture, and gives the rectangle; pixels outside
    // it must not have changed since the last step.
    LcdArea ConvertAndCheck()
    {
        const std::vector<unsigned char> before = rgb;
        const LcdArea area = LcdConvertNewPicture(rgb.data(), Stride);
        LcdPicture picture;
        EXPECT_TRUE(LcdCopyPicture(picture));
        int wrong = 0;
        for (int y = 0; y < LcdHeight; ++y) {
            for (int x = 0; x < LcdWidth; ++x) {
                const uint8_t byte = picture.pixels[y * LcdRowBytes + x / 2];
                const LcdColour& c = picture.colours[x % 2 == 0 ? byte >> 4 : byte & 0x0F];
                uint32_t expected = static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 | c.blue;
                uint32_t word;
                std::memcpy(&word, rgb.data() + y * Stride + 4 * x, sizeof word);
                const bool inside = x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
                const bool changed = std::memcmp(rgb.data() + y * Stride + 4 * x, before.data() + y * Stride + 4 * x, 4) != 0;
                if (word != expected || (changed && !inside)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels wrong or rewritten outside the rectangle";
        return area;
    }

    std::vector<unsigned char> rgb = std::vector<unsigned char>(Stride * LcdHeight, 0xEE);
};

TEST_F(LcdConversion, RewritesOnlyTheBytesThatChangedAndAllOfItForANewColourTable)
{
    std::vector<uint8_t> frame(LcdPixelAreaBytes);
    for (int i = 0; i < LcdFrameBytes; ++i) frame[i] = static_cast<uint8_t>(i * 13 + i / LcdRowBytes);
    uint8_t* bits = frame.data();
    LcdUpdate(bits);
    const LcdArea first = ConvertAndCheck();
    EXPECT_GT(first.width, 0);

    const LcdArea none = ConvertAndCheck();
    EXPECT_EQ(none.width, 0) << "no frame came";

    struct Point {
        int x, y;
    };
    struct Change {
        const char* what;
        std::vector<Point> pixels;
        LcdArea area;  // whole bytes: a pixel takes its neighbour in the byte along
    };
    std::vector<Point> firstRow;
    for (int x = 0; x < LcdWidth; x += 3) firstRow.push_back({x, 0});
    firstRow.push_back({LcdWidth - 1, 0});
    const Change changes[] = {
        {"one left pixel", {{7, 3}}, {6, 3, 2, 1}},
        {"one right pixel at the far corner", {{319, 319}}, {318, 319, 2, 1}},
        {"four far apart", {{1, 10}, {200, 10}, {1, 150}, {200, 150}}, {0, 10, 202, 141}},
        {"across the first row", firstRow, {0, 0, 320, 1}},
    };
    for (const Change& change : changes) {
        for (const Point& p : change.pixels) frame[p.y * LcdRowBytes + p.x / 2] ^= p.x % 2 == 0 ? 0xF0 : 0x0F;
        LcdUpdate(bits);
        const LcdArea area = ConvertAndCheck();
        EXPECT_EQ(area.x, change.area.x) << change.what;
        EXPECT_EQ(area.y, change.area.y) << change.what;
        EXPECT_EQ(area.width, change.area.width) << change.what;
        EXPECT_EQ(area.height, change.area.height) << change.what;
    }

    // A new colour table rewrites every pixel, though the frame is the same.
    LcdSetContrast(16);
    const LcdArea recoloured = ConvertAndCheck();
    EXPECT_EQ(recoloured.x, 0);
    EXPECT_EQ(recoloured.y, 0);
    EXPECT_EQ(recoloured.width, LcdWidth);
    EXPECT_EQ(recoloured.height, LcdHeight);
    UseSettings(10, 10, 0);
    ConvertAndCheck();
}

TEST_F(LcdConversion, FindsWhatWasDrawnStraightIntoThePicture)
{
    uint8_t* own = nullptr;
    LcdGetFrameBits(own);
    ASSERT_NE(own, nullptr);
    own[100 * LcdRowBytes + 40] ^= 0xFF;
    uint8_t* bits = own;
    LcdUpdate(bits);
    const LcdArea area = ConvertAndCheck();
    EXPECT_EQ(area.x, 80);
    EXPECT_EQ(area.y, 100);
    EXPECT_EQ(area.width, 2);
    EXPECT_EQ(area.height, 1);
}

}  // namespace
