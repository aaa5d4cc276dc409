// Measuring, spans and wrapping on a fixture font with round advances, worked by hand; fitting and
// the measures that depend on the real font table.
#include <string>

#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "graphics/TextLayout.h"

namespace {

// Letters and digits advance 4 (5 with the spacing), the space 2 (3), the hyphen 3 (4); page 1's
// 0xC0 advances 6 (7). Line height 10, step 10 + 2 - 3 = 9.
struct RoundFont {
    // Glyph 0 is where every character with no index of its own points; its advance of -1 makes
    // such a character take no room, so "a" measures like the empty text.
    Glyph page0[4] = {{-1, 0, 0, 0, nullptr}, {4, 0, 0, 0, nullptr}, {2, 0, 0, 0, nullptr}, {3, 0, 0, 0, nullptr}};
    Glyph page1[2] = {{-1, 0, 0, 0, nullptr}, {6, 0, 0, 0, nullptr}};
    // Value-initialised, so every glyph index not set below is 0 and every other page has no glyph
    // table.
    Font font{};

    RoundFont()
    {
        font.lineHeight = 10;
        font.lineGap = 2;
        font.spacing = 1;
        font.descent = 3;
        font.ascent = 6;
        font.margin = 0;
        // Only capitals, digits, the space and the hyphen on page 0, and 0xC0 on page 1, get a
        // glyph.
        for (int c = 'A'; c <= 'Z'; ++c) font.glyphIndex[0][c] = 1;
        for (int c = '0'; c <= '9'; ++c) font.glyphIndex[0][c] = 1;
        font.glyphIndex[0][' '] = 2;
        font.glyphIndex[0]['-'] = 3;
        font.glyphIndex[1][0xC0] = 1;
        // Pages 0 and 1 point into the fixture's own arrays, so the font is valid only as long as
        // the fixture lives.
        font.glyphs[0] = page0;
        font.glyphs[1] = page1;
    }
};

const Font& Round()
{
    // Built once and kept for the whole test program, which keeps the glyph pointers valid.
    static const RoundFont fixture;
    return fixture.font;
}

TextString T(const char* text) { return TextString::FromCString(text); }

// Keeps only each cell's character and drops its page, so a page-1 0xC0 comes out as the byte
// 0xC0.
std::string S(const TextString& text)
{
    std::string s;
    for (int i = 0; i < text.Length(); ++i) s += static_cast<char>(CellCharacter(*text.CellAt(i)));
    return s;
}

// EXPECT rather than ASSERT, so a missing font fails the test but returns a zeroed font the caller
// can still measure.
const Font& Real(int n)
{
    const Font* font = FontByNumber(n);
    EXPECT_NE(font, nullptr) << "font " << n << " is not in the table";
    static const Font none{};
    return font != nullptr ? *font : none;
}

}  // namespace

TEST(TextLayoutTest, MeasureSumsAdvancesAndLineSteps)
{
    struct Case {
        const char* text;
        Point size;
    };
    // The width is the sum of advance plus spacing less one spacing, and each line after the first
    // adds the step 9: "A B" is 5 + 3 + 4 = 12, "A\nABC\nAB" is 14 wide (ABC) and 10 + 9 + 9 = 28
    // high.
    const Case cases[] = {
        {"", {-1, 10}},
        {"A", {4, 10}},
        {"AB", {9, 10}},
        {"A B", {12, 10}},
        {"AB\n", {9, 19}},
        {"A\nABC\nAB", {14, 28}},
        {"AB-", {13, 10}},
        {"a", {-1, 10}},
    };
    for (const Case& c : cases) EXPECT_EQ(MeasureText(Round(), T(c.text)), c.size) << '"' << c.text << '"';
}

TEST(TextLayoutTest, CellsOfOtherPagesTakeTheirOwnRoomOrNone)
{
    TextString text = T("A");
    text.AppendCell(MakeCell(0xC0, 1));
    text.AppendCell(MakeCell('A', 2));
    text.AppendCell(MakeCell(0xC0, 2));
    text.AppendCell(MakeCell('\n', 2));
    text.AppendChar('B');
    // A, page 1's 0xC0 and B give 4 + 1 + 6 + 1 + 4 = 16; the three page-2 cells take no room, and
    // the page-2 newline starts no new line.
    EXPECT_EQ(MeasureText(Round(), text), Point(16, 10));
}

