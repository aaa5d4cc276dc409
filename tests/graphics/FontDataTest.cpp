// The generated glyph data of every font against the font table: metrics, the characters each
// page covers, the glyph boxes with their ring and padding, the reference glyph's height and
// place, the shared digit advance, the space, and the line's last row.
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Font.h"

namespace {

enum class Coverage { Latin, Basic, BasicNoGrave, Digits, SignedDigits, Printable87, Printable84, AlphaNumeric };

// One row of the table the tests check each font against; the two glyph counts restate the sizes
// of the ExpectedCodes sets, and the coverage test compares them, so an edit to one without the
// other fails.
struct FontCase {
    int number;
    int lineHeight;
    int lineGap;
    int spacing;
    int descent;
    int ascent;
    int margin;
    Coverage coverage;
    int page0Glyphs;
    int page1Glyphs;
};

// Twenty-four fonts; the digit fonts have descent 0 and ascent equal to the line height, so their
// reference glyph fills the whole line. The numbers missing here (0, 1, 6, 7, 14, 15, 25) are the
// slots the table test expects to be empty.
const FontCase Fonts[] = {
    {2, 11, 1, 1, 2, 7, 2, Coverage::Latin, 157, 66},
    {3, 13, 1, 1, 3, 8, 2, Coverage::Latin, 157, 66},
    {4, 16, 2, 2, 3, 10, 2, Coverage::Latin, 157, 66},
    {5, 18, 2, 2, 3, 12, 2, Coverage::Latin, 157, 66},
    {8, 12, 1, 1, 3, 7, 2, Coverage::Latin, 157, 66},
    {9, 13, 1, 1, 3, 8, 2, Coverage::Latin, 157, 66},
    {10, 16, 2, 1, 3, 10, 2, Coverage::Latin, 157, 66},
    {11, 18, 2, 2, 3, 12, 2, Coverage::Latin, 157, 66},
    {12, 23, 2, 2, 4, 15, 2, Coverage::Latin, 157, 66},
    {13, 23, 2, 2, 4, 15, 2, Coverage::Latin, 157, 66},
    {16, 13, 1, 1, 3, 8, 2, Coverage::Basic, 94, 59},
    {17, 16, 2, 1, 3, 10, 2, Coverage::Basic, 94, 59},
    {18, 18, 2, 2, 3, 12, 2, Coverage::BasicNoGrave, 93, 59},
    {19, 23, 2, 2, 4, 15, 2, Coverage::BasicNoGrave, 93, 59},
    {20, 22, 2, 2, 0, 22, 2, Coverage::Digits, 12, 0},
    {21, 29, 2, 3, 0, 29, 2, Coverage::Digits, 12, 0},
    {22, 35, 5, 2, 0, 35, 2, Coverage::SignedDigits, 14, 0},
    {23, 47, 5, 2, 0, 47, 2, Coverage::SignedDigits, 14, 0},
    {24, 70, 5, 3, 0, 70, 2, Coverage::SignedDigits, 14, 0},
    {26, 23, 2, 2, 4, 15, 2, Coverage::BasicNoGrave, 93, 59},
    {27, 5, 1, 1, 0, 5, 0, Coverage::Digits, 12, 0},
    {28, 5, 1, 1, 0, 5, 2, Coverage::Printable84, 84, 0},
    {29, 5, 1, 1, 0, 5, 2, Coverage::Printable87, 87, 0},
    {30, 12, 1, 1, 3, 7, 2, Coverage::AlphaNumeric, 65, 0},
};

using Codes = std::set<int>;

// Both ends are included, so Span(0x20, 0x7E) holds 95 codes; first greater than last gives an
// empty set.
Codes Span(int first, int last)
{
    Codes codes;
    for (int c = first; c <= last; ++c) codes.insert(c);
    return codes;
}

// Takes the set by value so the caller's set stays unchanged; codes not in it are ignored.
Codes Without(Codes codes, const Codes& left)
{
    for (int c : left) codes.erase(c);
    return codes;
}

// A union; codes already present collapse, as the result is a std::set.
Codes With(Codes codes, const Codes& more)
{
    codes.insert(more.begin(), more.end());
    return codes;
}

// Sizes it yields, as restated in Fonts: Latin gives 95 + 4 + 58 = 157 on page 0 and 64 + 2 = 66
// on page 1; Basic drops '~' (94) and seven Cyrillic codes (59); AlphaNumeric gives 10 + 26 + 26 +
// 3 = 65. Only the Latin and Basic kinds cover page 1.
Codes ExpectedCodes(Coverage coverage, int page)
{
    const Codes printable = Span(0x20, 0x7E);
    const Codes cyrillic = With(Span(0xC0, 0xFF), {0xA8, 0xB8});
    // ё ъ э щ ф ц ю
    const Codes commonCyrillic = Without(cyrillic, {0xB8, 0xFA, 0xFD, 0xF9, 0xF4, 0xF6, 0xFE});
    const Codes digits = Span('0', '9');
    switch (coverage) {
    case Coverage::Latin:
        if (page == 1) return cyrillic;
        // ¡ ° ¿, the tick at 0x80, and the accented letters without × ÷ Ð Þ ð þ
        return With(With(printable, {0x80, 0xA1, 0xB0, 0xBF}),
                    Without(Span(0xC0, 0xFF), {0xD0, 0xD7, 0xDE, 0xF0, 0xF7, 0xFE}));
    case Coverage::Basic:
        return page == 1 ? commonCyrillic : Without(printable, {'~'});
    case Coverage::BasicNoGrave:
        return page == 1 ? commonCyrillic : Without(printable, {'`', '~'});
    case Coverage::Digits:
        return page == 1 ? Codes{} : With(digits, {'-', '.'});
    case Coverage::SignedDigits:
        return page == 1 ? Codes{} : With(digits, {'+', ',', '-', '.'});
    case Coverage::Printable87:
        return page == 1 ? Codes{} : Without(printable, {'\\', '^', '_', '`', '{', '|', '}', '~'});
    case Coverage::Printable84:
        return page == 1 ? Codes{} : Without(printable, {'\\', '^', '_', '`', '{', '|', '}', '~', '@', '[', ']'});
    case Coverage::AlphaNumeric:
        return page == 1 ? Codes{} : With(With(With(digits, Span('A', 'Z')), Span('a', 'z')), {' ', '-', '.'});
    }
    // Reached only for a value outside the enumerators; it then expects no glyphs at all.
    return {};
}

// Names the case in test output instead of dumping its bytes.
void PrintTo(const FontCase& font, std::ostream* out) { *out << "font " << font.number; }

// These fonts have no 'H', so the reference glyph test measures '0' instead.
bool IsDigitFont(Coverage coverage) { return coverage == Coverage::Digits || coverage == Coverage::SignedDigits; }

// The value at (x, y) of a glyph's box; 0 outside the box, where no body is.
int BoxValue(const Glyph& glyph, int margin, int x, int y)
{
    // Returning 0 outside the box lets the ring check look at neighbours past the edges without
    // bounds tests; the box is the body plus margin on every side.
    if (x < 0 || y < 0 || x >= glyph.advance + 2 * margin || y >= glyph.height + 2 * margin) return 0;
    // Two pixels per byte, high nibble first, rows rowNibbles / 2 bytes apart: with rowNibbles 8,
    // pixel (5, 1) is the low nibble of byte 1 * 4 + 2 = 6.
    uint8_t byte = glyph.pixels[y * (glyph.rowNibbles / 2) + x / 2];
    return (x & 1) != 0 ? byte & 0x0F : byte >> 4;
}

// The body's ink columns, in body coordinates: first and last (-1, -1 without ink).
std::pair<int, int> InkColumns(const Glyph& glyph, int margin)
{
    // Value 2 is body ink. Columns run left to right, so first is set once and last keeps moving
    // to the rightmost inked column.
    int first = -1;
    int last = -1;
    for (int x = 0; x < glyph.advance; ++x) {
        for (int y = 0; y < glyph.height; ++y) {
            if (BoxValue(glyph, margin, x + margin, y + margin) != 2) continue;
            if (first < 0) first = x;
            last = x;
        }
    }
    return {first, last};
}

// row is in body coordinates; true when any of its pixels is body ink.
bool RowHasInk(const Glyph& glyph, int margin, int row)
{
    for (int x = 0; x < glyph.advance; ++x) {
        if (BoxValue(glyph, margin, x + margin, row + margin) == 2) return true;
    }
    return false;
}

// The location text for SCOPED_TRACE and failure messages.
std::string Describe(int page, int code)
{
    return "page " + std::to_string(page) + " code " + std::to_string(code);
}

// Runs once for each row of Fonts; SetUp fetches the font and ends the test before its body if the
// font or either page's glyph array is null.
class FontDataTest : public testing::TestWithParam<FontCase> {
protected:
    void SetUp() override
    {
        font_ = FontByNumber(GetParam().number);
        ASSERT_NE(font_, nullptr);
        ASSERT_NE(font_->glyphs[0], nullptr);
        ASSERT_NE(font_->glyphs[1], nullptr);
    }

