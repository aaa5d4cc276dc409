// Canvas construction by memory kind and its accounting, the state operations, line clipping and
// the flush to the display.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "CanvasFixture.h"
#include "graphics/Canvas.h"
#include "graphics/ColourScheme.h"
#include "graphics/FrameBuffer.h"

namespace {

// Written only by RecordFrame; SetUp sets them back to nullptr and 0, so each DisplaySinks test
// sees just its own flushes.
uint8_t* shownFrame = nullptr;
int framesShown = 0;

// Frame sink for the flush test: it keeps the pointer it is handed, counts the call and returns 1
// every time.
int RecordFrame(uint8_t*& bits)
{
    shownFrame = bits;
    ++framesShown;
    return 1;
}

// Memory that GiveDisplayMemory hands out; SetUp sizes it to FrameBytes zero bytes before each
// DisplaySinks test.
std::vector<uint8_t> displayMemory;

// Display bits source: points the out-parameter at displayMemory, so a display canvas built while
// it is installed draws into this vector.
void GiveDisplayMemory(uint8_t*& bits) { bits = displayMemory.data(); }

// TearDown clears both sinks, so a later test starts with no frame sink and no bits source; the
// flush test's first step relies on that.
class DisplaySinks : public testing::Test {
protected:
    void SetUp() override
    {
        shownFrame = nullptr;
        framesShown = 0;
        displayMemory.assign(FrameBytes, 0);
    }
    void TearDown() override
    {
        SetFrameSink(nullptr);
        SetDisplayBitsSource(nullptr);
    }
};

}  // namespace

// Each case's canvas is released at the end of its loop pass, so the global count is checked
// against this case alone, and after the loop against the starting value. A zero width or height
// accounts nothing, whatever the memory kind or mask.
TEST(CanvasTest, AccountsPixelBytesByMemoryKind)
{
    int before = PixelBytesInUse();
    struct Case {
        int width;
        int height;
        uint8_t mask;
        int kind;
        int accounted;
    };
    const Case cases[] = {
        {10, 6, 0, CanvasMemoryHost, 30},
        {10, 6, 1, CanvasMemoryHost, 30 + 41 * 6 / 32},
        {9, 3, 0, 0, 13},
        {320, 320, 0, CanvasMemoryFrameBuffer, FrameBytes},
        {0, 10, 0, CanvasMemoryHost, 0},
        {10, 0, 1, 2, 0},
    };
    for (const Case& c : cases) {
        CanvasRef canvas = new Canvas(Point(static_cast<int16_t>(c.width), static_cast<int16_t>(c.height)), c.mask, c.kind);
        EXPECT_EQ(canvas->AccountedBytes(), c.accounted) << c.width << "x" << c.height << " kind " << c.kind;
        EXPECT_EQ(PixelBytesInUse(), before + c.accounted);
        // Validity and the mask plane both follow the accounted bytes: a zero-size canvas has
        // neither, even when a mask is asked for.
        EXPECT_EQ(canvas->IsValid(), c.accounted > 0);
        EXPECT_EQ(canvas->HasMaskPlane(), c.mask != 0 && c.accounted > 0);
    }
    EXPECT_EQ(PixelBytesInUse(), before);
}

TEST(CanvasTest, StartsClippedToItselfWithAnEmptyState)
{
    // The clip starts as the whole canvas with inclusive corners, so 33 x 7 gives right 32 and
    // bottom 6.
    CanvasRef canvas = new Canvas(Point(33, 7), 1, CanvasMemoryHost);
    EXPECT_EQ(canvas->State().clip, (ClipRect{0, 0, 32, 6}));
    EXPECT_EQ(canvas->MaskWordsPerRow(), 2);
    EXPECT_EQ(canvas->State().font, nullptr);
    EXPECT_EQ(canvas->State().iconSet, nullptr);
    EXPECT_FALSE(canvas->State().pattern);
}

// Both canvases point at the one frame and each accounts FrameBytes. Releasing only the second
// already marks the frame free, while the first still draws into it.
TEST(CanvasTest, FrameBufferCanvasesShareTheFrameAndAnyOfThemFreesIt)
{
    int before = PixelBytesInUse();
    CanvasRef first = new Canvas(Point(320, 320), 0, CanvasMemoryFrameBuffer);
    CanvasRef second = new Canvas(Point(320, 160), 0, CanvasMemoryFrameBuffer);
    EXPECT_TRUE(FrameBufferInUse());
    EXPECT_EQ(first->Pixels().Bytes(), FrameBufferBytes());
    EXPECT_EQ(second->Pixels().Bytes(), FrameBufferBytes());
    EXPECT_TRUE(second->BorrowsFrameBuffer());
    EXPECT_EQ(PixelBytesInUse(), before + 2 * FrameBytes);
    second.Release();
    EXPECT_FALSE(FrameBufferInUse());
    first.Release();
    EXPECT_EQ(PixelBytesInUse(), before);

    // Giving back a pointer other than the one taken leaves the frame in use; only the taken
    // pointer frees it.
    uint8_t* frame = FrameBufferTake();
    EXPECT_TRUE(FrameBufferInUse());
    uint8_t other = 0;
    FrameBufferGiveBack(&other);
    EXPECT_TRUE(FrameBufferInUse());
    FrameBufferGiveBack(frame);
    EXPECT_FALSE(FrameBufferInUse());
}

