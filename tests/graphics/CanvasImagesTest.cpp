// Block copies against a naive nibble-by-nibble reference, the copy of one value against the copy
// through its map, the wrapped-rectangle split, icons,
// bitmaps, the run-length dial, pattern rows, copies between canvases, scrolling and stretching.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CanvasFixture.h"
#include "graphics/Canvas.h"
#include "graphics/ColourScheme.h"
#include "graphics/PixelCopy.h"

using Map = std::vector<std::string>;

namespace {

uint8_t Nibble(const std::vector<uint8_t>& bytes, int n) { return (n & 1) != 0 ? bytes[n / 2] & 0x0F : bytes[n / 2] >> 4; }

void SetNibble(std::vector<uint8_t>& bytes, int n, uint8_t v)
{
    uint8_t& b = bytes[n / 2];
    b = (n & 1) != 0 ? static_cast<uint8_t>((b & 0xF0) | v) : static_cast<uint8_t>((b & 0x0F) | (v << 4));
}

// A canvas whose pixel (x, y) is (x + 3y + seed) mod 16.
CanvasRef Numbered(int width, int height, int seed = 0)
{
    CanvasRef canvas = MakeCanvas(width, height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) canvas->FillRectWithLevel(x, y, x, y, static_cast<uint8_t>((x + 3 * y + seed) % 16));
    }
    return canvas;
}

// Writes level v at (x, y).
void Put(Canvas& canvas, int x, int y, uint8_t v) { canvas.FillRectWithLevel(x, y, x, y, v); }

}  // namespace

TEST(CanvasImagesTest, CopiesMatchANaiveReferenceForEveryParity)
{
    std::mt19937 random(20240611);
    for (int round = 0; round < 400; ++round) {
        int width = static_cast<int>(random() % 19);
        int height = 1 + static_cast<int>(random() % 4);
        int srcStride = 2 * (width / 2 + 1 + static_cast<int>(random() % 3));
        int dstStride = 2 * (width / 2 + 1 + static_cast<int>(random() % 3));
        int srcStart = static_cast<int>(random() % 5);
        int dstStart = static_cast<int>(random() % 5);
        std::vector<uint8_t> src(static_cast<size_t>((srcStart + srcStride * height) / 2 + 1));
        std::vector<uint8_t> dst(static_cast<size_t>((dstStart + dstStride * height) / 2 + 1));
        for (uint8_t& b : src) b = static_cast<uint8_t>(random());
        for (uint8_t& b : dst) b = static_cast<uint8_t>(random());
        uint8_t a = static_cast<uint8_t>(random() % 16);
        uint8_t b = static_cast<uint8_t>(random() % 16);

        std::vector<uint8_t> plain = dst;
        std::vector<uint8_t> mapped = dst;
        std::vector<uint8_t> expectPlain = dst;
        std::vector<uint8_t> expectMapped = dst;
        for (int row = 0; row < height; ++row) {
            for (int i = 0; i < width; ++i) {
                uint8_t v = Nibble(src, srcStart + row * srcStride + i);
                int d = dstStart + row * dstStride + i;
                SetNibble(expectPlain, d, v);
                uint8_t m = v == 2 ? a : (v == 3 ? b : v);
                if (v != 1 && m != 1) SetNibble(expectMapped, d, m);
            }
        }
        CopyPixels(NibbleAddress{plain.data(), dstStart}, NibbleAddress{src.data(), srcStart}, width, height, dstStride,
                   srcStride);
        CopyPixelsMapped(NibbleAddress{mapped.data(), dstStart}, NibbleAddress{src.data(), srcStart}, width, height,
                         dstStride, srcStride, a, b);
        ASSERT_EQ(plain, expectPlain) << "round " << round;
        ASSERT_EQ(mapped, expectMapped) << "round " << round;
    }
}

TEST(CanvasImagesTest, ARowCopiedOntoItselfMovesAsAWhole)
{
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> row(12);
        for (uint8_t& b : row) b = static_cast<uint8_t>(random());
        int width = 1 + static_cast<int>(random() % 14);
        int from = static_cast<int>(random() % (24 - width));
        int to = static_cast<int>(random() % (24 - width));
        std::vector<uint8_t> expected = row;
        for (int i = 0; i < width; ++i) SetNibble(expected, to + i, Nibble(row, from + i));
        CopyPixels(NibbleAddress{row.data(), to}, NibbleAddress{row.data(), from}, width, 1, 24, 24);
        ASSERT_EQ(row, expected) << from << " -> " << to << " width " << width;
    }
}