    // Index 0 means the code has no glyph, even though slot 0 of the array holds the page's empty
    // glyph; such codes give null here.
    const Glyph* GlyphOf(int page, int code) const
    {
        int index = font_->glyphIndex[page][code];
        return index == 0 ? nullptr : &font_->glyphs[page][index];
    }

    // Calls check(page, code, glyph) for every glyph of both pages.
    template <typename Check>
    void ForEachGlyph(Check check) const
    {
        // Visits every code 0 to 255 of each page and skips the uncovered ones.
        for (int page = 0; page < FontPageCount; ++page) {
            for (int code = 0; code < 256; ++code) {
                if (const Glyph* glyph = GlyphOf(page, code)) check(page, code, *glyph);
            }
        }
    }

    // Borrowed from the font table; set in SetUp before any test body runs.
    const Font* font_ = nullptr;
};

TEST_P(FontDataTest, HasTheMetricsOfTheTable)
{
    const FontCase& expected = GetParam();
    EXPECT_EQ(font_->lineHeight, expected.lineHeight);
    EXPECT_EQ(font_->lineGap, expected.lineGap);
    EXPECT_EQ(font_->spacing, expected.spacing);
    EXPECT_EQ(font_->descent, expected.descent);
    EXPECT_EQ(font_->ascent, expected.ascent);
    EXPECT_EQ(font_->margin, expected.margin);
}

TEST_P(FontDataTest, CoversExactlyItsCharactersWithEachPageOpeningOnTheEmptyGlyph)
{
    const FontCase& expected = GetParam();
    const int counts[FontPageCount] = {expected.page0Glyphs, expected.page1Glyphs};
    for (int page = 0; page < FontPageCount; ++page) {
        Codes covered;
        std::set<int> indices;
        for (int code = 0; code < 256; ++code) {
            int index = font_->glyphIndex[page][code];
            if (index == 0) continue;
            covered.insert(code);
            indices.insert(index);
        }
        Codes wanted = ExpectedCodes(expected.coverage, page);
        // Checks the table against ExpectedCodes before the font is compared with either.
        EXPECT_EQ(static_cast<int>(wanted.size()), counts[page]) << "the test's own table, page " << page;
        EXPECT_EQ(covered, wanted) << "page " << page;
        // Every glyph of the table is reached once, so no index points past the table's end.
        EXPECT_EQ(static_cast<int>(indices.size()), static_cast<int>(covered.size())) << "page " << page;
        // With as many distinct indices as covered codes, a smallest of 1 and a largest equal to
        // the count mean the indices are exactly 1..n: 12 digit glyphs use indices 1 to 12 with no
        // gap.
        if (!indices.empty()) {
            EXPECT_EQ(*indices.begin(), 1);
            EXPECT_EQ(*indices.rbegin(), static_cast<int>(indices.size()));
        }
        const Glyph& empty = font_->glyphs[page][0];
        // Its advance plus the font's spacing is 0, so this glyph takes no width once spacing is
        // added.
        EXPECT_EQ(empty.advance, -expected.spacing) << "page " << page;
        EXPECT_EQ(empty.height, 0) << "page " << page;
        EXPECT_EQ(empty.pixels, nullptr) << "page " << page;
    }
}

TEST_P(FontDataTest, GlyphBoxesHoldBodyRingAndPaddingOnly)
{
    const int margin = font_->margin;
    ForEachGlyph([&](int page, int code, const Glyph& glyph) {
        SCOPED_TRACE(Describe(page, code));
        // Glyphs without rows, such as the space, must carry no pixel buffer.
        if (glyph.height == 0) {
            EXPECT_EQ(glyph.pixels, nullptr);
            return;
        }
        ASSERT_NE(glyph.pixels, nullptr);
        ASSERT_GT(glyph.advance, 0);
        int width = glyph.advance + 2 * margin;
        int height = glyph.height + 2 * margin;
        // Rows are padded to an even number of nibbles: a 7-pixel box width gives rowNibbles 8,
        // and an 8-pixel width stays at 8.
        ASSERT_EQ(glyph.rowNibbles, (width + 1) / 2 * 2);
        for (int y = 0; y < height; ++y) {
            // An odd width leaves one spare low nibble at the end of each row, and it must hold 1,
            // the value of empty box pixels.
            if (width % 2 != 0) {
                uint8_t last = glyph.pixels[y * (glyph.rowNibbles / 2) + width / 2];
                EXPECT_EQ(last & 0x0F, 1) << "padding of row " << y;
            }
            for (int x = 0; x < width; ++x) {
                int value = BoxValue(glyph, margin, x, y);
                bool inside = x >= margin && y >= margin && x < margin + glyph.advance && y < margin + glyph.height;
                // Near the body means a body pixel within margin steps on both axes, leaving out
                // the four far corners: with margin 2 that is 25 - 4 = 21 cells.
                bool nearBody = false;
                for (int dy = -margin; dy <= margin; ++dy) {
                    for (int dx = -margin; dx <= margin; ++dx) {
                        bool corner = std::abs(dx) == margin && std::abs(dy) == margin;
                        if (!corner && BoxValue(glyph, margin, x + dx, y + dy) == 2) nearBody = true;
                    }
                }
                // Every box pixel, padding nibble aside, is 1, 2 or 3; a 0 would be a pixel with
                // no value.
                ASSERT_GE(value, 1) << x << "," << y;
                ASSERT_LE(value, 3) << x << "," << y;
                if (value == 2) {
                    EXPECT_TRUE(inside) << "body in the margin at " << x << "," << y;
                } else {
                    // A pixel off the body is 3 (the ring) exactly when the body is near, and 1
                    // otherwise.
                    EXPECT_EQ(value == 3, nearBody) << "ring at " << x << "," << y;
                }
            }
        }
    });
}

TEST_P(FontDataTest, BodiesAreTrimmedToTheirInk)
{
    const int margin = font_->margin;
    ForEachGlyph([&](int page, int code, const Glyph& glyph) {
        if (glyph.height == 0) return;
        SCOPED_TRACE(Describe(page, code));
        // Ink in the top and bottom body rows means the height is trimmed to the ink.
        EXPECT_TRUE(RowHasInk(glyph, margin, 0));
        EXPECT_TRUE(RowHasInk(glyph, margin, glyph.height - 1));
        // Digits are centred in the shared advance instead (see the digit test).
        if (page == 0 && code >= '0' && code <= '9') return;
        auto [first, last] = InkColumns(glyph, margin);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(last, glyph.advance - 1);
    });
}

TEST_P(FontDataTest, DigitsShareTheWidestDigitsAdvanceAndAreCentredInIt)
{
    const int margin = font_->margin;
    // The advance of '0' is the one every digit must share.
    const Glyph* zero = GlyphOf(0, '0');
    ASSERT_NE(zero, nullptr);
    int widest = 0;
    for (int code = '0'; code <= '9'; ++code) {
        SCOPED_TRACE(Describe(0, code));
        const Glyph* digit = GlyphOf(0, code);
        ASSERT_NE(digit, nullptr);
        EXPECT_EQ(digit->advance, zero->advance);
        auto [first, last] = InkColumns(*digit, margin);
        ASSERT_GE(first, 0);
        int ink = last - first + 1;
        widest = std::max(widest, ink);
        // Centring rounds to the left: advance 7 with 4 columns of ink gives first column (7 - 4)
        // / 2 = 1.
        EXPECT_EQ(first, (digit->advance - ink) / 2);
    }
    // The shared advance is exactly the widest digit's ink, so that digit has no empty column.
    EXPECT_EQ(widest, zero->advance);
}

TEST_P(FontDataTest, ReferenceGlyphFillsTheAscentAndSitsOnTheBaseLine)
{
    const Glyph* reference = GlyphOf(0, IsDigitFont(GetParam().coverage) ? '0' : 'H');
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->height, font_->ascent);
    // offset counts rows from the top of the line, so the glyph's bottom must land on lineHeight -
    // descent: font 2 has 11 - 2 = 9, and with height 7 its offset is 2.
    EXPECT_EQ(reference->offset + reference->height, font_->lineHeight - font_->descent);
}

