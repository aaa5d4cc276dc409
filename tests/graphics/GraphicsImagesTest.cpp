// The resource server's images: the result codes, reserving, packing and rendering, sharing of
// equal images (and keeping the two kinds apart), and rendering again for a new colour scheme.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CanvasFixture.h"
#include "graphics/ColourScheme.h"
#include "graphics/GraphicsServer.h"

namespace {

// Every test works in this row, and some also use the next one. TearDown clears all rows, so the
// row numbers only need to be in range.
constexpr int Row = 5;

// Dereferences the row pointer straight away, so it is only used with rows the tests know to be in
// range.
ImageRow& RowAt(int row) { return *GraphicsResourceServer::Instance().ImageRowAt(row); }
const ImageEntry& EntryAt(int row, int column) { return RowAt(row).Entry(column); }

// Copies width × height values in order into the bitmap's bytes, so values must hold at least that
// many entries. The int16_t narrowing is harmless for the sizes used here, up to 300.
BitmapRef MakeBitmap(int width, int height, const std::vector<uint8_t>& values)
{
    BitmapRef bitmap = new Bitmap(Point(static_cast<int16_t>(width), static_cast<int16_t>(height)));
    for (int i = 0; i < width * height; ++i) bitmap->Bytes()[i] = values[i];
    return bitmap;
}

// Copies the packed buffer's TotalBytes bytes into a vector, so tests compare pixels by value and
// not by buffer.
std::vector<uint8_t> Bytes(const PixelBuffer& packed)
{
    return std::vector<uint8_t>(packed.Bytes(), packed.Bytes() + packed.TotalBytes());
}

// A 10 x 10 bitmap of grey codes 16..31, different for each seed.
BitmapRef Greys(int seed)
{
    std::vector<uint8_t> values(100);
    // The step of 7 has no common factor with 16, so every run of 16 pixels holds each grey code
    // once. For seed 0: pixel 0 is 16, pixel 1 is 23, pixel 2 is 30, pixel 3 is 21. Seeds that
    // differ by 1 to 15 give different codes at every pixel.
    for (int i = 0; i < 100; ++i) values[i] = static_cast<uint8_t>(16 + (i * 7 + seed) % 16);
    return MakeBitmap(10, 10, values);
}

// Colour numbers 7 and 8 render to levels 0 and 15 in the Normal scheme (and the other way round
// at night), and the codes 0 and 15 pack to the same byte 0x0F with the same byte sum: a source
// image and a colour-code image that look equal to a comparison of packed pixels.
BitmapRef SourceBlackWhite() { return MakeBitmap(2, 1, {7, 8}); }
BitmapRef CodesBlackWhite() { return MakeBitmap(2, 1, {0, 15}); }

// Each test starts from empty rows and the Normal scheme, and leaves them so.
class GraphicsImages : public testing::Test {
protected:
    // SetUp only checks the scheme and leaves it alone. A test that leaves another scheme selected
    // therefore fails the next test's setup. TearDown restores Normal and empties every row, so
    // later tests cannot share an image stored by an earlier one.
    void SetUp() override { ASSERT_EQ(SelectedColourScheme(), ColourSchemeNormal); }
    void TearDown() override
    {
        GraphicsSelectScheme(ColourSchemeNormal);
        for (int row = 0; row < ImageRowCount; ++row) GraphicsClearImageRow(row);
    }
};

}  // namespace

