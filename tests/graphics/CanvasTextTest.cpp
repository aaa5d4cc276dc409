// The text renderers on a fixture font with hand-made glyphs: the passes and their roles, the
// position flags, clipping, the highlighted text box, the text on a ring canvas and the
// quarter-turned renderer; page-1 glyphs on the real fonts.
#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CanvasFixture.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"

using Map = std::vector<std::string>;

namespace {

// Margin 1, spacing 1, line height 7, gap 1, descent 2, ascent 4: line step 6. Glyph boxes are
// written one hex digit a pixel (1 transparent, 2 body, 3 outline).
//   'L' advance 3, height 4, offset 0: an L whose foot points right.
//   'B' advance 2, height 2, offset 1: a block in a ring.
//   'T' advance 2, height 2, offset -3: reaches above its line.
//   ' ' advance 2, nothing to draw. Every other code has no glyph.
class DrawFont {
public:
    DrawFont()
    {
        font_.lineHeight = 7;
        font_.lineGap = 1;
        font_.spacing = 1;
        font_.descent = 2;
        font_.ascent = 4;
        font_.margin = 1;
        // Glyph 0 has advance -1 and no pixels; because font_ starts zeroed, every code that Add
        // or the space line does not set in glyphIndex maps to it.
        glyphs_[0] = Glyph{-1, 0, 0, 0, nullptr};
        Add(1, 'L', 3, 0, {"13311", "32311", "32311", "32333", "32223", "33333"});
        Add(2, 'B', 2, 1, {"3333", "3223", "3223", "3333"});
        Add(3, 'T', 2, -3, {"1331", "3223", "3223", "1331"});
        glyphs_[4] = Glyph{2, 0, 0, 0, nullptr};
        font_.glyphIndex[0][' '] = 4;
        // Both glyph table slots point at the same five glyphs, so a lookup through either slot
        // finds the fixture glyphs.
        font_.glyphs[0] = glyphs_.data();
        font_.glyphs[1] = glyphs_.data();
    }
    const Font& Get() const { return font_; }

private:
    // Packs a glyph box of hex digits into nibbles, high nibble first. Each row is padded to an
    // even nibble count. For 'L', the 5 columns become rowNibbles 6, which is 3 bytes a row and 18
    // bytes for its 6 rows.
    void Add(int index, char c, int advance, int offset, const Map& rows)
    {
        int width = static_cast<int>(rows[0].size());
        // Rounds the width up to even: 5 gives 6, and 4 stays 4.
        int rowNibbles = (width + 1) / 2 * 2;
        std::vector<uint8_t>& bytes = pixels_[index];
        // Pre-filling with 0x11 makes any padding nibble read as 1, which is transparent.
        bytes.assign(static_cast<size_t>(rowNibbles / 2 * static_cast<int>(rows.size())), 0x11);
        for (size_t y = 0; y < rows.size(); ++y) {
            for (int x = 0; x < width; ++x) {
                // Only the digits '0' to '9' convert correctly here; the fixture uses 1 to 3.
                uint8_t v = static_cast<uint8_t>(rows[y][static_cast<size_t>(x)] - '0');
                uint8_t& b = bytes[y * static_cast<size_t>(rowNibbles / 2) + static_cast<size_t>(x / 2)];
                // Even columns fill the high nibble and odd columns the low one. Column 3 of a row
                // therefore lands in the low nibble of that row's second byte.
                b = (x & 1) != 0 ? static_cast<uint8_t>((b & 0xF0) | v) : static_cast<uint8_t>((b & 0x0F) | (v << 4));
            }
        }
        // The box carries one margin row above and one below, so the height is the row count less
        // 2: 'L' has 6 rows and height 4. The pixel pointer refers into the matching pixels_
        // vector.
        glyphs_[static_cast<size_t>(index)] =
            Glyph{static_cast<int8_t>(advance), static_cast<uint8_t>(rows.size() - 2), static_cast<int8_t>(offset),
                  static_cast<uint8_t>(rowNibbles), bytes.data()};
        // Casting through uint8_t keeps the index non-negative for any char.
        font_.glyphIndex[0][static_cast<uint8_t>(c)] = static_cast<uint8_t>(index);
    }

