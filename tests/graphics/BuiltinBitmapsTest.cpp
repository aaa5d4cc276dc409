// The built-in images checked as pictures: what each renders to in every colour scheme, the
// mirror and flip pairs, the framed and solid pairs, the arrow triangles, the storage table, and
// that the static blocks survive a counted holder of them.
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/BuiltinBitmaps.h"
#include "graphics/ColourScheme.h"
#include "runtime/ArenaHeap.h"

namespace {

const BuiltinBitmap& Image(int column)
{
    for (const BuiltinBitmap& image : BuiltinBitmaps) {
        if (image.column == column) return image;
    }
    ADD_FAILURE() << "no built-in image at column " << column;
    return BuiltinBitmaps[0];
}

uint8_t Value(const Bitmap& bitmap, int x, int y) { return bitmap.Bytes()[y * bitmap.Width() + x]; }

// The level a pixel value becomes in a scheme, the way the graphics server renders the kind.
uint8_t Level(BuiltinBitmapKind kind, uint8_t value, int scheme)
{
    if (kind == BuiltinBitmapKind::ColourCodes) return LevelMap[value];
    return LevelMap[value < ColourNumberCount ? ColourSchemeTable[scheme][value] : 0];
}

// Pixels as rows of values, for readable failure messages.
std::vector<std::vector<int>> Rows(const Bitmap& bitmap)
{
    std::vector<std::vector<int>> rows(bitmap.Height(), std::vector<int>(bitmap.Width()));
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) rows[y][x] = Value(bitmap, x, y);
    }
    return rows;
}

}  // namespace

TEST(BuiltinBitmapsTest, TableGivesColumnKindSizeAndHotSpotOfEveryImage)
{
    using enum BuiltinBitmapKind;
    struct Expected {
        int column;
        BuiltinBitmapKind kind;
        int width;
        int height;
    };
    const Expected expected[BuiltinBitmapCount] = {
        {0, SourceImage, 2, 2},   {1, SourceImage, 4, 4},   {14, SourceImage, 9, 5},
        {15, SourceImage, 9, 5},  {16, SourceImage, 5, 9},  {17, SourceImage, 5, 9},
        {18, SourceImage, 5, 9},  {19, SourceImage, 5, 9},  {188, SourceImage, 7, 3},
        {189, ColourCodes, 8, 8}, {190, ColourCodes, 8, 8}, {195, ColourCodes, 8, 8},
        {196, ColourCodes, 8, 8}, {201, ColourCodes, 8, 8}, {202, ColourCodes, 8, 8},
    };
    for (int i = 0; i < BuiltinBitmapCount; ++i) {
        const BuiltinBitmap& image = BuiltinBitmaps[i];
        SCOPED_TRACE(testing::Message() << "entry " << i << ", column " << image.column);
        EXPECT_EQ(image.column, expected[i].column);
        EXPECT_EQ(image.kind, expected[i].kind);
        EXPECT_EQ(image.bitmap.GetSize(), Point(expected[i].width, expected[i].height));
        ASSERT_TRUE(image.bitmap.HasPixels());
        Point hotSpot = image.kind == SourceImage ? Point(expected[i].width / 2, expected[i].height / 2) : Point(4, 4);
        EXPECT_EQ(image.hotSpot, hotSpot);
    }
}

// Source images hold colour numbers and colour-code images only black, light grey, white and
// transparent; in every scheme a pixel renders transparent exactly when it holds the background
// value (colour number 0, colour code 255).
TEST(BuiltinBitmapsTest, OnlyTheBackgroundRendersTransparentInEveryScheme)
{
    for (int scheme = 0; scheme < ColourSchemeCount; ++scheme) {
        EXPECT_EQ(LevelMap[ColourSchemeTable[scheme][0]], LevelTransparent) << "scheme " << scheme;
    }
    EXPECT_EQ(LevelMap[255], LevelTransparent);

    for (const BuiltinBitmap& image : BuiltinBitmaps) {
        SCOPED_TRACE(testing::Message() << "column " << image.column);
        bool source = image.kind == BuiltinBitmapKind::SourceImage;
        uint8_t background = source ? 0 : 255;
        for (int y = 0; y < image.bitmap.Height(); ++y) {
            for (int x = 0; x < image.bitmap.Width(); ++x) {
                uint8_t v = Value(image.bitmap, x, y);
                if (source) {
                    EXPECT_LT(v, ColourNumberCount) << "(" << x << ", " << y << ")";
                } else {
                    EXPECT_TRUE(v == 0 || v == 7 || v == 15 || v == 255) << "(" << x << ", " << y << ") holds " << int(v);
                }
                for (int scheme = 0; scheme < ColourSchemeCount; ++scheme) {
                    EXPECT_EQ(Level(image.kind, v, scheme) == LevelTransparent, v == background)
                        << "(" << x << ", " << y << ") value " << int(v) << " in scheme " << scheme;
                }
            }
        }
    }
}