TEST_F(GraphicsImages, ResultCodes)
{
    // The layout the lookups below rely on: column 0 stays empty, column 1 holds a colour-code
    // image and column 2 holds a source image. Eight aliases are reserved.
    ASSERT_EQ(GraphicsReserveImages(Row, 3, 8), GraphicsDone);
    BitmapRef codes = Greys(0);
    BitmapRef source = SourceBlackWhite();
    Bitmap empty;
    ASSERT_EQ(GraphicsStoreImage(Row, 1, *codes, Point(2, 3)), GraphicsDone);
    ASSERT_EQ(GraphicsStoreSourceImage(Row, 2, *source, Point(1, 0)), GraphicsDone);

    struct Case {
        const char* name;
        std::function<int()> call;
        int result;
    };
    // The lambdas capture any by reference, so it must outlive the cases array.
    BitmapRef any = Greys(3);
    // With 8 aliases reserved, 9999 and 10008 fall outside the accepted ids and 10000 is accepted;
    // a bad column or row is checked only once the id passes. Column 3 is bad because only columns
    // 0 to 2 exist. The empty-bitmap stores still report GraphicsDone but leave column 0 empty.
    const Case cases[] = {
        {"alias 9999", [] { return GraphicsSetImageAlias(Row, 1, 9999); }, GraphicsAliasBadId},
        {"alias past the count", [] { return GraphicsSetImageAlias(Row, 1, 10008); }, GraphicsAliasBadId},
        {"alias, bad column", [] { return GraphicsSetImageAlias(Row, 3, 10000); }, GraphicsAliasBadColumn},
        {"alias, negative column", [] { return GraphicsSetImageAlias(Row, -1, 10000); }, GraphicsAliasBadColumn},
        {"alias, bad row", [] { return GraphicsSetImageAlias(ImageRowCount, 0, 10000); }, GraphicsAliasBadRow},
        {"alias, negative row", [] { return GraphicsSetImageAlias(-1, 0, 10000); }, GraphicsAliasBadRow},
        {"reserve, bad row", [] { return GraphicsReserveImages(ImageRowCount, 1, 1); }, GraphicsRefused},
        {"reserve, negative row", [] { return GraphicsReserveImages(-1, 1, 1); }, GraphicsRefused},
        {"reserve past a short count", [] { return GraphicsReserveImages(Row, 40000, 0); }, GraphicsRefused},
        {"store, bad column", [&] { return GraphicsStoreImage(Row, 3, *any, Point()); }, GraphicsBadColumn},
        {"store, bad row", [&] { return GraphicsStoreImage(ImageRowCount, 0, *any, Point()); }, GraphicsBadRow},
        {"store source, bad column", [&] { return GraphicsStoreSourceImage(Row, -1, *any, Point()); },
         GraphicsBadColumn},
        {"store source, bad row", [&] { return GraphicsStoreSourceImage(-1, 0, *any, Point()); }, GraphicsBadRow},
        {"store an empty bitmap", [] { return GraphicsStoreImage(Row, 0, Bitmap(), Point()); }, GraphicsDone},
        {"store an empty source", [] { return GraphicsStoreSourceImage(Row, 0, Bitmap(), Point()); }, GraphicsDone},
    };
    // Each case's name goes into its failure message, so a failing call can be told apart in the
    // loop.
    for (const Case& c : cases) EXPECT_EQ(c.call(), c.result) << c.name;
    EXPECT_FALSE(EntryAt(Row, 0).packed) << "an empty bitmap is ignored";
    // The refused 40000-entry reserve leaves the earlier count of 3 unchanged.
    EXPECT_EQ(RowAt(Row).entryCount, 3) << "a refused reserve changes nothing";

    struct Lookup {
        const char* name;
        int row;
        int column;
        int sizeResult;
        Point size;
        int sourceResult;
    };
    const Lookup lookups[] = {
        {"an empty entry", Row, 0, GraphicsNoImage, Point(), GraphicsNoImage},
        {"a colour-code image", Row, 1, GraphicsDone, Point(10, 10), GraphicsNoImage},
        {"a source image", Row, 2, GraphicsDone, Point(2, 1), GraphicsDone},
        {"past the entries", Row, 3, GraphicsNoImage, Point(), GraphicsNoImage},
        {"a negative column", Row, -1, GraphicsNoImage, Point(), GraphicsNoImage},
        {"a bad row", ImageRowCount, 0, GraphicsBadRow, Point(), GraphicsBadRow},
        {"a negative row", -1, 0, GraphicsBadRow, Point(), GraphicsBadRow},
    };
    // size and out start as non-empty values, so each failing lookup must actively reset them. An
    // empty or out-of-range column gives GraphicsNoImage, while only a bad row gives
    // GraphicsBadRow.
    for (const Lookup& c : lookups) {
        Point size(9, 9);
        EXPECT_EQ(GraphicsGetImageSize(c.row, c.column, size), c.sizeResult) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
        BitmapRef out = Greys(1);
        EXPECT_EQ(GraphicsGetSourceImage(c.row, c.column, out), c.sourceResult) << c.name;
        if (c.sourceResult == GraphicsDone) {
            ASSERT_TRUE(out) << c.name;
            // Comparing Bytes() pointers proves the returned bitmap uses the stored memory, not a
            // copy of it.
            EXPECT_EQ(out->Bytes(), source->Bytes()) << "the source shares the stored bitmap's bytes";
            EXPECT_EQ(out->GetSize(), Point(2, 1));
        } else {
            EXPECT_FALSE(out) << c.name;
        }
    }
}