    Font font_{};
    // Slot 0 is the empty glyph, slots 1 to 3 hold the drawn glyphs and slot 4 holds the space.
    std::array<Glyph, 5> glyphs_{};
    // Owns the packed bytes that the entries of glyphs_ point into.
    std::array<std::vector<uint8_t>, 5> pixels_;
};

// The function-local static is built on first use and shared by every test; the returned Font
// refers to arrays inside it.
const Font& Fixture()
{
    static const DrawFont font;
    return font.Get();
}

TextString T(const char* text) { return TextString::FromCString(text); }

// Roles 1 to 5 at levels 5 to 8 and A, 10 to 15 at 9, B, C, D, E, F.
void SetTextRoles(Canvas& canvas)
{
    // Each pair is {role, level}. The code 16 + level is the grey of that level, so every role's
    // level can be read straight off a pixel map.
    const int levels[][2] = {{1, 5},  {2, 6},  {3, 7},  {4, 8},  {5, 0xA}, {10, 9},
                             {11, 0xB}, {12, 0xC}, {13, 0xD}, {14, 0xE}, {15, 0xF}};
    for (const auto& level : levels) canvas.SetColourCode(level[0], 16 + level[1]);
}

// The canvas starts all at level 0, which is why Blank maps of '0' serve as the expected
// background.
CanvasRef TextCanvas(int width, int height, const Font& font = Fixture())
{
    CanvasRef canvas = MakeCanvas(width, height, 0);
    SetTextRoles(*canvas);
    canvas->SetFont(&font);
    return canvas;
}

Map Blank(int width, int height) { return Map(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '0')); }

// Both corners are inclusive.
void Paint(Map& map, int x0, int y0, int x1, int y1, char level)
{
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) map[static_cast<size_t>(y)][static_cast<size_t>(x)] = level;
    }
}

// Inclusive pixel bounds. The defaulted == lets EXPECT_EQ compare boxes.
struct Box {
    int left, top, right, bottom;
    bool operator==(const Box&) const = default;
};

// Google Test finds this overload to print a Box in failure messages.
void PrintTo(const Box& box, std::ostream* out)
{
    *out << "(" << box.left << "," << box.top << ")-(" << box.right << "," << box.bottom << ")";
}

// The bounding box of every pixel that is not 0.
Box Drawn(const Canvas& canvas)
{
    // Starting from an inverted box means a canvas with nothing drawn yields {width, height, -1,
    // -1}, the value the tests use for "nothing drawn".
    Box box{canvas.Width(), canvas.Height(), -1, -1};
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            if (canvas.PixelAt(x, y) == 0) continue;
            box = Box{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
        }
    }
    return box;
}

// A snapshot of every role's level, compared before and after a draw to show the call puts the
// roles back.
std::array<uint8_t, ColourRoleCount> Roles(const Canvas& canvas)
{
    std::array<uint8_t, ColourRoleCount> roles{};
    for (int role = 0; role < ColourRoleCount; ++role) roles[static_cast<size_t>(role)] = canvas.RoleLevel(role);
    return roles;
}

}  // namespace