// The fast copies against the nibble-by-nibble walks they must match, in one buffer so that
// source and destination overlap: every shape is tried with the destination a few pixels either
// side of the source and far from it, from both source parities, plain and through three maps.
// A plain row moves as memmove would; a mapped row is walked forwards, reading what it may just
// have written. The whole buffer is compared, so a write beside the rectangle shows too.
TEST(CanvasImagesTest, FastCopiesMatchTheNibbleWalkOnOverlappingRows)
{
    struct Shape {
        int width, height, dstStride, srcStride;
    };
    const Shape shapes[] = {
        {1, 1, 40, 40},  {2, 1, 40, 40}, {3, 1, 40, 40}, {4, 1, 40, 40}, {17, 1, 40, 40}, {34, 1, 40, 40},
        {5, 3, 40, 40},  {16, 4, 24, 40}, {9, 5, 40, 24},
        {6, 4, 2, 2},     // each row overlaps the next one's source
        {1, 6, -40, 1},   // a glyph row turned up a screen column
        {7, 3, 41, 39},   // odd strides: the parities change from row to row
        {9, 4, -40, 24},  // rows going up the buffer, apart from the source only at a distance
    };
    // 20 and 41 put each row clear of its own source inside an overlapping block.
    const int shifts[] = {-5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 20, 41, 300};
    const uint8_t maps[3][16] = {
        {0, 1, 5, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},   // a body pass of CopyPixelsMapped
        {1, 1, 1, 9, 1, 4, 1, 1, 12, 1, 0, 1, 1, 1, 15, 1},       // mostly transparent
        {7, 3, 15, 0, 2, 11, 8, 14, 6, 10, 5, 13, 9, 4, 12, 2},  // nothing transparent
    };
    constexpr int Nibbles = 1024;
    std::mt19937 random(5);
    std::vector<uint8_t> before(Nibbles / 2);
    for (uint8_t& b : before) b = static_cast<uint8_t>(random());

    for (const Shape& shape : shapes) {
        for (int shift : shifts) {
            for (int parity = 0; parity < 2; ++parity) {
                const int src = 250 + parity;
                const int dst = src + shift;
                const std::string where = "width " + std::to_string(shape.width) + " height " +
                                          std::to_string(shape.height) + " strides " + std::to_string(shape.dstStride) +
                                          "/" + std::to_string(shape.srcStride) + " from " + std::to_string(src) +
                                          " to " + std::to_string(dst);

                std::vector<uint8_t> expected = before;
                for (int row = 0; row < shape.height; ++row) {
                    const int from = src + row * shape.srcStride;
                    const int to = dst + row * shape.dstStride;
                    std::vector<uint8_t> values;
                    for (int i = 0; i < shape.width; ++i) values.push_back(Nibble(expected, from + i));
                    for (int i = 0; i < shape.width; ++i) SetNibble(expected, to + i, values[i]);
                }
                std::vector<uint8_t> copied = before;
                CopyPixels(NibbleAddress{copied.data(), dst}, NibbleAddress{copied.data(), src}, shape.width,
                           shape.height, shape.dstStride, shape.srcStride);
                ASSERT_EQ(copied, expected) << "plain, " << where;

                for (const auto& map : maps) {
                    expected = before;
                    for (int row = 0; row < shape.height; ++row) {
                        for (int i = 0; i < shape.width; ++i) {
                            uint8_t v = map[Nibble(expected, src + row * shape.srcStride + i)];
                            if (v != 1) SetNibble(expected, dst + row * shape.dstStride + i, v);
                        }
                    }
                    copied = before;
                    CopyPixelsThroughMap(NibbleAddress{copied.data(), dst}, NibbleAddress{copied.data(), src},
                                         shape.width, shape.height, shape.dstStride, shape.srcStride, NibbleMap(map));
                    ASSERT_EQ(copied, expected) << "map " << (&map - maps) << ", " << where;
                }
            }
        }
    }
}