TEST_P(FontDataTest, NoBodyReachesBelowTheLinesLastRow)
{
    ForEachGlyph([&](int page, int code, const Glyph& glyph) {
        // Holds for every glyph, the empty ones included, whose height is 0.
        EXPECT_LE(glyph.offset + glyph.height, font_->lineHeight) << Describe(page, code);
    });
}

TEST_P(FontDataTest, SpaceHasNoPixelsButTakesRoom)
{
    const Glyph* space = GlyphOf(0, ' ');
    // Fonts whose set lacks ' ', the digit fonts, must leave it without a glyph.
    if (!ExpectedCodes(GetParam().coverage, 0).contains(' ')) {
        EXPECT_EQ(space, nullptr);
        return;
    }
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->height, 0);
    EXPECT_EQ(space->pixels, nullptr);
    // The space's own advance may be 0 or less; only with the spacing added must it take room.
    EXPECT_GT(space->advance + font_->spacing, 0);
    const Glyph* letter = GlyphOf(0, 'n');
    ASSERT_NE(letter, nullptr);
    // Every font with a space also covers 'n', so the space is never wider than that letter.
    EXPECT_LE(space->advance, letter->advance);
}

// Names each instance after its font number, such as Font2, in place of a running index.
INSTANTIATE_TEST_SUITE_P(AllFonts, FontDataTest, testing::ValuesIn(Fonts),
                         [](const testing::TestParamInfo<FontCase>& info) {
                             return "Font" + std::to_string(info.param.number);
                         });

TEST(FontTableTest, OnlyTheUnusedSlotsAreEmpty)
{
    // The slot numbers missing from Fonts.
    const std::set<int> empty = {0, 1, 6, 7, 14, 15, 25};
    for (int n = 0; n < FontSlotCount; ++n) EXPECT_EQ(FontByNumber(n) == nullptr, empty.contains(n)) << "slot " << n;
    // Numbers just outside the slot range name no font.
    EXPECT_EQ(FontByNumber(-1), nullptr);
    EXPECT_EQ(FontByNumber(FontSlotCount), nullptr);
    int fonts = 0;
    for (const FontCase& font : Fonts) fonts += FontByNumber(font.number) != nullptr ? 1 : 0;
    // All 24 rows of Fonts name fonts that exist.
    EXPECT_EQ(fonts, 24);
}

}  // namespace