TEST(CanvasTextTest, PassesDrawTheirValuesInTheirRoles)
{
    struct Case {
        const char* name;
        int flags;
        Map rows;  // rows 2 to 6 of an 8 x 8 canvas
    };
    // 'B' drawn at (2, 2) has its 4 x 4 box at columns 1 to 4 and rows 2 to 5: left is x less the
    // margin, top is y less the margin plus offset 1. Its 2 x 2 body sits at columns 2 to 3 and
    // rows 3 to 4.
    const Map body5 = {"00000000", "00550000", "00550000", "00000000", "00000000"};
    const Case cases[] = {
        {"plain: the body in role 1, the outline left out", 0, body5},
        {"two-tone: the outline in role 2 under the body", TextTwoTone,
         {"06666000", "06556000", "06556000", "06666000", "00000000"}},
        {"shadow: role 4 one pixel down and right, then role 3", TextShadow,
         {"00000000", "00770000", "00778000", "00088000", "00000000"}},
        {"the shadow leaves two-tone out", TextShadow | TextTwoTone,
         {"00000000", "00770000", "00778000", "00088000", "00000000"}},
        {"role colour", TextRoleColour, {"00000000", "00990000", "00990000", "00000000", "00000000"}},
        {"role colour, second role", TextRoleColour | TextSecondRole,
         {"00000000", "00CC0000", "00CC0000", "00000000", "00000000"}},
        {"role colour with the shadow flag: no shadow, role 14", TextRoleColour | TextShadow,
         {"00000000", "00EE0000", "00EE0000", "00000000", "00000000"}},
        {"role 15, two-tone", TextRoleColour | TextShadow | TextSecondRole | TextTwoTone,
         {"06666000", "06FF6000", "06FF6000", "06666000", "00000000"}},
    };
    // Each case gets a fresh canvas, and its five rows are copied into canvas rows 2 to 6.
    for (const Case& c : cases) {
        CanvasRef canvas = TextCanvas(8, 8);
        auto before = Roles(*canvas);
        canvas->DrawText(2, 2, c.flags, 0, T("B"));
        Map expected = Blank(8, 8);
        std::copy(c.rows.begin(), c.rows.end(), expected.begin() + 2);
        EXPECT_EQ(PixelMap(*canvas), expected) << c.name;
        EXPECT_EQ(Roles(*canvas), before) << c.name;
    }

    // With role 2 at level 1 the outline pass is left out: the same picture as without 0x400.
    CanvasRef canvas = TextCanvas(8, 8);
    canvas->SetColourCode(ColourRoleTextOutline, 16 + 1);
    canvas->DrawText(2, 2, TextTwoTone, 0, T("B"));
    Map expected = Blank(8, 8);
    std::copy(body5.begin(), body5.end(), expected.begin() + 2);
    EXPECT_EQ(PixelMap(*canvas), expected);

    // One pass in the given level, whatever the pass flags.
    canvas = TextCanvas(8, 8);
    // Only the body shows, at the same 2 x 2 place, in level 0xD.
    canvas->DrawTextInColour(2, 2, TextShadow | TextTwoTone | TextRoleColour, 0, T("B"), 0xD);
    expected = Blank(8, 8);
    Paint(expected, 2, 3, 3, 4, 'D');
    EXPECT_EQ(PixelMap(*canvas), expected);
}

// Each pass's map is looked up by its level: every level must come out as itself, in the body
// and in the outline, over a canvas of another level. Level 1 is transparent in a map, so that
// pass leaves the canvas.
TEST(CanvasTextTest, EveryLevelDrawsAsItselfInBothPasses)
{
    const char* hex = "0123456789ABCDEF";
    for (int level = 0; level < 16; ++level) {
        SCOPED_TRACE(level);
        // The body level is never 1, so the body always draws. When (level + 5) % 16 would be 1 it
        // becomes 7; for level 12, 17 % 16 = 1 gives 7.
        const int other = (level + 5) % 16 == 1 ? 7 : (level + 5) % 16;
        // The background level differs from the outline level by 9 and from the body level by 4,
        // so neither pass can pass unseen.
        const char under = hex[(level + 9) % 16];
        // A level-1 pass leaves the background showing.
        const char drawn = level == 1 ? under : hex[level];
        const char otherDrawn = hex[other];
        CanvasRef canvas = TextCanvas(8, 8);
        canvas->FillRectWithLevel(0, 0, 7, 7, static_cast<uint8_t>((level + 9) % 16));
        canvas->SetColourCode(ColourRoleTextBody, 16 + other);
        canvas->SetColourCode(ColourRoleTextOutline, 16 + level);
        canvas->DrawText(2, 2, TextTwoTone, 0, T("B"));
        Map expected = Map(8, std::string(8, under));
        // The outline ring fills the whole 4 x 4 box and the body then covers its centre.
        Paint(expected, 1, 2, 4, 5, drawn);
        Paint(expected, 2, 3, 3, 4, otherDrawn);
        EXPECT_EQ(PixelMap(*canvas), expected) << "outline";

        // Refilling resets the canvas so that the second check sees only the body pass.
        canvas->FillRectWithLevel(0, 0, 7, 7, static_cast<uint8_t>((level + 9) % 16));
        canvas->DrawTextInColour(2, 2, 0, 0, T("B"), static_cast<uint8_t>(level));
        expected = Map(8, std::string(8, under));
        Paint(expected, 2, 3, 3, 4, drawn);
        EXPECT_EQ(PixelMap(*canvas), expected) << "body";
    }
}