TEST(CanvasTest, BorrowedMemoryTooSmallForTheCanvasIsRefused)
{
    int before = PixelBytesInUse();
    // One row too many for the frame: the canvas is invalid, accounts nothing and does not take
    // the frame.
    CanvasRef frame = new Canvas(Point(320, 321), 0, CanvasMemoryFrameBuffer);
    EXPECT_FALSE(frame->IsValid());
    EXPECT_EQ(frame->AccountedBytes(), 0);
    EXPECT_FALSE(FrameBufferInUse());
    CanvasRef display = new Canvas(Point(321, 320), 0, CanvasMemoryDisplay);
    EXPECT_FALSE(display->IsValid());
    EXPECT_EQ(PixelBytesInUse(), before);
}

TEST_F(DisplaySinks, DisplayCanvasDrawsStraightIntoTheDisplayMemory)
{
    // With no bits source installed, a display canvas cannot get memory and is invalid.
    CanvasRef without = new Canvas(Point(320, 320), 0, CanvasMemoryDisplay);
    EXPECT_FALSE(without->IsValid());

    SetDisplayBitsSource(GiveDisplayMemory);
    CanvasRef display = new Canvas(Point(320, 320), 0, CanvasMemoryDisplay);
    ASSERT_TRUE(display->IsValid());
    // Display memory belongs to the display, so it adds nothing to the accounted bytes.
    EXPECT_EQ(display->AccountedBytes(), 0);
    display->SetColourCode(ColourRoleForeground, 15);
    display->PutPixel(1, 1);
    // Pixel (1, 1) is in row 1 at 160 bytes a row (320 pixels, two a byte), byte 160 + 1 / 2 =
    // 160. Its odd column puts it in the low nibble, so code 15 shows as 0x0F.
    EXPECT_EQ(displayMemory[160], 0x0F);
}

TEST_F(DisplaySinks, FlushHandsOnlyAWholeFrameToTheDisplay)
{
    CanvasRef screen = MakeCanvas(320, 320);
    // The sink was cleared by the previous test's TearDown, so this flush has nowhere to go and
    // returns false.
    EXPECT_FALSE(screen->Flush());  // no sink: the frame is dropped
    SetFrameSink(RecordFrame);
    EXPECT_TRUE(screen->Flush());
    EXPECT_EQ(shownFrame, screen->Pixels().Bytes());

    // A smaller canvas has fewer than the 51,200 bytes the display copies.
    CanvasRef narrow = MakeCanvas(319, 320);
    CanvasRef low = MakeCanvas(320, 319);
    // Neither short canvas reaches the sink, so the count stays at the one full-frame flush.
    EXPECT_FALSE(narrow->Flush());
    EXPECT_FALSE(low->Flush());
    EXPECT_EQ(framesShown, 1);
}

// Each axis is sorted on its own, then cut to 0..99 by 0..49. For example {200, 70, -5, -8} sorts
// to -5, -8, 200, 70 and is then cut to the whole canvas.
TEST(CanvasTest, SetClipSortsTheCornersAndCutsToTheCanvas)
{
    struct Case {
        ClipRect given;
        ClipRect expected;
    };
    const Case cases[] = {
        {{5, 6, 20, 30}, {5, 6, 20, 30}},
        {{20, 6, 5, 30}, {5, 6, 20, 30}},
        {{5, 30, 20, 6}, {5, 6, 20, 30}},
        {{-10, -1, 500, 500}, {0, 0, 99, 49}},
        {{200, 70, -5, -8}, {0, 0, 99, 49}},
        {{7, 7, 7, 7}, {7, 7, 7, 7}},
    };
    CanvasRef canvas = MakeCanvas(100, 50);
    for (const Case& c : cases) {
        canvas->SetClip(c.given);
        EXPECT_EQ(canvas->State().clip, c.expected) << c.given.left << "," << c.given.top << "," << c.given.right << ","
                                                    << c.given.bottom;
    }
}