// The copy of one value against the copy through the map it stands for (the value to its level,
// every other value to 1), on sources holding all sixteen values: every width up to and past the
// widest row that fits one word (16), both parities of both starts, even strides (one cut for all
// rows), odd and negative ones, and levels including 0, 15 and the transparent 1. Source and
// destination are apart, as a glyph and a canvas are; the whole destination is compared, so a
// write beside the rectangle shows too.
TEST(CanvasImagesTest, CopyOfOneValueMatchesTheCopyThroughItsMap)
{
    struct Strides {
        int dst, src;
    };
    const Strides strides[] = {{48, 24}, {48, 48}, {40, 10}, {41, 39}, {-48, 24}, {-40, 1}};
    const uint8_t inks[][2] = {{2, 7}, {3, 0}, {2, 15}, {1, 9}, {0, 4}, {15, 12}, {2, 1}};
    constexpr int Nibbles = 640;
    std::mt19937 random(31);
    std::vector<uint8_t> source(Nibbles / 2);
    std::vector<uint8_t> before(Nibbles / 2);
    for (uint8_t& b : source) b = static_cast<uint8_t>(random());
    for (uint8_t& b : before) b = static_cast<uint8_t>(random());

    for (const Strides& stride : strides) {
        for (int width = 0; width <= 40; ++width) {
            for (int height : {1, 3}) {
                for (int dstParity = 0; dstParity < 2; ++dstParity) {
                    for (int srcParity = 0; srcParity < 2; ++srcParity) {
                        for (const auto& ink : inks) {
                            const int dst = (stride.dst < 0 ? 400 : 100) + dstParity;
                            const int src = 100 + srcParity;
                            uint8_t levels[16];
                            for (uint8_t& v : levels) v = LevelTransparent;
                            levels[ink[0]] = ink[1];
                            std::vector<uint8_t> expected = before;
                            std::vector<uint8_t> copied = before;
                            CopyPixelsThroughMap(NibbleAddress{expected.data(), dst}, NibbleAddress{source.data(), src},
                                                 width, height, stride.dst, stride.src, NibbleMap(levels));
                            CopyPixelsOfValue(NibbleAddress{copied.data(), dst}, NibbleAddress{source.data(), src},
                                              width, height, stride.dst, stride.src, ink[0], ink[1]);
                            ASSERT_EQ(copied, expected)
                                << "width " << width << " height " << height << " strides " << stride.dst << "/"
                                << stride.src << " from " << src << " to " << dst << " value " << int{ink[0]}
                                << " level " << int{ink[1]};
                        }
                    }
                }
            }
        }
    }
}

TEST(CanvasImagesTest, SplitWrappedRectGivesThePiecesInOrder)
{
    struct Case {
        int x, y, w, h;
        int count;
        PieceRect pieces[4];
    };
    const Case cases[] = {
        {10, 20, 5, 5, 1, {{10, 20, 5, 5}}},
        {318, 5, 5, 3, 2, {{318, 5, 2, 3}, {0, 5, 3, 3}}},
        {10, 238, 4, 4, 2, {{10, 238, 4, 2}, {10, 0, 4, 2}}},
        {318, 238, 4, 4, 4, {{318, 238, 2, 2}, {0, 238, 2, 2}, {318, 0, 2, 2}, {0, 0, 2, 2}}},
        {-1, 0, 3, 2, 2, {{319, 0, 1, 2}, {0, 0, 2, 2}}},
        {320, -241, 2, 2, 2, {{0, 239, 2, 1}, {0, 0, 2, 1}}},
        {-650, 0, 2, 1, 1, {{310, 0, 2, 1}}},
        {5, 0, 400, 1, 2, {{5, 0, 315, 1}, {0, 0, 5, 1}}},
        {5, 5, 0, 3, 0, {}},
    };
    for (const Case& c : cases) {
        PieceRect out[4];
        int count = SplitWrappedRect(c.x, c.y, c.w, c.h, 320, 240, out);
        ASSERT_EQ(count, c.count) << c.x << "," << c.y;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(out[i].x, c.pieces[i].x) << c.x << "," << c.y << " piece " << i;
            EXPECT_EQ(out[i].y, c.pieces[i].y) << c.x << "," << c.y << " piece " << i;
            EXPECT_EQ(out[i].width, c.pieces[i].width) << c.x << "," << c.y << " piece " << i;
            EXPECT_EQ(out[i].height, c.pieces[i].height) << c.x << "," << c.y << " piece " << i;
        }
    }
    PieceRect out[4];
    EXPECT_EQ(SplitWrappedRect(0, 0, 5, 5, 0, 240, out), 0);
}