TEST(CanvasTextTest, PositionFlagsMoveTheTextByItsMeasuredSize)
{
    // "LL" is 7 wide (the closed line gives back its trailing spacing) and 7 high; its body
    // covers columns x .. x + 6 and rows y .. y + 3 when no flag is set.
    struct Case {
        const char* text;
        int flags;
        Box body;
    };
    const Case cases[] = {
        {"LL", 0, {20, 20, 26, 23}},
        {"LL", TextCentreX, {17, 20, 23, 23}},
        {"LL", TextCentreY, {20, 17, 26, 20}},
        {"LL", TextRightEdge, {14, 20, 20, 23}},
        {"LL", TextBottomEdge, {20, 14, 26, 17}},
        {"LL", TextBaselineAlign, {20, 15, 26, 18}},
        {"LL", TextMiddleAlign, {20, 16, 26, 19}},
        {"LL", TextAboveDescent, {20, 18, 26, 21}},
        {"LL", TextCentreX | TextRightEdge, {11, 20, 17, 23}},
        {"LL", TextCentreX | TextCentreY | TextRightEdge | TextBottomEdge, {11, 11, 17, 14}},
        {"L\nLL", TextBottomEdge, {20, 8, 26, 17}},
        {"L\nLL", TextRightEdge | TextMiddleAlign, {14, 13, 20, 22}},
    };
    // Only the bounding box of the drawn pixels is compared. For example, TextCentreX moves "LL"
    // left by 7 / 2 = 3, from 20 to 17. "L\nLL" is 7 + 6 = 13 high, so TextBottomEdge puts its top
    // at 20 - 12 = 8.
    for (const Case& c : cases) {
        CanvasRef canvas = TextCanvas(48, 48);
        canvas->DrawText(20, 20, c.flags, 0, T(c.text));
        EXPECT_EQ(Drawn(*canvas), c.body) << '"' << c.text << "\" flags " << std::hex << c.flags;
    }
}

TEST(CanvasTextTest, GlyphsAreCutToTheClipInBothRenderers)
{
    const TextString text = T("LB\nTL");
    const int flags = TextTwoTone;
    // The start point differs by mode so the text lies inside the 16 x 16 canvas either way; the
    // ASSERT_NE confirms something was drawn.
    for (int mode : {0, 90}) {
        const int x = mode == 0 ? 4 : 3;
        const int y = mode == 0 ? 5 : 13;
        CanvasRef whole = TextCanvas(16, 16);
        whole->DrawText(x, y, flags, mode, text);
        const Map reference = PixelMap(*whole);
        ASSERT_NE(Drawn(*whole), (Box{16, 16, -1, -1})) << "mode " << mode;
        // Clips are inclusive rectangles. They include a single pixel and strips along each edge.
        const ClipRect clips[] = {{5, 5, 7, 7}, {0, 0, 4, 15}, {6, 0, 15, 4}, {0, 7, 15, 15}, {9, 9, 9, 9}};
        for (const ClipRect& clip : clips) {
            CanvasRef canvas = TextCanvas(16, 16);
            canvas->SetClip(clip);
            canvas->DrawText(x, y, flags, mode, text);
            Map expected = Blank(16, 16);
            // The expected picture is the unclipped reference inside the clip and blank outside
            // it.
            for (int py = clip.top; py <= clip.bottom; ++py) {
                for (int px = clip.left; px <= clip.right; ++px) {
                    expected[static_cast<size_t>(py)][static_cast<size_t>(px)] =
                        reference[static_cast<size_t>(py)][static_cast<size_t>(px)];
                }
            }
            EXPECT_EQ(PixelMap(*canvas), expected)
                << "mode " << mode << " clip " << clip.left << "," << clip.top << " " << clip.right << "," << clip.bottom;
        }
    }
}