TEST(BuiltinBitmapsTest, LeftImagesMirrorTheRightOnesAndDownFlipsUp)
{
    struct Pair {
        int from;
        int to;
        bool mirror;  // else turned upside down
    };
    const Pair pairs[] = {
        {IconArrowRight, IconArrowLeft, true},
        {IconPointerRightFramed, IconPointerLeftFramed, true},
        {IconPointerRightSolid, IconPointerLeftSolid, true},
        {IconArrowUp, IconArrowDown, false},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(testing::Message() << "column " << pair.from << " to column " << pair.to);
        const Bitmap& from = Image(pair.from).bitmap;
        const Bitmap& to = Image(pair.to).bitmap;
        ASSERT_EQ(from.GetSize(), to.GetSize());
        std::vector<std::vector<int>> expected = Rows(from);
        for (int y = 0; y < from.Height(); ++y) {
            for (int x = 0; x < from.Width(); ++x) {
                int sx = pair.mirror ? from.Width() - 1 - x : x;
                int sy = pair.mirror ? y : from.Height() - 1 - y;
                expected[y][x] = Value(from, sx, sy);
            }
        }
        EXPECT_EQ(Rows(to), expected);
    }
}

// A solid form is its framed form with the inner values turned black: the outline, the
// transparent corners and the black pixels stay where they are.
TEST(BuiltinBitmapsTest, SolidFormsDifferFromFramedOnlyInTheFilledValues)
{
    struct Pair {
        int framed;
        int solid;
        std::vector<uint8_t> filled;
    };
    const Pair pairs[] = {
        {IconRoundButtonFramed, IconRoundButtonSolid, {7, 15}},
        {IconPointerRightFramed, IconPointerRightSolid, {15}},
        {IconPointerLeftFramed, IconPointerLeftSolid, {15}},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(testing::Message() << "column " << pair.framed << " and column " << pair.solid);
        const Bitmap& framed = Image(pair.framed).bitmap;
        const Bitmap& solid = Image(pair.solid).bitmap;
        ASSERT_EQ(framed.GetSize(), solid.GetSize());
        int filledCount = 0;
        std::vector<std::vector<int>> expected = Rows(framed);
        for (std::vector<int>& row : expected) {
            for (int& v : row) {
                for (uint8_t f : pair.filled) {
                    if (v == f) {
                        v = 0;
                        ++filledCount;
                    }
                }
            }
        }
        EXPECT_GT(filledCount, 0);
        EXPECT_EQ(Rows(solid), expected);
    }
}

// Each arrow is the triangle whose apex is a single pixel and which widens by one pixel on each
// side per step towards the base, the base filling the opposite edge; the rest is colour 0.
TEST(BuiltinBitmapsTest, ArrowsAreTrianglesWithTheirApexWhereTheyPoint)
{
    struct Arrow {
        int column;
        uint8_t colour;
        int apexX, apexY;
        int towardsBaseX, towardsBaseY;
    };
    const Arrow arrows[] = {
        {IconArrowUp, 7, 4, 0, 0, 1},
        {IconArrowDown, 7, 4, 4, 0, -1},
        {IconArrowRight, 7, 4, 4, -1, 0},
        {IconArrowLeft, 7, 0, 4, 1, 0},
        {IconArrowRightColour9, 9, 4, 4, -1, 0},
        {IconArrowRightColour13, 13, 4, 4, -1, 0},
    };
    for (const Arrow& arrow : arrows) {
        SCOPED_TRACE(testing::Message() << "column " << arrow.column);
        const Bitmap& bitmap = Image(arrow.column).bitmap;
        int baseWidth = 0;
        for (int y = 0; y < bitmap.Height(); ++y) {
            for (int x = 0; x < bitmap.Width(); ++x) {
                int along = (x - arrow.apexX) * arrow.towardsBaseX + (y - arrow.apexY) * arrow.towardsBaseY;
                int across = std::abs((x - arrow.apexX) * arrow.towardsBaseY + (y - arrow.apexY) * arrow.towardsBaseX);
                bool inside = along >= 0 && across <= along;
                if (inside && along == 4) ++baseWidth;
                EXPECT_EQ(Value(bitmap, x, y), inside ? arrow.colour : 0) << "(" << x << ", " << y << ")";
            }
        }
        EXPECT_EQ(baseWidth, 9);
    }
}

// The images share their static blocks: a counted holder of a Bitmap over one, as the graphics
// server keeps for a source image, never frees or changes the block.
TEST(BuiltinBitmapsTest, BlocksLiveOutsideTheArenaAndOutliveTheirHolders)
{
    for (const BuiltinBitmap& image : BuiltinBitmaps) {
        SCOPED_TRACE(testing::Message() << "column " << image.column);
        std::vector<std::vector<int>> before = Rows(image.bitmap);
        int heapBefore = HeapBytesInUse();
        {
            BitmapRef shared = new Bitmap(image.bitmap.GetSize(), image.bitmap.Bytes());
            ASSERT_TRUE(shared);
            EXPECT_TRUE(InArena(shared.Get()));
            EXPECT_FALSE(InArena(image.bitmap.Bytes()));
            EXPECT_EQ(shared->Bytes(), image.bitmap.Bytes());
            BitmapRef second = shared;
        }
        EXPECT_EQ(HeapBytesInUse(), heapBefore);
        EXPECT_EQ(Rows(image.bitmap), before);
    }
}