class IconTest : public testing::Test {
protected:
    void SetUp() override
    {
        row.entries = NewCountedArray<ImageEntry>(2);
        row.entryCount = 2;
        // 1 2 3
        // 4 1 5
        PixelBuffer* image = new PixelBuffer(Point(3, 2));
        image->Bytes()[0] = 0x12;
        image->Bytes()[1] = 0x30;
        image->Bytes()[2] = 0x41;
        image->Bytes()[3] = 0x50;
        row.entries.At(0)->packed = image;
        row.entries.At(0)->hotSpot = Point(3, 4);
        row.aliases = NewBuffer<int32_t>(2);
        *row.aliases.At(0) = 0;
        *row.aliases.At(1) = -1;
        row.aliasCount = 2;
    }

    CanvasRef Canvas(int width, int height)
    {
        CanvasRef canvas = MakeCanvas(width, height, 0xE);
        SetNamedRoles(*canvas);
        canvas->SetIconSet(&row);
        return canvas;
    }

    ImageRow row;
};

TEST_F(IconTest, InvalidIdsDrawNothing)
{
    CanvasRef canvas = Canvas(6, 4);
    const int ids[] = {-1, 1, 2, 10001, 10002, 9999};
    for (int id : ids) canvas->DrawIcon(1, 1, id, false, true);
    EXPECT_EQ(PixelMap(*canvas), PixelMap(*Canvas(6, 4)));
    canvas->DrawIcon(1, 1, 10000, false, false);
    EXPECT_EQ(PixelMap(*canvas), (Map{"EEEEEE", "EE0AEE", "E4E5EE", "EEEEEE"}));
}

TEST_F(IconTest, AnchorPutsTheHotSpotAtThePosition)
{
    CanvasRef canvas = Canvas(12, 9);
    canvas->DrawIcon(10, 10, 0, true, false);
    EXPECT_EQ(canvas->PixelAt(7, 6), 0xE);
    EXPECT_EQ(canvas->PixelAt(8, 6), 0);
    EXPECT_EQ(canvas->PixelAt(9, 6), 0xA);
    EXPECT_EQ(canvas->PixelAt(7, 7), 4);
    EXPECT_EQ(canvas->PixelAt(8, 7), 0xE);
    EXPECT_EQ(canvas->PixelAt(9, 7), 5);
}

TEST_F(IconTest, HaloSurroundsTheIconAndEverythingKeepsToTheClip)
{
    CanvasRef canvas = Canvas(9, 7);
    canvas->SetClip(ClipRect{0, 0, 8, 5});
    canvas->DrawIcon(3, 2, 0, false, true);
    EXPECT_EQ(PixelMap(*canvas), (Map{
                                     "EEEE44EEE",
                                     "EEE4444EE",
                                     "EE440A44E",
                                     "E4444544E",
                                     "EE44444EE",
                                     "EEE4E4EEE",
                                     "EEEEEEEEE",
                                 }));
}

TEST_F(IconTest, WrappedIconCrossesTheCanvasEdges)
{
    CanvasRef canvas = Canvas(320, 4);
    canvas->SetClip(ClipRect{100, 0, 100, 0});  // no clip rectangle applies
    canvas->DrawIconWrapped(Point(-1, 3), 0);
    EXPECT_EQ(canvas->PixelAt(319, 3), 0xE);  // first column, value 1
    EXPECT_EQ(canvas->PixelAt(0, 3), 0);
    EXPECT_EQ(canvas->PixelAt(1, 3), 0xA);
    EXPECT_EQ(canvas->PixelAt(319, 0), 4);
    EXPECT_EQ(canvas->PixelAt(0, 0), 0xE);
    EXPECT_EQ(canvas->PixelAt(1, 0), 5);
    EXPECT_EQ(canvas->PixelAt(2, 0), 0xE);
    EXPECT_EQ(canvas->PixelAt(318, 0), 0xE);
}