TEST(CanvasTextTest, ALineBreakBelowTheClipEndsTheText)
{
    // The second line's boxes start at row 7; its 'T' reaches up to rows 5 and 6 with its body.
    struct Case {
        int clipBottom;
        bool secondLine;
    };
    // With the clip bottom at 6, no part of the second line appears, even though its 'T' body at
    // rows 5 and 6 lies inside the clip.
    for (Case c : {Case{7, true}, Case{6, false}}) {
        CanvasRef canvas = TextCanvas(12, 12);
        canvas->SetClip(ClipRect{0, 0, 11, static_cast<int16_t>(c.clipBottom)});
        canvas->DrawText(2, 2, 0, 0, T("B\n T"));
        Map expected = Blank(12, 12);
        Paint(expected, 2, 3, 3, 4, '5');
        // The second line starts at y 2 + 6 = 8. The space moves it on by 2 + 1 = 3 to column 5,
        // and offset -3 puts the 'T' box top at 8 - 1 - 3 = 4, so its body is at rows 5 and 6.
        if (c.secondLine) Paint(expected, 5, 5, 6, 6, '5');
        EXPECT_EQ(PixelMap(*canvas), expected) << "clip bottom " << c.clipBottom;
    }
}

TEST(CanvasTextTest, TextBoxHighlightsTheSpanAndColoursItsCharacters)
{
    // "BBB" at (10, 10): each 'B' is 3 wide with its spacing, 7 high; the span takes one spacing
    // more at either end. Bodies are 2 x 2 at rows 11 and 12.
    struct Case {
        const char* name;
        int first, last, flags, above, below;
        // Left greater than right means no highlight is drawn.
        Box highlight;  // left > right: none
        char highlightLevel;
        // The left column of each 2 x 2 body. With an empty range they sit at 10, 13 and 16. The
        // span's leading spacing moves characters from the span on one column right, and its
        // trailing spacing moves those after it one more: 10, 14 and 18 for the middle character.
        int bodies[3];
        char levels[3];
        int bodyTop;
    };
    // The highlight levels B and D, and the highlighted body levels 9, C, E and F, are the levels
    // SetTextRoles gives roles 11, 13, 10, 12, 14 and 15. For the middle character, the box runs
    // from row 10 - 2 = 8 to row 10 + 7 - 1 + 1 = 17.
    const Case cases[] = {
        {"the middle character", 1, 1, 0, 2, 1, {13, 8, 16, 17}, 'B', {10, 14, 18}, {'5', '9', '5'}, 11},
        {"second role", 1, 1, TextSecondRole, 2, 1, {13, 8, 16, 17}, 'D', {10, 14, 18}, {'5', 'C', '5'}, 11},
        {"shadowed role", 1, 1, TextShadow, 0, 0, {13, 10, 16, 16}, 'B', {10, 14, 18}, {'5', 'E', '5'}, 11},
        {"shadowed second role", 0, 0, TextShadow | TextSecondRole, 1, 0, {10, 9, 13, 16}, 'D', {11, 15, 18},
         {'F', '5', '5'}, 11},
        {"above the descent: above less the descent", 1, 1, TextAboveDescent, 3, 1, {13, 7, 16, 15}, 'B',
         {10, 14, 18}, {'5', '9', '5'}, 9},
        {"a range past both ends is the whole text", -3, 99, 0, 0, 0, {10, 10, 19, 16}, 'B', {11, 14, 17},
         {'9', '9', '9'}, 11},
        {"an empty range highlights nothing", 2, 1, 0, 2, 1, {1, 1, 0, 0}, '0', {10, 13, 16}, {'5', '5', '5'}, 11},
    };
    for (const Case& c : cases) {
        CanvasRef canvas = TextCanvas(32, 24);
        auto before = Roles(*canvas);
        canvas->DrawTextInBox(10, 10, c.first, c.last, T("BBB"), c.flags, c.above, c.below);
        Map expected = Blank(32, 24);
        // No highlight is painted for an empty range.
        if (c.highlight.left <= c.highlight.right) {
            Paint(expected, c.highlight.left, c.highlight.top, c.highlight.right, c.highlight.bottom, c.highlightLevel);
        }
        for (int i = 0; i < 3; ++i) Paint(expected, c.bodies[i], c.bodyTop, c.bodies[i] + 1, c.bodyTop + 1, c.levels[i]);
        EXPECT_EQ(PixelMap(*canvas), expected) << c.name;
        EXPECT_EQ(Roles(*canvas), before) << c.name;
    }
}