TEST(TextLayoutTest, SizesSaturateInsteadOfWrappingAround)
{
    TextString wide;
    wide.SetCapacity(10000);
    for (int i = 0; i < 10000; ++i) wide.AppendChar('A');
    // 10000 letters would be 5 x 10000 - 1 = 49999 wide; the width stops at 32767.
    EXPECT_EQ(MeasureText(Round(), wide), Point(32767, 10));

    TextString tall;
    tall.SetCapacity(5000);
    for (int i = 0; i < 5000; ++i) tall.AppendChar('\n');
    // 5000 breaks would be 10 + 5000 x 9 = 45010 high; nothing on the lines leaves the width at
    // -1.
    EXPECT_EQ(MeasureText(Round(), tall), Point(-1, 32767));

    TextString out;
    Point size;
    WrapText(Round(), wide, 100000, out, size);
    EXPECT_EQ(size, Point(32767, 10));
}

TEST(TextLayoutTest, SpanRecordsItsOffsetAndWidthWithAnExtraSpacingAtEitherEnd)
{
    struct Case {
        const char* text;
        int first, last;
        Point size, offset, span;
    };
    // For "ABCD" 1..2: B starts at 4 + 1 = 5; B and C with the spacing between them are 9, plus
    // one spacing at each end makes 11; the size grows by those two spacings from 19 to 21.
    // Out-of-range ends are clamped to the text, and the offset is counted from the start of the
    // span's line.
    const Case cases[] = {
        {"ABCD", 1, 2, {21, 10}, {5, 0}, {11, 0}},
        {"ABCD", 0, 0, {21, 10}, {0, 0}, {6, 0}},
        {"ABCD", 3, 10, {21, 10}, {15, 0}, {6, 0}},
        {"ABCD", -4, 0, {21, 10}, {0, 0}, {6, 0}},
        {"A B", 1, 1, {14, 10}, {5, 0}, {4, 0}},
        {"AB\nCD", 3, 4, {11, 19}, {0, 0}, {11, 0}},
        // Nothing left between first and last: no span, and the plain size.
        {"ABCD", 2, 1, {19, 10}, {0, 0}, {0, 0}},
        {"ABCD", 4, 9, {19, 10}, {0, 0}, {0, 0}},
        {"ABCD", -3, -1, {19, 10}, {0, 0}, {0, 0}},
        {"", 0, 0, {-1, 10}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        // Preset to 99, so every output must be written, the empty-span cases included.
        Point size(99, 99);
        Point offset(99, 99);
        Point span(99, 99);
        MeasureTextSpan(Round(), T(c.text), c.first, c.last, size, offset, span);
        EXPECT_EQ(size, c.size) << '"' << c.text << "\" " << c.first << ".." << c.last;
        EXPECT_EQ(offset, c.offset) << '"' << c.text << "\" " << c.first << ".." << c.last;
        EXPECT_EQ(span, c.span) << '"' << c.text << "\" " << c.first << ".." << c.last;
    }
}

TEST(TextLayoutTest, WrapBreaksAtSeparatorsAndCutsOverlongWords)
{
    struct Case {
        const char* name;
        const char* text;
        int width;
        const char* out;
        Point size;
    };
    // For width 26, "AB CD " counts 5 + 5 + 3 + 5 + 5 + 3 = 26 and fits. In the reported size a
    // line ended by a break counts one spacing more than MeasureText gives (ABC gives 14, but 15
    // in the over-long case), and the empty text counts 0 rather than -1.
    const Case cases[] = {
        {"one line", "AB CD", 100, "AB CD", {22, 10}},
        {"a hyphen at the start of a line pends itself", "AB-CD", 100, "AB-CD", {22, 10}},
        {"a hyphen after a separator joins the word", "AB CD-EF", 100, "AB CD-EF", {36, 10}},
        {"a hyphen that does not fit ends its line", "ABCD-EFGH", 22, "ABCD-\nEFGH", {24, 19}},
        {"a hyphen that does not fit after a word", "AB CD-EF", 20, "AB\nCD-\nEF", {14, 28}},
        {"a line break with a separator pending", "AB CD\nEF", 100, "AB CD\nEF", {23, 19}},
        {"a line break when the word does not fit", "AB CD\nEF", 20, "AB\nCD\nEF", {10, 28}},
        {"the last word moves down", "AB CD", 21, "AB\nCD", {10, 19}},
        // A line that reaches the width exactly, with the space each test counts after it, fits.
        {"a word and its separator at exactly the width", "AB CD EF", 26, "AB CD\nEF", {23, 19}},
        {"one less moves the word down", "AB CD EF", 25, "AB\nCD EF", {22, 19}},
        {"a word before a line break at exactly the width", "AB CD\nEF", 23, "AB CD\nEF", {23, 19}},
        {"the last word at exactly the width", "AB CD", 23, "AB CD", {22, 10}},
        {"an over-long word is cut where it overflows", "ABCDEFG", 17, "ABC\nDEF\nG", {15, 28}},
        {"an over-long word after a word", "AB CDEFG", 17, "AB\nCDE\nFG", {15, 28}},
        {"a trailing separator stays", "AB ", 100, "AB ", {12, 10}},
        {"a trailing separator that does not fit ends the line", "ABC ", 16, "ABC\n", {15, 19}},
        {"a word filling the line gets no empty line above", "AB", 12, "AB", {9, 10}},
        {"nor before its line break", "AB\nCD", 11, "AB\nCD", {10, 19}},
        {"a width below one character", "AB", 0, "A\nB", {5, 19}},
        {"the empty text", "", 0, "", {0, 10}},
    };
    for (const Case& c : cases) {
        // A stale output, so each wrap must replace it rather than append to it.
        TextString out = T("stale");
        Point size;
        WrapText(Round(), T(c.text), c.width, out, size);
        EXPECT_EQ(S(out), c.out) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
    }
}

TEST(TextLayoutTest, WrapKeepsPagesAndMayWriteOverItsInput)
{
    TextString text = T("AB ");
    text.AppendCell(MakeCell(0xC0, 1));
    text.AppendCell(MakeCell(0xC0, 1));
    text.AppendCell(MakeCell(0xC0, 1));
    Point size;
    // "AB " counts 13 and the three 0xC0 count 21, so they go to a new line; the space turns into
    // the break, so the length stays 6, and the second line is 3 x 7 - 1 = 20 wide.
    WrapText(Round(), text, 21, text, size);
    ASSERT_EQ(text.Length(), 6);
    EXPECT_EQ(S(text), "AB\n\xC0\xC0\xC0");
    EXPECT_EQ(*text.CellAt(3), MakeCell(0xC0, 1));
    EXPECT_EQ(size, Point(20, 19));
}

TEST(TextLayoutTest, FitTextRefusesABadFontAndTakesFontsFrom25AsGiven)
{
    const TextString text = T("Depth Alarm");
    // Besides the out-of-range numbers, 7, 15 and 25 are refused; the chosen font is still set to
    // the number given.
    for (int n : {-1, 0, 7, 15, 25, 31, 1000}) {
        int font = -99;
        TextString out = T("stale");
        Point size(5, 5);
        EXPECT_EQ(FitText(n, text, 10, 10, font, out, size), FitTextBadFont) << n;
        EXPECT_EQ(font, n);
        EXPECT_TRUE(out.Equals(text)) << n;
        EXPECT_EQ(size, Point()) << n;
    }
    // These fonts are returned as given even for a 1 x 1 box: no stepping down and no wrapping,
    // with the plain measured size.
    for (int n : {26, 28, 30}) {
        int font = -99;
        TextString out;
        Point size;
        EXPECT_EQ(FitText(n, text, 1, 1, font, out, size), FitTextDone) << n;
        EXPECT_EQ(font, n);
        EXPECT_TRUE(out.Equals(text)) << n;
        EXPECT_EQ(size, MeasureText(Real(n), text)) << n;
    }
}

TEST(TextLayoutTest, FitTextStepsDownUntilTheTextFits)
{
    const TextString text = T("Depth Alarm");
    // The box width is font 8's own width, so fitting exactly at the width counts as fitting.
    int width = MeasureText(Real(8), text).x;
    for (int n = 9; n <= 13; ++n) ASSERT_GT(MeasureText(Real(n), text).x, width) << "font " << n;
    int font = 0;
    TextString out;
    Point size;
    // Starting at 13, each larger font fails the width, and the step down ends at 8.
    EXPECT_EQ(FitText(13, text, width, 1, font, out, size), FitTextDone);
    EXPECT_EQ(font, 8);
    EXPECT_TRUE(out.Equals(text));
    EXPECT_EQ(size, MeasureText(Real(8), text));
}

TEST(TextLayoutTest, FitTextStopsAboveAnEmptySlotAndThenLeavesTheTextUnwrapped)
{
    struct Case {
        const char* text;
        int from, smallest;
    };
    const Case cases[] = {{"Depth Alarm", 5, 2}, {"Depth Alarm", 13, 8}, {"Depth Alarm", 19, 16}, {"00.0", 22, 16}};
    for (const Case& c : cases) {
        const TextString text = T(c.text);
        int font = 0;
        TextString out;
        Point size;
        // A width of 3 fits nothing, so the search goes down to the font above the empty slot. The
        // text comes back unwrapped, yet the size reported is that of the text wrapped at width 3
        // in that font.
        EXPECT_EQ(FitText(c.from, text, 3, 1000, font, out, size), FitTextDone);
        EXPECT_EQ(font, c.smallest) << "from " << c.from;
        EXPECT_TRUE(out.Equals(text)) << "from " << c.from;
        TextString wrapped;
        Point wrappedSize;
        WrapText(Real(c.smallest), text, 3, wrapped, wrappedSize);
        EXPECT_EQ(size, wrappedSize) << "from " << c.from;
    }
}

TEST(TextLayoutTest, FitTextGrowsAWrappedTextWhileItStillFits)
{
    // Fonts 2, 8 and 16 have an empty slot below them, so a width they cannot meet makes them wrap.
    const TextString text = T("DEPTH ALARM");
    struct Case {
        const char* name;
        int from;
        int height;  // 0: one more than the wrapped text's height in font heightOf
        int heightOf;
        int chosen;
    };
    const Case cases[] = {
        {"up to the empty slot 6", 2, 1000, 0, 5},
        {"until font 12 reaches the width, then back to 11", 8, 1000, 0, 11},
        {"until font 11 reaches the height, then back to 10", 8, 0, 10, 10},
        {"up to 19, the last of its face: the digit-only 20 would draw none of it", 16, 1000, 0, 19},
    };
    for (const Case& c : cases) {
        // One less than the unwrapped width, so the starting font has to wrap into two lines.
        const int width = MeasureText(Real(c.from), text).x - 1;
        TextString wrapped;
        Point wrappedSize;
        WrapText(Real(c.from), text, width, wrapped, wrappedSize);
        ASSERT_EQ(S(wrapped), "DEPTH\nALARM") << c.name;
        const int height = c.height != 0 ? c.height : MeasureText(Real(c.heightOf), wrapped).y + 1;
        // Checks that every font up to the chosen one stays strictly inside both the width and the
        // height.
        for (int n = c.from + 1; n <= c.chosen; ++n) {
            ASSERT_LT(MeasureText(Real(n), wrapped).x, width) << c.name << ": font " << n;
            ASSERT_LT(MeasureText(Real(n), wrapped).y, height) << c.name << ": font " << n;
        }
        int font = 0;
        TextString out;
        Point size;
        EXPECT_EQ(FitText(c.from, text, width, height, font, out, size), FitTextDone) << c.name;
        EXPECT_EQ(font, c.chosen) << c.name;
        EXPECT_TRUE(out.Equals(wrapped)) << c.name;
        EXPECT_EQ(size, MeasureText(Real(c.chosen), wrapped)) << c.name;
    }
    // These make sure the stops in the cases are real: font 12 wrapped reaches the width, and font
    // 11 reaches one more than font 10's height.
    ASSERT_GE(MeasureText(Real(12), T("DEPTH\nALARM")).x, MeasureText(Real(8), text).x - 1);
    ASSERT_GE(MeasureText(Real(11), T("DEPTH\nALARM")).y, MeasureText(Real(10), T("DEPTH\nALARM")).y + 1);
}

TEST(TextLayoutTest, FitTextLeavesAWrappedTextThatIsNotStrictlyInsideTheBoxUnwrapped)
{
    const TextString text = T("DEPTH ALARM");
    const int width = MeasureText(Real(8), text).x - 1;
    TextString wrapped;
    Point wrappedSize;
    WrapText(Real(8), text, width, wrapped, wrappedSize);
    // int{} turns the short y into an int so that both list elements share a type; both heights
    // leave the wrapped text not strictly inside the box.
    for (int height : {int{wrappedSize.y}, 1}) {
        int font = 0;
        TextString out;
        Point size;
        EXPECT_EQ(FitText(8, text, width, height, font, out, size), FitTextDone);
        EXPECT_EQ(font, 8);
        EXPECT_TRUE(out.Equals(text));
        EXPECT_EQ(size, wrappedSize);
    }
}

TEST(TextLayoutTest, RealFontsMeasureByTheirMetrics)
{
    EXPECT_EQ(MeasureText(Real(11), TextString()), Point(-2, 18));
    // Font 20 has no glyph for A, so A adds nothing and "A" alone measures like the empty text,
    // one line of 22.
    EXPECT_EQ(MeasureText(Real(20), T("1A1")), MeasureText(Real(20), T("11")));
    EXPECT_EQ(MeasureText(Real(20), T("A")), Point(-2, 22));
    const Font& font = Real(11);
    const int one = GlyphOfCell(font, CharCell('1')).advance;
    const int two = GlyphOfCell(font, CharCell('W')).advance;
    // The same rule as the round font: two advances with one spacing between them.
    EXPECT_EQ(MeasureText(font, T("1W")), Point(static_cast<int16_t>(one + font.spacing + two), 18));
    EXPECT_EQ(MeasureText(font, T("1\n1")).y, 18 + 18 + 2 - 3);
}