TEST(CanvasImagesTest, PackedImageDrawsBothSpecialValuesInOneColour)
{
    PixelBuffer image(Point(3, 1));
    image.Bytes()[0] = 0x23;
    image.Bytes()[1] = 0x10;
    CanvasRef canvas = MakeCanvas(5, 1, 0xE);
    canvas->SetClip(ClipRect{0, 0, 3, 0});
    canvas->DrawPackedImage(2, 0, image, 6);
    canvas->DrawPackedImage(-1, 0, image, 9);
    EXPECT_EQ(PixelMap(*canvas), (Map{"9E66E"}));
}

TEST(CanvasImagesTest, BitmapsGoThroughTheLevelMap)
{
    Bitmap bitmap(Point(3, 2));
    const uint8_t codes[6] = {16 + 5, 255, 254, 7, 8, 15};
    for (int i = 0; i < 6; ++i) bitmap.Bytes()[i] = codes[i];
    CanvasRef canvas = MakeCanvas(4, 5, 0xE);
    canvas->SetColourCode(ColourRoleForeground, 16 + 9);
    canvas->DrawBitmap(0, 0, bitmap, true);
    canvas->DrawBitmap(1, 2, bitmap, false);
    canvas->DrawBitmap(-2, 4, bitmap, false);  // cut at the canvas
    EXPECT_EQ(PixelMap(*canvas), (Map{"5E9E", "B4FE", "E512", "EB4F", "2EEE"}));
}

// Every placement of a few bitmaps, the chart's one-column kind among them, against the rule
// pixel by pixel: each code inside the canvas goes through the LevelMap, with transparency 255
// leaves the pixel and 254 draws the foreground; the rest of the canvas is left alone.
TEST(CanvasImagesTest, BitmapsMatchAPixelByPixelReferenceAtEveryPlacement)
{
    std::mt19937 random(20240907);
    const Point sizes[] = {Point(1, 23), Point(1, 9), Point(2, 3), Point(5, 4), Point(8, 1)};
    constexpr int CanvasWidth = 7;
    constexpr int CanvasHeight = 11;
    for (const Point size : sizes) {
        Bitmap bitmap(size);
        for (int i = 0; i < size.x * size.y; ++i) {
            const uint32_t pick = random() % 8;
            bitmap.Bytes()[i] = static_cast<uint8_t>(pick == 0 ? 255 : pick == 1 ? 254 : random() % 256);
        }
        for (const bool transparency : {false, true}) {
            for (int y = -size.y - 1; y <= CanvasHeight; ++y) {
                for (int x = -size.x - 1; x <= CanvasWidth; ++x) {
                    CanvasRef canvas = Numbered(CanvasWidth, CanvasHeight, x * 7 + y);
                    canvas->SetColourCode(ColourRoleForeground, 16 + 9);
                    CanvasRef before = Numbered(CanvasWidth, CanvasHeight, x * 7 + y);
                    canvas->DrawBitmap(x, y, bitmap, transparency);
                    for (int py = 0; py < CanvasHeight; ++py) {
                        for (int px = 0; px < CanvasWidth; ++px) {
                            uint8_t expected = before->PixelAt(px, py);
                            const int bx = px - x;
                            const int by = py - y;
                            if (bx >= 0 && bx < size.x && by >= 0 && by < size.y) {
                                const uint8_t code = bitmap.Bytes()[by * size.x + bx];
                                if (!transparency || code < 254) {
                                    expected = static_cast<uint8_t>(LevelMap[code] & 0x0F);
                                } else if (code == 254) {
                                    expected = static_cast<uint8_t>(LevelMap[16 + 9] & 0x0F);
                                }
                            }
                            ASSERT_EQ(canvas->PixelAt(px, py), expected)
                                << size.x << "x" << size.y << " at " << x << "," << y << " transparency "
                                << transparency << ", pixel " << px << "," << py;
                        }
                    }
                }
            }
        }
    }
}

TEST(CanvasImagesTest, PatternRowSkipsTransparentPatternPixels)
{
    ImageRow row;
    MakePatternRow(row);
    CanvasRef canvas = MakeCanvas(6, 3, 0xE);
    canvas->SetIconSet(&row);
    canvas->SetPattern(0);
    canvas->PatternRow(0, 0, 6);
    canvas->PatternRow(1, 1, 5);
    canvas->PatternRow(-4, 2, 100);
    EXPECT_EQ(PixelMap(*canvas), (Map{"E2E2E2", "E4343E", "E2E2E2"}));
}