TEST(CanvasTextTest, TextBoxHighlightIsCutToTheClip)
{
    CanvasRef canvas = TextCanvas(32, 24);
    // Unclipped, characters 1 and 2 with 4 rows above and below would span columns 13 to 19 and
    // rows 6 to 20. The clip cuts this to columns 14 to 19 and rows 9 to 12.
    canvas->SetClip(ClipRect{14, 9, 31, 12});
    canvas->DrawTextInBox(10, 10, 1, 2, T("BBB"), 0, 4, 4);
    Map expected = Blank(32, 24);
    Paint(expected, 14, 9, 19, 12, 'B');
    // Bodies at 14 and 17: the first highlighted character moves one column right and the second
    // keeps that step, because the trailing spacing falls after it.
    Paint(expected, 14, 11, 15, 12, '9');
    Paint(expected, 17, 11, 18, 12, '9');
    EXPECT_EQ(PixelMap(*canvas), expected);
    EXPECT_EQ(canvas->RoleLevel(ColourRoleBackground), 0xA);
}

TEST(CanvasTextTest, WrappedTextRunsAcrossTheEdgesOfARingCanvas)
{
    // Each 'B' box is 4 x 4 at (x, y + 1), a ring in role 2 around a body in role 1; the second
    // starts 3 columns on. The clip rectangle does not apply.
    struct Case {
        int x, y;
        const char* text;
        int top;
    };
    // The x values -2, 318 and 638 are all 318 modulo 320. The case with y 6 puts the rings on
    // rows 7, 0, 1 and 2 modulo 8. 'a' has no glyph of its own, and its expected picture is the
    // same as for "BB".
    const Case cases[] = {
        {318, 2, "BB", 3},
        {-2, 2, "BaB", 3},
        {638, 6, "BB", 7},
    };
    for (const Case& c : cases) {
        CanvasRef canvas = TextCanvas(320, 8);
        // This clip lies away from the text, so any clipping would show as missing pixels.
        canvas->SetClip(ClipRect{100, 0, 110, 1});
        canvas->DrawTextWrapped(c.x, c.y, T(c.text));
        Map expected = Blank(320, 8);
        // The second box starts at 318 + 3 = 321, which wraps to column 1, so the two rings share
        // that column.
        const int columns[] = {318, 319, 0, 1, 2, 3, 4};
        const char* rings[] = {"6666666", "6556556", "6556556", "6666666"};
        for (int row = 0; row < 4; ++row) {
            for (int i = 0; i < 7; ++i) {
                expected[static_cast<size_t>((c.top + row) % 8)][static_cast<size_t>(columns[i])] = rings[row][i];
            }
        }
        EXPECT_EQ(PixelMap(*canvas), expected) << c.x << "," << c.y << " \"" << c.text << '"';
    }
}

TEST(CanvasTextTest, TurnedTextReadsUpwardWithTheTopsFacingLeft)
{
    CanvasRef canvas = TextCanvas(24, 24);
    // The row renderer puts the L's stroke at column x, rows y to y + 3, with its foot along row y
    // + 3. The turn maps (x + u, y + v) to (x + v, y - u), so the stroke lies along row 20 and the
    // foot runs up column 13.
    canvas->DrawText(10, 20, 0, 90, T("L"));
    Map expected = Blank(24, 24);
    Paint(expected, 10, 20, 13, 20, '5');
    Paint(expected, 13, 18, 13, 19, '5');
    EXPECT_EQ(PixelMap(*canvas), expected);

    // The shadow stays one pixel down and right on the screen.
    canvas = TextCanvas(24, 24);
    canvas->DrawText(10, 20, TextShadow, 90, T("L"));
    expected = Blank(24, 24);
    Paint(expected, 11, 21, 14, 21, '8');
    Paint(expected, 14, 19, 14, 20, '8');
    Paint(expected, 10, 20, 13, 20, '7');
    Paint(expected, 13, 18, 13, 19, '7');
    EXPECT_EQ(PixelMap(*canvas), expected);
}

