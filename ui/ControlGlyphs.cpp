// The control glyphs as data: each is written row by row, one hexadecimal digit a colour number,
// and turned into its byte block at compile time; a row of the wrong length stops the build. The
// inactive knob is the active one with its body recoloured. The blocks are not const because a
// Bitmap hands out its bytes as writable; they are constinit so that they hold their pixels before
// any code runs.
#include "ui/ControlGlyphs.h"

#include <array>

#include "runtime/Point.h"

namespace {

// One byte per pixel, row after row, so the pixel at column c of row r sits at r * Width + c.
template <int Width, int Height>
using Pixels = std::array<uint8_t, Width * Height>;

// Only lower-case digits are accepted. Because every block is constinit, a throw during this
// constant evaluation stops the build instead of running.
constexpr uint8_t HexDigit(char c)
{
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    throw "a glyph row holds a character that is no hexadecimal digit";
}

template <int Width, int Height>
constexpr Pixels<Width, Height> FromRows(const char* const (&rows)[Height])
{
    // Zero-filled first, though a row of the right length overwrites every byte of its row.
    Pixels<Width, Height> pixels{};
    for (int r = 0; r < Height; ++r) {
        int c = 0;
        // The length test comes before the write, so a long row is rejected before it can spill
        // into the next row. For Width 11 the row "44444444442" ends with c equal to 11 and
        // passes.
        for (; rows[r][c] != '\0'; ++c) {
            if (c >= Width) throw "a glyph row is too long";
            pixels[r * Width + c] = HexDigit(rows[r][c]);
        }
        if (c != Width) throw "a glyph row is too short";
    }
    return pixels;
}

// Works on its own copy and returns it, turning every pixel equal to from into to and leaving all
// other values as they are.
template <int Width, int Height>
constexpr Pixels<Width, Height> Recoloured(Pixels<Width, Height> pixels, uint8_t from, uint8_t to)
{
    for (uint8_t& value : pixels) {
        if (value == from) value = to;
    }
    return pixels;
}

// Thirteen rows of thirteen digits each, matching the FromRows<13, 13> call below.
constexpr const char* CheckBoxOnRows[13] = {
    "4444444444441",
    "4222222222231",
    "4255555555531",
    "4257755577531",
    "4257775777531",
    "4255777775531",
    "4255577755531",
    "4255777775531",
    "4257775777531",
    "4257755577531",
    "4255555555531",
    "4333333333331",
    "1111111111111",
};

constexpr const char* CheckBoxOffRows[13] = {
    "4444444444441",
    "4222222222231",
    "4255555555531",
    "4255555555531",
    "4255555555531",
    "4255555555531",
    "4255555555531",
    "4255555555531",
    "4255555555531",
    "4255555555531",
    "4255555555531",
    "4333333333331",
    "1111111111111",
};

constexpr const char* RadioOnRows[13] = {
    "0000044400000",
    "0004422244000",
    "0042255522100",
    "0425555555310",
    "0425577755310",
    "4255777775531",
    "4255777775531",
    "4255777775531",
    "0425577755310",
    "0425555555310",
    "0013355533100",
    "0001133311000",
    "0000011100000",
};

constexpr const char* RadioOffRows[13] = {
    "0000044400000",
    "0004422244000",
    "0042255522100",
    "0425555555310",
    "0425555555310",
    "4255555555531",
    "4255555555531",
    "4255555555531",
    "0425555555310",
    "0425555555310",
    "0013355533100",
    "0001133311000",
    "0000011100000",
};

// Eleven digits by nineteen rows; the cells written 'a' are the body that Recoloured replaces for
// the greyed knob.
constexpr const char* KnobActiveRows[19] = {
    "44444444442",
    "41111111142",
    "41aaaaaaa42",
    "41aaaaaaa42",
    "41aaaaaaa42",
    "41aaaaaaa42",
    "41aaaaaaa42",
    "41aaaaaaa42",
    "41aaaaaaa42",
    "41aaaaaaa42",
    "41aaaaaaa42",
    "41aaaaaaa42",
    "41aaaaaaa42",
    "41aaaaaaa42",
    "041aaaaa420",
    "0041aaa4200",
    "00041a42000",
    "00004420000",
    "00000200000",
};

constexpr const char* TickRows[3] = {
    "00700",
    "07770",
    "77777",
};

// The knob's body colours: active and greyed.
constexpr uint8_t KnobBodyActive = 10;
// KnobBodyActive has to equal the digit 'a' used in the knob rows, or Recoloured finds nothing to
// change.
constexpr uint8_t KnobBodyInactive = 6;

// constinit demands constant initialisation, which forces FromRows to run at compile time, so a
// bad row cannot reach the running program.
constinit Pixels<13, 13> checkBoxOn = FromRows<13, 13>(CheckBoxOnRows);
constinit Pixels<13, 13> checkBoxOff = FromRows<13, 13>(CheckBoxOffRows);
constinit Pixels<13, 13> radioOn = FromRows<13, 13>(RadioOnRows);
constinit Pixels<13, 13> radioOff = FromRows<13, 13>(RadioOffRows);
constinit Pixels<11, 19> knobActive = FromRows<11, 19>(KnobActiveRows);
// Built again from the same rows, so the two knobs differ only in their body cells.
constinit Pixels<11, 19> knobInactive =
    Recoloured<11, 19>(FromRows<11, 19>(KnobActiveRows), KnobBodyActive, KnobBodyInactive);
constinit Pixels<5, 3> tick = FromRows<5, 3>(TickRows);

}  // namespace

// The size passed here is not tied to the array's template sizes; changing a glyph's dimensions
// means changing both places.
const Bitmap GlyphCheckBoxOn(Point(13, 13), checkBoxOn.data());
const Bitmap GlyphCheckBoxOff(Point(13, 13), checkBoxOff.data());
const Bitmap GlyphRadioOn(Point(13, 13), radioOn.data());
const Bitmap GlyphRadioOff(Point(13, 13), radioOff.data());
const Bitmap GlyphKnobActive(Point(11, 19), knobActive.data());
const Bitmap GlyphKnobInactive(Point(11, 19), knobInactive.data());
const Bitmap GlyphTick(Point(5, 3), tick.data());

// Entries are listed in storing order, not by icon id. Because each entry holds a reference, a
// table with fewer than ControlGlyphCount initialisers does not compile.
const ControlGlyph ControlGlyphs[ControlGlyphCount] = {
    {IconCheckBoxOn, GlyphCheckBoxOn},       {IconCheckBoxOff, GlyphCheckBoxOff},
    {IconRadioOn, GlyphRadioOn},             {IconRadioOff, GlyphRadioOff},
    {IconKnobActive, GlyphKnobActive},       {IconKnobInactive, GlyphKnobInactive},
    {IconTick, GlyphTick},
};