TEST(CanvasImagesTest, RunLengthDialIsMirroredFourWays)
{
    uint8_t table[9];
    for (int i = 0; i <= 8; ++i) table[i] = static_cast<uint8_t>(16 + i);
    // Row 1's first byte lies inside row 0's leading run and is never read.
    const uint8_t data[4] = {255, 3, 0, 1};
    CanvasRef canvas = MakeCanvas(9, 8, 0xE);
    canvas->DrawRunLengthImage(5, 5, data, 2, table, 8);
    EXPECT_EQ(PixelMap(*canvas), (Map{"EEEEEEEEE", "EEEEEEEEE", "EEEEEEEEE", "EEEE5E3EE", "EEEE7E1EE",
                                      "EEEE5E3EE", "EEEE7E1EE", "EEEEEEEEE"}));

    // The centre column is written by both halves, the left one last.
    const uint8_t centre[1] = {2};
    CanvasRef middle = MakeCanvas(3, 2, 0xE);
    middle->DrawRunLengthImage(1, 1, centre, 1, table, 8);
    EXPECT_EQ(PixelMap(*middle), (Map{"E6E", "E6E"}));

    // Indices outside the table draw nothing; so does a dial off the canvas.
    const uint8_t beyond[1] = {9};
    CanvasRef clean = MakeCanvas(3, 2, 0xE);
    clean->DrawRunLengthImage(1, 1, beyond, 1, table, 8);
    clean->DrawRunLengthImage(-50, 300, data, 2, table, 8);
    EXPECT_EQ(PixelMap(*clean), (Map{"EEE", "EEE"}));
}

TEST(CanvasImagesTest, CopyFromShowsTheOutsideOfTheSourceAsBackground)
{
    CanvasRef source = Numbered(10, 4);
    CanvasRef canvas = MakeCanvas(12, 5, 0xE);
    SetNamedRoles(*canvas);
    // sx = -5: destination columns 1..6 get the background, the copy starts 5 columns right.
    canvas->CopyFrom(8, 3, *source, -5, 0, 1, 1, false);
    EXPECT_EQ(PixelMap(*canvas), (Map{"EEEEEEEEEEEE", "EAAAAA012EEE", "EAAAAA345EEE", "EAAAAA678EEE", "EEEEEEEEEEEE"}));

    // Past the source's right and bottom edges the background stays inside the requested
    // rectangle (columns 0..5, rows 0..1).
    CanvasRef right = MakeCanvas(8, 4, 0xE);
    SetNamedRoles(*right);
    right->CopyFrom(6, 2, *source, 7, 3, 0, 0, false);
    EXPECT_EQ(PixelMap(*right), (Map{"012AAAEE", "AAAAAAEE", "EEEEEEEE", "EEEEEEEE"}));
}

TEST(CanvasImagesTest, CopyFromCutsToTheClipAndMapsOnRequest)
{
    CanvasRef stamp = MakeCanvas(4, 1, 0);
    for (int x = 0; x < 4; ++x) Put(*stamp, x, 0, static_cast<uint8_t>(x + 1));
    CanvasRef canvas = MakeCanvas(7, 2, 0xE);
    SetNamedRoles(*canvas);
    canvas->CopyFrom(4, 1, *stamp, 0, 0, 1, 0, true);
    canvas->SetClip(ClipRect{0, 1, 3, 1});
    canvas->CopyFrom(4, 1, *stamp, 0, 0, 2, 1, false);
    EXPECT_EQ(PixelMap(*canvas), (Map{"EE0A4EE", "EE12EEE"}));
}

