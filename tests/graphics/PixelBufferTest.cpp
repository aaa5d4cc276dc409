// PixelBuffer layout, sizing and stored form.
#include <cstring>

#include <gtest/gtest.h>

#include "CanvasFixture.h"
#include "graphics/PixelBuffer.h"
#include "runtime/RecordStream.h"

TEST(PixelBufferTest, LocatesEveryPixelInTheNibbleLayout)
{
    struct Case {
        int width;
        int x;
        int y;
        int bytesPerRow;
        int offset;
        int shift;
    };
    const Case cases[] = {
        {1, 0, 0, 1, 0, 4},   // a 1 x 1 buffer: one byte, the pixel in the high nibble
        {5, 3, 0, 3, 1, 0},   // odd x: low nibble of byte 1
        {5, 4, 1, 3, 5, 4},   // the last pixel of an odd row sits alone in the high nibble
        {7, 6, 2, 4, 11, 4},  // rows keep their rounded-up length
        {2, 1, 1, 1, 1, 0},
        {320, 319, 319, 160, 51199, 0},
    };
    for (const Case& c : cases) {
        PixelBuffer buffer(Point(static_cast<int16_t>(c.width), static_cast<int16_t>(c.y + 1)));
        int offset = -1;
        int shift = -1;
        buffer.Locate(c.x, c.y, offset, shift);
        EXPECT_EQ(buffer.BytesPerRow(), c.bytesPerRow) << c.width;
        EXPECT_EQ(buffer.NibblesPerRow(), 2 * c.bytesPerRow) << c.width;
        EXPECT_EQ(offset, c.offset) << c.width << " " << c.x << "," << c.y;
        EXPECT_EQ(shift, c.shift) << c.width << " " << c.x << "," << c.y;
    }
}

TEST(PixelBufferTest, CanvasPixelLandsInItsNibble)
{
    CanvasRef canvas = MakeCanvas(5, 2, 0);
    canvas->SetColourCode(ColourRoleForeground, 16 + 0xC);
    canvas->PutPixel(3, 0);
    canvas->PutPixel(4, 1);
    const uint8_t* bytes = canvas->Pixels().Bytes();
    EXPECT_EQ(bytes[1], 0x0C);
    EXPECT_EQ(bytes[5] & 0xF0, 0xC0);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[3], 0x00);
}

TEST(PixelBufferTest, AnEmptySizeHoldsNoBytes)
{
    PixelBuffer buffer(Point(4, 4));
    EXPECT_TRUE(buffer.HasPixels());
    EXPECT_FALSE(buffer.Resize(0, 4));
    EXPECT_FALSE(buffer.HasPixels());
    EXPECT_EQ(buffer.TotalBytes(), 0);
    EXPECT_FALSE(buffer.Resize(4, -1));
    EXPECT_FALSE(buffer.Resize(-3, 4));
    EXPECT_EQ(buffer.BytesPerRow(), 0);
}

TEST(PixelBufferTest, StoredFormRoundTripsAndRefusesShortData)
{
    PixelBuffer original(Point(3, 2));
    const uint8_t bytes[4] = {0x12, 0x30, 0x45, 0x60};
    std::memcpy(original.Bytes(), bytes, 4);
    RecordStream stream;
    original.WriteTo(stream);
    EXPECT_EQ(stream.Length(), 4 + 4);

    PixelBuffer copy;
    ASSERT_TRUE(copy.ReadFrom(stream));
    EXPECT_EQ(copy.GetSize(), Point(3, 2));
    EXPECT_EQ(std::memcmp(copy.Bytes(), bytes, 4), 0);

    // A record cut short, and one claiming a size the stream does not hold, leave the buffer.
    RecordStream shortStream;
    shortStream.WriteShort(3).WriteShort(2).WriteByte(0x12);
    EXPECT_FALSE(copy.ReadFrom(shortStream));
    RecordStream hugeStream;
    hugeStream.WriteShort(32000).WriteShort(32000);
    EXPECT_FALSE(copy.ReadFrom(hugeStream));
    RecordStream negativeStream;
    negativeStream.WriteShort(-3).WriteShort(2);
    EXPECT_FALSE(copy.ReadFrom(negativeStream));
    EXPECT_EQ(copy.GetSize(), Point(3, 2));
    EXPECT_EQ(std::memcmp(copy.Bytes(), bytes, 4), 0);
}