TEST(CanvasTextTest, TurnedTextIsTheRowTextTurnedAQuarterLeft)
{
    // Row pixel (X + u, Y + v) must show at (x + v, y - u), for every pass and position flag.
    const TextString text = T("LB\nTL");
    const int flagSets[] = {0,
                            TextTwoTone,
                            TextCentreX,
                            TextCentreY,
                            TextCentreX | TextCentreY,
                            TextRightEdge | TextBottomEdge | TextCentreX | TextCentreY,
                            TextTwoTone | TextRoleColour,
                            TextAboveDescent | TextRoleColour | TextSecondRole,
                            TextBaselineAlign | TextMiddleAlign};
    for (int flags : flagSets) {
        CanvasRef row = TextCanvas(64, 64);
        CanvasRef turned = TextCanvas(64, 64);
        // The turned text starts 16 rows lower, so that its upward run stays on the canvas.
        row->DrawText(24, 24, flags, 0, text);
        turned->DrawText(24, 40, flags, 90, text);
        int rowPixels = 0;
        int turnedPixels = 0;
        int mismatches = 0;
        for (int py = 0; py < 64; ++py) {
            for (int px = 0; px < 64; ++px) {
                if (turned->PixelAt(px, py) != 0) ++turnedPixels;
                uint8_t level = row->PixelAt(px, py);
                if (level == 0) continue;
                ++rowPixels;
                int u = px - 24;
                int v = py - 24;
                // Each row pixel is looked up at its turned place, with the same level.
                if (turned->PixelAt(24 + v, 40 - u) != level) ++mismatches;
            }
        }
        EXPECT_GT(rowPixels, 0) << std::hex << flags;
        EXPECT_EQ(mismatches, 0) << std::hex << flags;
        // Equal counts, together with zero mismatches, show that the turned text draws no pixel
        // without a row counterpart.
        EXPECT_EQ(turnedPixels, rowPixels) << std::hex << flags;
    }
}

TEST(CanvasTextTest, TurnedTextCentresAlongAndAcrossTheRun)
{
    // "LL" is 7 long and 7 high; its body fills the first 4 of the 7 columns across.
    struct Case {
        int flags;
        Box body;
    };
    // Unflagged, the 7-long run goes up from row 30 to row 24 and the body fills columns 30 to 33.
    // TextCentreX moves it 3 down, along the run; TextCentreY moves it 3 left, across the run.
    const Case cases[] = {
        {0, {30, 24, 33, 30}},
        {TextCentreX, {30, 27, 33, 33}},
        {TextCentreY, {27, 24, 30, 30}},
        {TextCentreY | 0x008, {27, 24, 30, 30}},
        {TextCentreX | TextCentreY, {27, 27, 30, 33}},
    };
    for (const Case& c : cases) {
        CanvasRef canvas = TextCanvas(48, 48);
        canvas->DrawText(30, 30, c.flags, 90, T("LL"));
        EXPECT_EQ(Drawn(*canvas), c.body) << std::hex << c.flags;
    }
}

TEST(CanvasTextTest, TextFarOffTheCanvasDrawsNothing)
{
    TextString text = T("LB T\nLL");
    // The positions include the ends of the 16-bit range and values beyond them.
    const int far[] = {-100000, -40000, -32768, -20, 60, 32767, 100000};
    for (int x : far) {
        for (int y : far) {
            // Positions where both coordinates fall strictly between -20 and 60 are skipped.
            if (x > -20 && x < 60 && y > -20 && y < 60) continue;
            CanvasRef canvas = TextCanvas(40, 40);
            for (int mode : {0, 90}) canvas->DrawText(x, y, TextTwoTone | TextShadow, mode, text);
            canvas->DrawTextInBox(x, y, 0, 3, text, 0, 5, 5);
            EXPECT_EQ(Drawn(*canvas), (Box{40, 40, -1, -1})) << x << "," << y;
        }
    }
}

TEST(CanvasTextTest, NothingWithoutAFontOrText)
{
    // No font is set, so the first three calls must draw nothing.
    CanvasRef canvas = MakeCanvas(16, 16, 0);
    SetTextRoles(*canvas);
    canvas->DrawText(4, 4, 0, 0, T("LB"));
    canvas->DrawTextInBox(4, 4, 0, 1, T("LB"), 0, 2, 2);
    canvas->DrawTextWrapped(4, 4, T("LB"));
    canvas->SetFont(&Fixture());
    // With the font set, each renderer gets an empty string.
    canvas->DrawText(4, 4, 0, 0, TextString());
    canvas->DrawText(4, 4, 0, 90, TextString());
    canvas->DrawTextInBox(4, 4, 0, 1, TextString(), 0, 2, 2);
    canvas->DrawTextWrapped(4, 4, TextString());
    EXPECT_EQ(Drawn(*canvas), (Box{16, 16, -1, -1}));
}