TEST(CanvasImagesTest, TiledCopyTakesEveryOtherRowAcrossTheWrap)
{
    CanvasRef source = MakeCanvas(4, 4, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) Put(*source, x, y, static_cast<uint8_t>(x + 4 * y));
    }
    CanvasRef canvas = MakeCanvas(6, 3, 0xE);
    canvas->CopyTiledFrom(1, 0, 4, 2, *source, 2, 1, 1);
    // Source rows 1 and 3, each turned by two columns.
    EXPECT_EQ(PixelMap(*canvas), (Map{"E6745E", "EEFCDE", "EEEEEE"}));

    CanvasRef phase = MakeCanvas(4, 3, 0xE);
    phase->CopyTiledFrom(0, 0, 4, 3, *source, 0, 3, 1);
    // Row 3, then row 1 (3 + 2 wraps to 1): the sampling keeps its phase across the wrap; the
    // height is cut to the two rows the source holds at this step.
    EXPECT_EQ(PixelMap(*phase), (Map{"CDEF", "4567", "EEEE"}));

    // The destination wraps too.
    CanvasRef ring = MakeCanvas(4, 2, 0xE);
    ring->CopyTiledFrom(3, 1, 2, 1, *source, 0, 0, 0);
    EXPECT_EQ(PixelMap(*ring), (Map{"EEEE", "1EE0"}));
}

TEST(CanvasImagesTest, ScrollMovesTheRectangleInsideTheCanvas)
{
    CanvasRef still = Numbered(10, 4);
    still->Scroll(0, 0, 9, 3, 0, 0);
    EXPECT_EQ(PixelMap(*still), PixelMap(*Numbered(10, 4)));

    CanvasRef right = Numbered(10, 4);
    right->Scroll(0, 0, 9, 3, 3, 0);
    EXPECT_EQ(PixelMap(*right), (Map{"0120123456", "3453456789", "6786789ABC", "9AB9ABCDEF"}));

    std::mt19937 random(99);
    for (int round = 0; round < 200; ++round) {
        int left = static_cast<int>(random() % 14) - 2;
        int top = static_cast<int>(random() % 8) - 2;
        int right2 = left + static_cast<int>(random() % 12);
        int bottom = top + static_cast<int>(random() % 7);
        int ox = static_cast<int>(random() % 11) - 5;
        int oy = static_cast<int>(random() % 7) - 3;
        CanvasRef canvas = Numbered(11, 5, round);
        Map before = PixelMap(*canvas);
        Map expected = before;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right2; ++x) {
                bool inside = x >= 0 && x < 11 && y >= 0 && y < 5;
                bool lands = x + ox >= 0 && x + ox < 11 && y + oy >= 0 && y + oy < 5;
                if (inside && lands) expected[y + oy][x + ox] = before[y][x];
            }
        }
        canvas->Scroll(left, top, right2, bottom, ox, oy);
        ASSERT_EQ(PixelMap(*canvas), expected)
            << left << "," << top << "-" << right2 << "," << bottom << " by " << ox << "," << oy;
    }
}

TEST(CanvasImagesTest, StretchRowsShrinksAndGrowsWholeRows)
{
    auto rows = [](int height) {
        CanvasRef canvas = MakeCanvas(3, height, 0);
        for (int y = 0; y < height; ++y) canvas->FillRectWithLevel(0, y, 2, y, static_cast<uint8_t>(y));
        canvas->SetColourCode(ColourRoleBackground, 16 + 0xF);
        return canvas;
    };
    auto column = [](const Canvas& canvas) {
        std::string levels;
        for (int y = 0; y < canvas.Height(); ++y) levels += "0123456789ABCDEF"[canvas.PixelAt(2, y)];
        return levels;
    };
    struct Case {
        int height, first, last, c, d;
        std::string expected;
    };
    const Case cases[] = {
        {8, 0, 7, 3, 3, "01234567"},
        {8, 0, 7, 2, 1, "0246FFFF"},
        {8, 1, 6, 3, 2, "01245FF7"},
        {6, 0, 3, 1, 2, "001145"},
        {9, 2, 7, 1, 3, "012223338"},
        {8, 0, 1000, 2, 1, "0246FFFF"},  // the last row is clamped to the canvas
        {4, 0, 1000, 1, 2, "0011"},
        {4, -6, 1, 1, 2, "0023"},
        {4, 0, 3, 0, 2, "0123"},
    };
    for (const Case& c : cases) {
        CanvasRef canvas = rows(c.height);
        canvas->StretchRows(c.first, c.last, c.c, c.d);
        EXPECT_EQ(column(*canvas), c.expected) << c.first << ".." << c.last << " by " << c.c << "/" << c.d;
    }
}