TEST_F(GraphicsImages, ReserveGrowsAndNeverShrinks)
{
    ImageRow& row = RowAt(Row);
    ASSERT_EQ(GraphicsReserveImages(Row, 3, 8), GraphicsDone);
    EXPECT_EQ(row.entryCount, 3);
    EXPECT_EQ(row.aliasCount, 8);
    for (int c = 0; c < 3; ++c) {
        EXPECT_FALSE(row.Entry(c).packed) << c;
        EXPECT_FALSE(row.Entry(c).source) << c;
    }
    // ColumnOf answers -1 for any alias id that no SetImageAlias call has pointed at a column.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(row.ColumnOf(IconAliasBase + k), -1) << "alias " << k << " names nothing yet";

    BitmapRef image = Greys(0);
    ASSERT_EQ(GraphicsStoreImage(Row, 1, *image, Point(4, 5)), GraphicsDone);
    ASSERT_EQ(GraphicsSetImageAlias(Row, 1, IconAliasBase + 7), GraphicsDone);
    // The addresses are taken so the smaller reserve below can be shown not to reallocate. After
    // the growing reserve they may move, so only the packed pointer is compared there.
    const ImageEntry* entries = row.entries.Get();
    const int32_t* aliases = row.aliases.Get();
    const PixelBuffer* packed = row.Entry(1).packed.Get();

    // A reserve smaller than the current one in both counts still reports GraphicsDone, but
    // changes neither count nor array.
    EXPECT_EQ(GraphicsReserveImages(Row, 2, 4), GraphicsDone);
    EXPECT_EQ(row.entryCount, 3);
    EXPECT_EQ(row.aliasCount, 8);
    EXPECT_EQ(row.entries.Get(), entries);
    EXPECT_EQ(row.aliases.Get(), aliases);

    // Growing copies the old entries and aliases across: entry 1 keeps its packed buffer and hot
    // spot, and alias 7 still names column 1. The new entry 5 and alias 9 start empty.
    ASSERT_EQ(GraphicsReserveImages(Row, 6, 10), GraphicsDone);
    EXPECT_EQ(row.entryCount, 6);
    EXPECT_EQ(row.aliasCount, 10);
    EXPECT_EQ(row.Entry(1).packed.Get(), packed) << "the old entries are kept";
    EXPECT_EQ(row.Entry(1).hotSpot, Point(4, 5));
    EXPECT_EQ(row.ColumnOf(IconAliasBase + 7), 1) << "the old aliases are kept";
    EXPECT_EQ(row.ColumnOf(IconAliasBase + 9), -1);
    EXPECT_FALSE(row.Entry(5).packed);
}

TEST_F(GraphicsImages, StoringPacksThroughTheLevelMapAndRendersSourcesThroughTheScheme)
{
    // Two entries are reserved with no aliases, since this test never names an image by alias.
    ASSERT_EQ(GraphicsReserveImages(Row, 2, 0), GraphicsDone);
    // Codes 0, 7, 15 / 8, 255, 17 are levels 0, 11, 15 / 4, 1, 1; the odd last pixel is high.
    BitmapRef codes = MakeBitmap(3, 2, {0, 7, 15, 8, 255, 17});
    ASSERT_EQ(GraphicsStoreImage(Row, 0, *codes, Point(1, 1)), GraphicsDone);
    const ImageEntry& packed = EntryAt(Row, 0);
    ASSERT_TRUE(packed.packed);
    // Each row starts on a fresh byte. The 3-pixel rows take 2 bytes each, giving 4 bytes for 6
    // pixels rather than 3.
    EXPECT_EQ(Bytes(*packed.packed), (std::vector<uint8_t>{0x0B, 0xF0, 0x41, 0x10}));
    EXPECT_FALSE(packed.source);
    EXPECT_EQ(packed.hotSpot, Point(1, 1));
    // 0x0B + 0xF0 + 0x41 + 0x10 = 11 + 240 + 65 + 16 = 332.
    EXPECT_EQ(packed.byteSum, 0x0B + 0xF0 + 0x41 + 0x10) << "the sum of the packed bytes";

    // Colours 1, 2, 99 are codes 15, 0 and (past the scheme) 0 in the Normal scheme.
    BitmapRef colours = MakeBitmap(3, 1, {1, 2, 99});
    // One 3-pixel row packs to 2 bytes. Codes 15 and 0 go to levels 15 and 0, giving 0xF0, and the
    // padded last pixel gives 0x00.
    ASSERT_EQ(GraphicsStoreSourceImage(Row, 1, *colours, Point(0, 0)), GraphicsDone);
    const ImageEntry& source = EntryAt(Row, 1);
    ASSERT_TRUE(source.packed);
    EXPECT_EQ(Bytes(*source.packed), (std::vector<uint8_t>{0xF0, 0x00}));
    ASSERT_TRUE(source.source);
    // For a source image the sum is over the colour numbers (1 + 2 + 99 = 102), not over the
    // packed bytes.
    EXPECT_EQ(source.byteSum, 1 + 2 + 99) << "the sum of the source bytes";

    // The sum is 16 bits wide.
    BitmapRef bright = MakeBitmap(300, 1, std::vector<uint8_t>(300, 255));
    // This store replaces column 1's earlier source image. 300 × 255 = 76500, and 76500 & 0xFFFF =
    // 10964, which is where a 16-bit sum wraps.
    ASSERT_EQ(GraphicsStoreSourceImage(Row, 1, *bright, Point(0, 0)), GraphicsDone);
    EXPECT_EQ(static_cast<uint16_t>(EntryAt(Row, 1).byteSum), (300 * 255) & 0xFFFF);
}