TEST(CanvasTextTest, PageOneCellsDrawTheirOwnGlyphsAndOtherPagesNone)
{
    const Font* font = FontByNumber(FontControlDefault);
    ASSERT_NE(font, nullptr);
    const Cell zhe = MakeCell(0xC6, 1);
    const Glyph& glyph = GlyphOfCell(*font, zhe);
    ASSERT_GT(glyph.height, 0);
    // The page-1 glyph is a different table entry from the page-0 glyph of the same code.
    ASSERT_NE(&glyph, &GlyphOfCell(*font, MakeCell(0xC6, 0)));

    CanvasRef canvas = TextCanvas(40, 40, *font);
    canvas->DrawText(10, 10, TextTwoTone, 0, TextString::FromCell(zhe));
    Map expected = Blank(40, 40);
    // The box placement rule is the same as for the fixture font: left is x less the margin, and
    // top is y less the margin plus the glyph offset.
    const int left = 10 - font->margin;
    const int top = 10 - font->margin + glyph.offset;
    for (int y = 0; y < glyph.height + 2 * font->margin; ++y) {
        for (int x = 0; x < glyph.advance + 2 * font->margin; ++x) {
            // Nibbles are read high first, as the fixture packs them. Nibble 2 is the body (role
            // 1, level 5) and nibble 3 is the outline (role 2, level 6).
            int n = y * glyph.rowNibbles + x;
            uint8_t v = (n & 1) != 0 ? glyph.pixels[n / 2] & 0x0F : glyph.pixels[n / 2] >> 4;
            if (v == 2) expected[static_cast<size_t>(top + y)][static_cast<size_t>(left + x)] = '5';
            if (v == 3) expected[static_cast<size_t>(top + y)][static_cast<size_t>(left + x)] = '6';
        }
    }
    EXPECT_EQ(PixelMap(*canvas), expected);

    // The same code on page 0 is another letter; on page 2 it is nothing.
    CanvasRef latin = TextCanvas(40, 40, *font);
    latin->DrawText(10, 10, TextTwoTone, 0, TextString::FromCell(MakeCell(0xC6, 0)));
    EXPECT_NE(PixelMap(*latin), expected);
    CanvasRef none = TextCanvas(40, 40, *font);
    TextString pageTwo = TextString::FromCell(MakeCell(0xC6, 2));
    // A second page-2 cell checks that a following character draws nothing either.
    pageTwo.AppendCell(MakeCell('A', 2));
    none->DrawText(10, 10, TextTwoTone, 0, pageTwo);
    none->DrawTextWrapped(10, 10, pageTwo);
    EXPECT_EQ(Drawn(*none), (Box{40, 40, -1, -1}));
}

TEST(CanvasTextTest, EveryRoleIsBackAfterEveryTextOperation)
{
    const Font* font = FontByNumber(FontControlDefault);
    ASSERT_NE(font, nullptr);
    CanvasRef canvas = TextCanvas(120, 60, *font);
    const auto before = Roles(*canvas);
    const TextString text = T("Depth |1|\xC6\xC8|0| 12.5");
    // Stepping by 0x13 covers 216 flag sets below 0x1000. Odd sets use the turned renderer.
    for (int flags = 0; flags < 0x1000; flags += 0x13) {
        canvas->DrawText(60, 30, flags, flags & 1 ? 90 : 0, text);
        canvas->DrawTextInColour(60, 30, flags, 0, text, 3);
        // flags % 7 and flags % 11 give ranges that are sometimes empty and sometimes run past the
        // text.
        canvas->DrawTextInBox(20, 30, flags % 7, flags % 11, text, flags, 3, 3);
        // The x value runs from -50 to 149, across both edges.
        canvas->DrawTextWrapped(flags % 200 - 50, 30, text);
        ASSERT_EQ(Roles(*canvas), before) << std::hex << flags;
    }
}
