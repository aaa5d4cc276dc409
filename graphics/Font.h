// Font and Glyph: the bitmap fonts every text is drawn in, and the table of the 31 font slots.
//
// A glyph is a box of 4-bit values that carries its own outline: 1 transparent, 2 body, 3 the
// ring of outline pixels around the body. The box is (advance + 2 x margin) pixels wide and
// (height + 2 x margin) tall, rows top first, each row rowNibbles nibbles long (the width rounded
// up to whole bytes, the padding nibble 1), two pixels a byte with the left one in the high
// nibble. The vertical offset places the body's top row relative to the top of the text line;
// it may be negative (accents over capitals). A glyph of height 0 draws nothing.
//
// Each page's glyph table starts with the font's empty glyph: advance minus the spacing, height 0,
// so that a character without a glyph of its own (glyph index 0) takes no room. A font holds
// pages 0 and 1; a cell of any other page has no glyph. The data is read-only and lives for the
// whole program (graphics/FontData.cpp, made by graphics/fontgen).
#pragma once

#include <cstdint>

#include "runtime/FontPage.h"

struct Glyph {
    int8_t advance;
    uint8_t height;
    int8_t offset;
    uint8_t rowNibbles;
    const uint8_t* pixels;
};

struct Font {
    int8_t lineHeight;
    uint8_t lineGap;
    uint8_t spacing;
    uint8_t descent;
    uint8_t ascent;
    uint8_t margin;
    uint8_t glyphIndex[FontPageCount][256];
    const Glyph* glyphs[FontPageCount];
};

constexpr int FontSlotCount = 31;
// Font numbers below this one take part in fitting a text to a box.
constexpr int FontFittingLimit = 25;
// The fitting fonts come in families, one face in rising sizes: the runs between empty slots,
// except that the digit-only fonts from this slot on follow 16-19 with no gap and are a family of
// their own.
constexpr int FontDigitFamilyFirst = 20;
// The default font of controls and of the call-outs.
constexpr int FontControlDefault = 11;

// The font slots by number; an empty slot is null.
extern const Font* const FontTable[FontSlotCount];

// The font of slot n, or null for an empty slot or a number outside 0..30.
inline const Font* FontByNumber(int n) { return n >= 0 && n < FontSlotCount ? FontTable[n] : nullptr; }

// Whether slot n + 1 holds the next size of font n's family.
inline bool FontHasNextSize(int n)
{
    return n + 1 != FontDigitFamilyFirst && FontByNumber(n) != nullptr && FontByNumber(n + 1) != nullptr;
}

// The glyph of cell in font: its own, or the font's empty glyph when it has none.
inline const Glyph& GlyphOfCell(const Font& font, Cell cell)
{
    uint8_t page = CellPage(cell);
    if (page >= FontPageCount) return font.glyphs[0][0];
    return font.glyphs[page][font.glyphIndex[page][CellCharacter(cell)]];
}