// A colour goes through the selected scheme to a code, then through the level map to a level.
// Colours the scheme lacks, such as 99 and -1, give level 0.
TEST(CanvasTest, ColoursGoThroughTheSchemeAndTheLevelMap)
{
    CanvasRef canvas = MakeCanvas(4, 4);
    canvas->SetColour(0, 1);  // "Normal" colour 1 is code 15, level 15
    EXPECT_EQ(canvas->RoleLevel(0), 15);
    canvas->SetColour(0, 3);  // code 7, level 11
    EXPECT_EQ(canvas->RoleLevel(0), 11);
    canvas->SetColour(0, 99);
    EXPECT_EQ(canvas->RoleLevel(0), 0);
    canvas->SetColour(5, 0);  // code 255: the transparent level
    EXPECT_EQ(canvas->RoleLevel(5), 1);
    canvas->SetColour(5, -1);
    EXPECT_EQ(canvas->RoleLevel(5), 0);

    SelectColourScheme(ColourSchemeHighContrast);
    canvas->SetColour(16, 1);  // code 7 in "High Contrast"
    EXPECT_EQ(canvas->RoleLevel(16), 11);
    SelectColourScheme(ColourSchemeNormal);

    // Only the low byte counts: 0x114 is code 20, which is 16 + 4, so the level is 4.
    canvas->SetColourCode(3, 0x100 + 20);  // only the low byte of a code counts
    EXPECT_EQ(canvas->RoleLevel(3), 4);
    // Roles 17 and -1 are outside the table and are ignored; the loop checks that every role not
    // set above is still 0.
    canvas->SetColourCode(17, 15);
    canvas->SetColourCode(-1, 15);
    canvas->SetColour(17, 1);
    for (int role = 0; role < ColourRoleCount; ++role) {
        if (role != 0 && role != 3 && role != 5 && role != 16) {
            EXPECT_EQ(canvas->RoleLevel(role), 0) << role;
        }
    }
}

// SetIconSet(nullptr) keeps the current set. A pattern index below 0 or equal to the count leaves
// the pattern unchanged, one above the count picks entry 0, and an entry with no image clears the
// pattern.
TEST(CanvasTest, PatternComesFromTheIconSet)
{
    ImageRow row;
    row.entries = NewCountedArray<ImageEntry>(3);
    row.entryCount = 3;
    PixelBuffer* first = new PixelBuffer(Point(2, 2));
    PixelBuffer* third = new PixelBuffer(Point(4, 4));
    row.entries.At(0)->packed = first;
    row.entries.At(2)->packed = third;

    CanvasRef canvas = MakeCanvas(8, 8);
    canvas->SetPattern(0);  // no icon set yet
    EXPECT_FALSE(canvas->State().pattern);
    canvas->SetIconSet(&row);
    canvas->SetIconSet(nullptr);
    EXPECT_EQ(canvas->State().iconSet, &row);
    canvas->SetPattern(2);
    EXPECT_EQ(canvas->State().pattern.Get(), third);
    canvas->SetPattern(3);  // equal to the count: unchanged
    EXPECT_EQ(canvas->State().pattern.Get(), third);
    canvas->SetPattern(-1);
    EXPECT_EQ(canvas->State().pattern.Get(), third);
    canvas->SetPattern(4);  // above the count: entry 0
    EXPECT_EQ(canvas->State().pattern.Get(), first);
    canvas->SetPattern(1);  // an entry without an image clears the pattern
    EXPECT_FALSE(canvas->State().pattern);
}

TEST(CanvasTest, ClipLineCutsWithTruncatingIntegerStages)
{
    struct Case {
        int x0, y0, x1, y1;
        int result;
        int cx0, cy0, cx1, cy1;
    };
    // Clip rectangle {10, 10, 100, 50}.
    const Case cases[] = {
        {20, 20, 60, 40, 1, 20, 20, 60, 40},     // inside: untouched
        {0, 0, 20, 40, 1, 10, 20, 20, 40},       // y0 = 40 - 40 x 10 / 20
        {0, 30, 200, 40, 1, 10, 31, 100, 35},    // 40 - 10 x 190 / 200 = 31; 31 - (-9)(-90)/(-190) = 35
        {50, 0, 50, 100, 1, 50, 10, 50, 50},     // vertical, cut at top and bottom
        {0, 80, 20, 40, 1, 15, 50, 20, 40},      // left stage then bottom stage
        {10, 5, 10, 50, 0, 10, 5, 10, 50},       // on the left edge: dropped
        {100, 20, 100, 30, 0, 100, 20, 100, 30},  // on the right edge: dropped
        {20, 50, 60, 50, 0, 20, 50, 60, 50},     // on the bottom edge: dropped
        {0, 45, 20, 65, 0, 10, 55, 20, 65},      // crosses the left edge below the bottom
        {0, 0, 5, 60, 0, 0, 0, 5, 60},           // left of the rectangle
    };
    CanvasRef canvas = MakeCanvas(120, 60);
    canvas->SetClip(ClipRect{10, 10, 100, 50});
    for (const Case& c : cases) {
        int x0 = c.x0;
        int y0 = c.y0;
        int x1 = c.x1;
        int y1 = c.y1;
        // The endpoints are passed by reference and rewritten in place when the line is kept.
        int result = canvas->ClipLine(x0, y0, x1, y1);
        EXPECT_EQ(result, c.result) << c.x0 << "," << c.y0 << "-" << c.x1 << "," << c.y1;
        // A dropped line (result 0) may leave its endpoints half-moved, so they are only checked
        // when the line is kept.
        if (result == 1) {
            EXPECT_EQ(x0, c.cx0);
            EXPECT_EQ(y0, c.cy0);
            EXPECT_EQ(x1, c.cx1);
            EXPECT_EQ(y1, c.cy1);
        }
    }
}