TEST_F(GraphicsImages, EqualImagesShareOneCopy)
{
    // Two rows are reserved so the sharing shown below is seen to cross row boundaries.
    ASSERT_EQ(GraphicsReserveImages(Row, 4, 0), GraphicsDone);
    ASSERT_EQ(GraphicsReserveImages(Row + 1, 4, 0), GraphicsDone);

    // The same 10 x 10 image in two columns of different rows, from two bitmaps.
    BitmapRef first = Greys(0);
    // The second bitmap is a separate object with equal contents, so any sharing comes from
    // comparing contents, not from bitmap identity.
    BitmapRef second = Greys(0);
    ASSERT_EQ(GraphicsStoreImage(Row, 0, *first, Point(1, 2)), GraphicsDone);
    ASSERT_EQ(GraphicsStoreImage(Row + 1, 3, *second, Point(5, 5)), GraphicsDone);
    ASSERT_TRUE(EntryAt(Row, 0).packed);
    EXPECT_EQ(EntryAt(Row, 0).packed.Get(), EntryAt(Row + 1, 3).packed.Get());
    EXPECT_EQ(EntryAt(Row, 0).hotSpot, Point(5, 5)) << "the copy takes the newer entry's hot spot";
    // A different image does not share.
    ASSERT_EQ(GraphicsStoreImage(Row, 1, *Greys(1), Point()), GraphicsDone);
    EXPECT_NE(EntryAt(Row, 1).packed.Get(), EntryAt(Row, 0).packed.Get());

    // A source image equal to an earlier one: both draw, from one image and one source.
    ASSERT_EQ(GraphicsStoreSourceImage(Row, 2, *SourceBlackWhite(), Point()), GraphicsDone);
    ASSERT_EQ(GraphicsStoreSourceImage(Row + 1, 0, *SourceBlackWhite(), Point()), GraphicsDone);
    ASSERT_TRUE(EntryAt(Row, 2).packed) << "the earlier entry was given no image to draw";
    // Both the source bitmap and the rendered image are shared between the two equal source
    // entries.
    EXPECT_EQ(EntryAt(Row, 2).source.Get(), EntryAt(Row + 1, 0).source.Get());
    EXPECT_EQ(EntryAt(Row, 2).packed.Get(), EntryAt(Row + 1, 0).packed.Get());
    CanvasRef canvas = MakeCanvas(2, 1, 7);
    canvas->SetIconSet(&RowAt(Row));
    // This draws column 2 of the row. Colours 7 and 8 render to levels 0 and F in the Normal
    // scheme, giving "0F".
    canvas->DrawIcon(0, 0, 2, false, false);
    EXPECT_EQ(PixelMap(*canvas), std::vector<std::string>{"0F"}) << "the earlier entry still draws";

    // A colour-code image with the same packed pixels and byte sum as the source image.
    ASSERT_EQ(GraphicsStoreImage(Row, 3, *CodesBlackWhite(), Point()), GraphicsDone);
    ASSERT_TRUE(EntryAt(Row, 3).packed);
    // These two ASSERTs make sure the packed bytes and the sums really match: the source sums 7 +
    // 8 = 15 and the colour-code image's packed byte 0x0F is also 15. Only the image kind can then
    // keep the entries apart.
    ASSERT_EQ(Bytes(*EntryAt(Row, 3).packed), Bytes(*EntryAt(Row, 2).packed));
    ASSERT_EQ(EntryAt(Row, 3).byteSum, EntryAt(Row, 2).byteSum);
    EXPECT_FALSE(EntryAt(Row, 3).source) << "a colour-code image takes no source";
    EXPECT_NE(EntryAt(Row, 3).packed.Get(), EntryAt(Row, 2).packed.Get());
    // And the other way round: the source image stored after the colour-code one.
    ASSERT_EQ(GraphicsStoreSourceImage(Row + 1, 1, *SourceBlackWhite(), Point()), GraphicsDone);
    EXPECT_FALSE(EntryAt(Row, 3).source);
    EXPECT_NE(EntryAt(Row, 3).packed.Get(), EntryAt(Row + 1, 1).packed.Get());
}

TEST_F(GraphicsImages, ANewSchemeRendersTheSourceImagesOnly)
{
    ASSERT_EQ(GraphicsReserveImages(Row, 3, 0), GraphicsDone);
    ASSERT_EQ(GraphicsReserveImages(Row + 1, 1, 0), GraphicsDone);
    // Two equal source entries share one image. Column 1 is a colour-code image whose bytes equal
    // the source's Normal rendering, and column 2 is a plain grey image.
    ASSERT_EQ(GraphicsStoreSourceImage(Row, 0, *SourceBlackWhite(), Point()), GraphicsDone);
    ASSERT_EQ(GraphicsStoreSourceImage(Row + 1, 0, *SourceBlackWhite(), Point()), GraphicsDone);
    ASSERT_EQ(GraphicsStoreImage(Row, 1, *CodesBlackWhite(), Point()), GraphicsDone);
    ASSERT_EQ(GraphicsStoreImage(Row, 2, *Greys(2), Point()), GraphicsDone);
    // The address and bytes are recorded up front to show that the scheme changes below never
    // touch colour-code images.
    const PixelBuffer* codes = EntryAt(Row, 1).packed.Get();
    const std::vector<uint8_t> greys = Bytes(*EntryAt(Row, 2).packed);

    struct Step {
        int scheme;
        int selected;
        bool rendered;
        uint8_t sourceByte;
    };
    // The steps run in order, and each starts from the state the last one left. Selecting Night
    // re-renders the source (colours 7 and 8 become 0xF0). Selecting Night again, or an
    // out-of-range 4 or -1, leaves the selection and the image as they are. Returning to Normal
    // renders 0x0F again.
    const Step steps[] = {
        {ColourSchemeNightViewing, ColourSchemeNightViewing, true, 0xF0},
        {ColourSchemeNightViewing, ColourSchemeNightViewing, false, 0xF0},
        {4, ColourSchemeNightViewing, false, 0xF0},
        {-1, ColourSchemeNightViewing, false, 0xF0},
        {ColourSchemeNormal, ColourSchemeNormal, true, 0x0F},
    };
    for (const Step& s : steps) {
        const PixelBuffer* before = EntryAt(Row, 0).packed.Get();
        GraphicsSelectScheme(s.scheme);
        EXPECT_EQ(SelectedColourScheme(), s.selected) << s.scheme;
        const ImageEntry& source = EntryAt(Row, 0);
        // A re-render is detected by the shared packed buffer being replaced, so an unchanged
        // address means no render took place.
        EXPECT_EQ(source.packed.Get() != before, s.rendered) << s.scheme;
        EXPECT_EQ(Bytes(*source.packed), std::vector<uint8_t>{s.sourceByte}) << s.scheme;
        EXPECT_EQ(EntryAt(Row + 1, 0).packed.Get(), source.packed.Get()) << s.scheme << ": still one shared image";
        EXPECT_EQ(EntryAt(Row, 1).packed.Get(), codes) << s.scheme << ": colour-code images keep their pixels";
        EXPECT_EQ(Bytes(*EntryAt(Row, 1).packed), std::vector<uint8_t>{0x0F}) << s.scheme;
        EXPECT_EQ(Bytes(*EntryAt(Row, 2).packed), greys) << s.scheme;
    }
}
