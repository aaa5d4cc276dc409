// FontGen: writes graphics/FontData.cpp, the glyph data of the bitmap fonts.
//
//   FontGen <FontData.cpp>
//
// Run from the repository's root as RegenerateCommand below says; the command is also written at
// the head of the output, and the program prints a line per font: its pixel size and the glyphs
// that had to be cut or raised to stay within the line. Each font slot names its source, its
// metrics and the characters it covers. A font drawn from a face is rendered hinted and
// monochrome at the largest pixel size whose reference glyph ("H", or "0" in the digit fonts) is
// at most ascent rows tall, and seven eighths of that size wide (see WidthOfSize); the fonts of
// five rows come from the 3 x 5 designs in this file. Every
// glyph is trimmed to its ink and kept within the line (see FitIntoLine); the digits of a font
// are centred in the widest digit's width; then each glyph gets its ring of outline pixels and is
// packed four bits a pixel.
//
// The output depends only on this program, the FreeType version and the two face files; its
// head records the version and the SHA-256 of both files, so a different result can be traced to
// its cause. Limits: the face paths are fixed (those of Debian's fonts-dejavu-extra); a face that
// lacks a covered character, or a glyph too large for the Glyph fields, stops the program and
// leaves the output file untouched.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The command, in two lines, that writes the checked-in file from the repository's root.
constexpr const char* RegenerateCommand[] = {
    "cmake -S . -B build/fontgen -DT7_BUILD_FONTGEN=ON && cmake --build build/fontgen --target FontGen &&",
    "build/fontgen/graphics/fontgen/FontGen graphics/FontData.cpp",
};

// The condensed faces, further narrowed by WidthOfSize: the screens' layouts were drawn for
// narrow fonts, and the widest menu title ("Upper And Lower Limits...") must fit the 216 pixels
// that a menu row leaves it.
constexpr const char* SansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf";
constexpr const char* BoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";

// The notice that must travel with every copy of glyphs drawn from the two faces, as the faces'
// copyright file gives it.
constexpr const char* FaceLicence = R"(Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved.
Bitstream Vera is a trademark of Bitstream, Inc.
DejaVu changes are in public domain.

Permission is hereby granted, free of charge, to any person obtaining a copy
of the fonts accompanying this license ("Fonts") and associated
documentation files (the "Font Software"), to reproduce and distribute the
Font Software, including without limitation the rights to use, copy, merge,
publish, distribute, and/or sell copies of the Font Software, and to permit
persons to whom the Font Software is furnished to do so, subject to the
following conditions:

The above copyright and trademark notices and this permission notice shall
be included in all copies of one or more of the Font Software typefaces.

The Font Software may be modified, altered, or added to, and in particular
the designs of glyphs or characters in the Fonts may be modified and
additional glyphs or characters may be added to the Fonts, only if the fonts
are renamed to names not containing either the words "Bitstream" or the word
"Vera".

This License becomes null and void to the extent applicable to Fonts or Font
Software that has been modified and is distributed under the "Bitstream
Vera" names.

The Font Software may be sold as part of a larger software package but no
copy of one or more of the Font Software typefaces may be sold by itself.

THE FONT SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS
OR IMPLIED, INCLUDING BUT NOT LIMITED TO ANY WARRANTIES OF MERCHANTABILITY,
FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT OF COPYRIGHT, PATENT,
TRADEMARK, OR OTHER RIGHT. IN NO EVENT SHALL BITSTREAM OR THE GNOME
FOUNDATION BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, INCLUDING
ANY GENERAL, SPECIAL, INDIRECT, INCIDENTAL, OR CONSEQUENTIAL DAMAGES,
WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF
THE USE OR INABILITY TO USE THE FONT SOFTWARE OR FROM OTHER DEALINGS IN THE
FONT SOFTWARE.

Except as contained in this notice, the names of Gnome, the Gnome
Foundation, and Bitstream Inc., shall not be used in advertising or
otherwise to promote the sale, use or other dealings in this Font Software
without prior written authorization from the Gnome Foundation or Bitstream
Inc., respectively. For further information, contact: fonts at gnome dot
org.)";

enum class Source { Sans, Bold, Small };

enum class Coverage {
    Latin,           // printable ASCII, the tick, ¡ ° ¿, the accented capitals and small letters; Cyrillic
    Basic,           // printable ASCII without ~; Cyrillic without the seven rarest small letters
    BasicNoGrave,    // Basic without the grave accent
    Digits,          // 0-9 - .
    SignedDigits,    // 0-9 + , - .
    Printable87,     // printable ASCII without \ ^ _ ` { | } ~
    Printable84,     // Printable87 without @ [ ]
    AlphaNumeric,    // space, 0-9, A-Z, a-z, - .
};

struct FontRecipe {
    int slot;
    Source source;
    int lineHeight;
    int lineGap;
    int spacing;
    int descent;
    int ascent;
    int margin;
    Coverage coverage;
};

constexpr FontRecipe Fonts[] = {
    {2, Source::Sans, 11, 1, 1, 2, 7, 2, Coverage::Latin},
    {3, Source::Sans, 13, 1, 1, 3, 8, 2, Coverage::Latin},
    {4, Source::Sans, 16, 2, 2, 3, 10, 2, Coverage::Latin},
    {5, Source::Sans, 18, 2, 2, 3, 12, 2, Coverage::Latin},
    {8, Source::Bold, 12, 1, 1, 3, 7, 2, Coverage::Latin},
    {9, Source::Bold, 13, 1, 1, 3, 8, 2, Coverage::Latin},
    {10, Source::Bold, 16, 2, 1, 3, 10, 2, Coverage::Latin},
    {11, Source::Bold, 18, 2, 2, 3, 12, 2, Coverage::Latin},
    {12, Source::Bold, 23, 2, 2, 4, 15, 2, Coverage::Latin},
    {13, Source::Sans, 23, 2, 2, 4, 15, 2, Coverage::Latin},
    {16, Source::Bold, 13, 1, 1, 3, 8, 2, Coverage::Basic},
    {17, Source::Bold, 16, 2, 1, 3, 10, 2, Coverage::Basic},
    {18, Source::Bold, 18, 2, 2, 3, 12, 2, Coverage::BasicNoGrave},
    {19, Source::Bold, 23, 2, 2, 4, 15, 2, Coverage::BasicNoGrave},
    {20, Source::Bold, 22, 2, 2, 0, 22, 2, Coverage::Digits},
    {21, Source::Bold, 29, 2, 3, 0, 29, 2, Coverage::Digits},
    {22, Source::Bold, 35, 5, 2, 0, 35, 2, Coverage::SignedDigits},
    {23, Source::Bold, 47, 5, 2, 0, 47, 2, Coverage::SignedDigits},
    {24, Source::Bold, 70, 5, 3, 0, 70, 2, Coverage::SignedDigits},
    {26, Source::Sans, 23, 2, 2, 4, 15, 2, Coverage::BasicNoGrave},
    {27, Source::Small, 5, 1, 1, 0, 5, 0, Coverage::Digits},
    {28, Source::Small, 5, 1, 1, 0, 5, 2, Coverage::Printable84},
    {29, Source::Small, 5, 1, 1, 0, 5, 2, Coverage::Printable87},
    {30, Source::Bold, 12, 1, 1, 3, 7, 2, Coverage::AlphaNumeric},
};

constexpr int SlotCount = 31;

// The 3 x 5 designs, rows top first separated by '/', '#' ink. Most small letters are three rows
// tall; those with a tail sit one row higher so that the tail fits in the line.
// M, N, W, m and w take more than three columns to stay readable.
struct SmallDesign {
    char character;
    const char* rows;
};

constexpr SmallDesign SmallDesigns[] = {
    {'!', "#/#/#/./#"},
    {'"', "#.#/#.#/.../.../..."},
    {'#', "#.#/###/#.#/###/#.#"},
    {'$', ".##/##./.#./.##/##."},
    {'%', "#.#/..#/.#./#../#.#"},
    {'&', ".#./#.#/.#./#.#/.##"},
    {'\'', "#/#/././."},
    {'(', ".#/#./#./#./.#"},
    {')', "#./.#/.#/.#/#."},
    {'*', ".../#.#/.#./#.#/..."},
    {'+', ".../.#./###/.#./..."},
    {',', "../../../.#/#."},
    {'-', ".../.../###/.../..."},
    {'.', "././././#"},
    {'/', "..#/..#/.#./#../#.."},
    {'0', "###/#.#/#.#/#.#/###"},
    {'1', ".#./##./.#./.#./###"},
    {'2', "##./..#/.#./#../###"},
    {'3', "##./..#/.#./..#/##."},
    {'4', "#.#/#.#/###/..#/..#"},
    {'5', "###/#../##./..#/##."},
    {'6', ".##/#../###/#.#/###"},
    {'7', "###/..#/..#/.#./.#."},
    {'8', "###/#.#/###/#.#/###"},
    {'9', "###/#.#/###/..#/##."},
    {':', "./#/./#/."},
    {';', "../.#/../.#/#."},
    {'<', "..#/.#./#../.#./..#"},
    {'=', ".../###/.../###/..."},
    {'>', "#../.#./..#/.#./#.."},
    {'?', "##./..#/.#./.../.#."},
    {'@', ".#./#.#/#.#/#../.##"},
    {'A', ".#./#.#/###/#.#/#.#"},
    {'B', "##./#.#/##./#.#/##."},
    {'C', ".##/#../#../#../.##"},
    {'D', "##./#.#/#.#/#.#/##."},
    {'E', "###/#../##./#../###"},
    {'F', "###/#../##./#../#.."},
    {'G', ".##/#../#.#/#.#/.##"},
    {'H', "#.#/#.#/###/#.#/#.#"},
    {'I', "###/.#./.#./.#./###"},
    {'J', "..#/..#/..#/#.#/.#."},
    {'K', "#.#/#.#/##./#.#/#.#"},
    {'L', "#../#../#../#../###"},
    {'M', "#...#/##.##/#.#.#/#...#/#...#"},
    {'N', "#..#/##.#/#.##/#..#/#..#"},
    {'O', ".#./#.#/#.#/#.#/.#."},
    {'P', "##./#.#/##./#../#.."},
    {'Q', ".#./#.#/#.#/##./.##"},
    {'R', "##./#.#/##./#.#/#.#"},
    {'S', ".##/#../.#./..#/##."},
    {'T', "###/.#./.#./.#./.#."},
    {'U', "#.#/#.#/#.#/#.#/###"},
    {'V', "#.#/#.#/#.#/#.#/.#."},
    {'W', "#...#/#...#/#.#.#/##.##/#...#"},
    {'X', "#.#/#.#/.#./#.#/#.#"},
    {'Y', "#.#/#.#/.#./.#./.#."},
    {'Z', "###/..#/.#./#../###"},
    {'[', "##/#./#./#./##"},
    {']', "##/.#/.#/.#/##"},
    {'a', ".../.../.##/#.#/.##"},
    {'b', "#../#../##./#.#/##."},
    {'c', ".../.../.##/#../.##"},
    {'d', "..#/..#/.##/#.#/.##"},
    {'e', ".../.#./#.#/##./.##"},
    {'f', ".#/#./##/#./#."},
    {'g', ".../.##/#.#/.##/##."},
    {'h', "#../#../##./#.#/#.#"},
    {'i', "#/./#/#/#"},
    {'j', ".#/../.#/.#/#."},
    {'k', "#../#../#.#/##./#.#"},
    {'l', "#./#./#./#./.#"},
    {'m', "...../...../####./#.#.#/#.#.#"},
    {'n', ".../.../##./#.#/#.#"},
    {'o', ".../.../.#./#.#/.#."},
    {'p', ".../##./#.#/##./#.."},
    {'q', ".../.##/#.#/.##/..#"},
    {'r', ".../.../#.#/##./#.."},
    {'s', ".../.../.##/.#./##."},
    {'t', ".#./###/.#./.#./.##"},
    {'u', ".../.../#.#/#.#/.##"},
    {'v', ".../.../#.#/#.#/.#."},
    {'w', "...../...../#...#/#.#.#/.#.#."},
    {'x', ".../.../#.#/.#./#.#"},
    {'y', ".../#.#/#.#/.#./#.."},
    {'z', ".../.../##./.#./.##"},
};

// The pixel advance of a space in the 3 x 5 fonts, the counterpart of a face's advance.
constexpr int SmallSpaceAdvance = 3;

// The ink of one glyph: width x height pixels, the top row `top` rows below the text top.
struct Body {
    int width = 0;
    int height = 0;
    int top = 0;
    std::vector<uint8_t> ink;  // row by row, 1 = ink

    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && ink[y * width + x] != 0; }
};

struct GlyphData {
    int code = 0;
    int advance = 0;
    int height = 0;
    int offset = 0;
    int rowNibbles = 0;
    std::vector<uint8_t> bytes;
};

struct BuiltFont {
    const FontRecipe* recipe = nullptr;
    std::string sourceName;
    int pixelSize = 0;
    std::vector<GlyphData> pages[2];
    // Page << 8 | code of the glyphs that FitIntoLine changed, for the program's summary.
    std::vector<int> cutCodes;
    std::vector<int> raisedCodes;
};

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

std::vector<uint8_t> ReadFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) Fail(std::string("cannot read ") + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string Sha256Hex(const std::vector<uint8_t>& data)
{
    static constexpr uint32_t K[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
    };
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::vector<uint8_t> message = data;
    uint64_t bits = static_cast<uint64_t>(data.size()) * 8;
    message.push_back(0x80);
    while (message.size() % 64 != 56) message.push_back(0);
    for (int i = 7; i >= 0; --i) message.push_back(static_cast<uint8_t>(bits >> (i * 8)));
    for (size_t chunk = 0; chunk < message.size(); chunk += 64) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i) {
            const uint8_t* p = &message[chunk + i * 4];
            w[i] = static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                   static_cast<uint32_t>(p[2]) << 8 | p[3];
        }
        for (int i = 16; i < 64; ++i) {
            uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            uint32_t s1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
            uint32_t t1 = hh + s1 + ((e & f) ^ (~e & g)) + K[i] + w[i];
            uint32_t t2 = (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
        h[5] += f;
        h[6] += g;
        h[7] += hh;
    }
    std::string hex;
    char digits[9];
    for (uint32_t word : h) {
        std::snprintf(digits, sizeof digits, "%08x", word);
        hex += digits;
    }
    return hex;
}

void AddRange(std::vector<int>& codes, int first, int last)
{
    for (int c = first; c <= last; ++c) codes.push_back(c);
}

std::vector<int> SortedWithout(std::vector<int> codes, std::initializer_list<int> left)
{
    std::erase_if(codes, [&](int c) { return std::find(left.begin(), left.end(), c) != left.end(); });
    std::sort(codes.begin(), codes.end());
    return codes;
}

// The character codes of a page that have a glyph of their own, in ascending order.
std::vector<int> PageCodes(Coverage coverage, int page)
{
    std::vector<int> codes;
    if (page == 1) {
        bool cyrillic = coverage == Coverage::Latin || coverage == Coverage::Basic || coverage == Coverage::BasicNoGrave;
        if (!cyrillic) return codes;
        // А to я at 0xC0 to 0xFF, Ё at 0xA8, ё at 0xB8
        AddRange(codes, 0xC0, 0xFF);
        codes.push_back(0xA8);
        codes.push_back(0xB8);
        if (coverage == Coverage::Latin) return SortedWithout(codes, {});
        // ё ъ э щ ф ц ю, the seven rarest small letters
        return SortedWithout(codes, {0xB8, 0xFA, 0xFD, 0xF9, 0xF4, 0xF6, 0xFE});
    }
    switch (coverage) {
    case Coverage::Latin:
        AddRange(codes, 0x20, 0x7E);
        codes.insert(codes.end(), {0x80, 0xA1, 0xB0, 0xBF});
        AddRange(codes, 0xC0, 0xFF);
        return SortedWithout(codes, {0xD0, 0xD7, 0xDE, 0xF0, 0xF7, 0xFE});
    case Coverage::Basic:
        AddRange(codes, 0x20, 0x7E);
        return SortedWithout(codes, {'~'});
    case Coverage::BasicNoGrave:
        AddRange(codes, 0x20, 0x7E);
        return SortedWithout(codes, {'`', '~'});
    case Coverage::Digits:
        AddRange(codes, '0', '9');
        codes.insert(codes.end(), {'-', '.'});
        return SortedWithout(codes, {});
    case Coverage::SignedDigits:
        AddRange(codes, '0', '9');
        codes.insert(codes.end(), {'+', ',', '-', '.'});
        return SortedWithout(codes, {});
    case Coverage::Printable87:
        AddRange(codes, 0x20, 0x7E);
        return SortedWithout(codes, {'\\', '^', '_', '`', '{', '|', '}', '~'});
    case Coverage::Printable84:
        AddRange(codes, 0x20, 0x7E);
        return SortedWithout(codes, {'\\', '^', '_', '`', '{', '|', '}', '~', '@', '[', ']'});
    case Coverage::AlphaNumeric:
        codes.insert(codes.end(), {' ', '-', '.'});
        AddRange(codes, '0', '9');
        AddRange(codes, 'A', 'Z');
        AddRange(codes, 'a', 'z');
        return SortedWithout(codes, {});
    }
    return codes;
}

// Page 0 is Latin-1 at every code used, but 0x80, the overlay-data list's mark, is drawn as a tick.
uint32_t CodePoint(int page, int code)
{
    if (page == 0) return code == 0x80 ? 0x2713 : static_cast<uint32_t>(code);
    if (code == 0xA8) return 0x401;
    if (code == 0xB8) return 0x451;
    return static_cast<uint32_t>(0x410 + code - 0xC0);
}

bool IsDigit(int code) { return code >= '0' && code <= '9'; }

int ReferenceCharacter(Coverage coverage)
{
    return coverage == Coverage::Digits || coverage == Coverage::SignedDigits ? '0' : 'H';
}

Body Trim(const Body& body)
{
    int left = body.width, right = -1, top = body.height, bottom = -1;
    for (int y = 0; y < body.height; ++y) {
        for (int x = 0; x < body.width; ++x) {
            if (!body.At(x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    Body trimmed;
    if (right < 0) return trimmed;
    trimmed.width = right - left + 1;
    trimmed.height = bottom - top + 1;
    trimmed.top = body.top + top;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) trimmed.ink.push_back(body.At(x, y) ? 1 : 0);
    }
    return trimmed;
}

enum class Fit { Whole, Cut, Raised };

// Keeps a trimmed body within the line: descenders are cut at the line's last row. A font without
// descent has no room below its base line, so a glyph reaching below it (the comma) is raised to
// end on the last row rather than lose its tail; so is a glyph that lies wholly below the line
// (the underscore at some sizes), which the cut would leave without ink.
Fit FitIntoLine(Body& body, int lastRow, bool hasDescent)
{
    int bottom = body.top + body.height - 1;
    if (bottom <= lastRow) return Fit::Whole;
    if (!hasDescent || body.top > lastRow) {
        body.top -= bottom - lastRow;
        return Fit::Raised;
    }
    body.height = lastRow - body.top + 1;
    body.ink.resize(static_cast<size_t>(body.height) * body.width);
    body = Trim(body);
    return Fit::Cut;
}

Body WidenCentred(const Body& body, int width)
{
    Body wide;
    wide.width = width;
    wide.height = body.height;
    wide.top = body.top;
    int left = (width - body.width) / 2;
    wide.ink.assign(static_cast<size_t>(width) * body.height, 0);
    for (int y = 0; y < body.height; ++y) {
        for (int x = 0; x < body.width; ++x) wide.ink[y * width + x + left] = body.At(x, y) ? 1 : 0;
    }
    return wide;
}

// The ring: a pixel that is not body but has a body pixel within the (2m + 1)-square centred on
// it, the square's four corners left out so that the outline is round.
uint8_t BoxValue(const Body& body, int margin, int x, int y)
{
    int bx = x - margin;
    int by = y - margin;
    if (body.At(bx, by)) return 2;
    for (int dy = -margin; dy <= margin; ++dy) {
        for (int dx = -margin; dx <= margin; ++dx) {
            bool corner = std::abs(dx) == margin && std::abs(dy) == margin;
            if (!corner && body.At(bx + dx, by + dy)) return 3;
        }
    }
    return 1;
}

GlyphData Pack(int code, const Body& body, int margin)
{
    GlyphData glyph;
    glyph.code = code;
    glyph.advance = body.width;
    glyph.height = body.height;
    glyph.offset = body.top;
    int boxWidth = body.width + 2 * margin;
    int boxHeight = body.height + 2 * margin;
    glyph.rowNibbles = (boxWidth + 1) & ~1;
    for (int y = 0; y < boxHeight; ++y) {
        for (int x = 0; x < glyph.rowNibbles; x += 2) {
            uint8_t high = BoxValue(body, margin, x, y);
            uint8_t low = x + 1 < boxWidth ? BoxValue(body, margin, x + 1, y) : 1;
            glyph.bytes.push_back(static_cast<uint8_t>(high << 4 | low));
        }
    }
    if (glyph.advance > 127 || glyph.height > 255 || glyph.offset < -128 || glyph.offset > 127 ||
        glyph.rowNibbles > 255)
        Fail("glyph " + std::to_string(code) + " is too large for the Glyph fields");
    return glyph;
}

GlyphData SpaceGlyph(int code, int pixelAdvance, int spacing)
{
    GlyphData glyph;
    glyph.code = code;
    glyph.advance = pixelAdvance - spacing;
    return glyph;
}

// The horizontal pixel size of a face rendered size pixels tall: seven eighths, rounded.
int WidthOfSize(int size) { return (7 * size + 4) / 8; }

class Face {
public:
    Face(FT_Library library, const char* path)
    {
        if (FT_New_Face(library, path, 0, &face_) != 0) Fail(std::string("FreeType cannot open ") + path);
    }
    ~Face() { FT_Done_Face(face_); }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    void SetPixelSize(int size)
    {
        if (FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(WidthOfSize(size)), static_cast<FT_UInt>(size)) != 0)
            Fail("FreeType cannot set size " + std::to_string(size));
    }

    // Renders the character hinted and monochrome; the slot's bitmap and metrics are valid until
    // the next call.
    const FT_GlyphSlotRec& Render(uint32_t codePoint)
    {
        FT_UInt index = FT_Get_Char_Index(face_, codePoint);
        if (index == 0) Fail("the face has no glyph for U+" + Hex4(codePoint));
        // With FT_LOAD_RENDER the render mode follows the load target: FT_RENDER_MODE_MONO.
        if (FT_Load_Glyph(face_, index, FT_LOAD_TARGET_MONO | FT_LOAD_RENDER) != 0 ||
            face_->glyph->format != FT_GLYPH_FORMAT_BITMAP)
            Fail("FreeType cannot render U+" + Hex4(codePoint));
        const FT_Bitmap& bitmap = face_->glyph->bitmap;
        if (bitmap.rows > 0 && (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || bitmap.pitch <= 0))
            Fail("U+" + Hex4(codePoint) + " did not render as a top-down monochrome bitmap");
        return *face_->glyph;
    }

    // The body of the character with the base line `baseline` rows below the text top.
    Body RenderBody(uint32_t codePoint, int baseline)
    {
        const FT_GlyphSlotRec& slot = Render(codePoint);
        Body body;
        body.width = static_cast<int>(slot.bitmap.width);
        body.height = static_cast<int>(slot.bitmap.rows);
        body.top = baseline - slot.bitmap_top;
        for (int y = 0; y < body.height; ++y) {
            const unsigned char* row = slot.bitmap.buffer + y * slot.bitmap.pitch;
            for (int x = 0; x < body.width; ++x) body.ink.push_back((row[x / 8] >> (7 - x % 8)) & 1);
        }
        return Trim(body);
    }

private:
    static std::string Hex4(uint32_t codePoint)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%04X", codePoint);
        return text;
    }

    FT_Face face_ = nullptr;
};

Body SmallBody(int code)
{
    for (const SmallDesign& design : SmallDesigns) {
        if (design.character != code) continue;
        Body body;
        std::string rows = design.rows;
        std::stringstream stream(rows);
        std::string row;
        while (std::getline(stream, row, '/')) {
            if (body.height > 0 && static_cast<int>(row.size()) != body.width)
                Fail(std::string("ragged design of ") + design.character);
            body.width = static_cast<int>(row.size());
            for (char c : row) body.ink.push_back(c == '#' ? 1 : 0);
            ++body.height;
        }
        if (body.height != 5) Fail(std::string("the design of ") + design.character + " is not five rows");
        return Trim(body);
    }
    Fail("no 3 x 5 design for " + std::to_string(code));
}

BuiltFont BuildFont(const FontRecipe& recipe, FT_Library library)
{
    BuiltFont font;
    font.recipe = &recipe;
    std::vector<std::pair<int, Body>> bodies[2];
    int spaceAdvance = SmallSpaceAdvance;
    if (recipe.source == Source::Small) {
        font.sourceName = "the 3 x 5 designs";
        for (int page = 0; page < 2; ++page) {
            for (int code : PageCodes(recipe.coverage, page)) {
                if (code != ' ') bodies[page].emplace_back(code, SmallBody(code));
            }
        }
    } else {
        bool bold = recipe.source == Source::Bold;
        font.sourceName = bold ? "DejaVu Sans Condensed Bold" : "DejaVu Sans Condensed";
        Face face(library, bold ? BoldPath : SansPath);
        auto reference = static_cast<uint32_t>(ReferenceCharacter(recipe.coverage));
        for (int size = 1; size <= 4 * recipe.ascent; ++size) {
            face.SetPixelSize(size);
            if (static_cast<int>(face.Render(reference).bitmap.rows) <= recipe.ascent) font.pixelSize = size;
        }
        if (font.pixelSize == 0) Fail("no pixel size fits font " + std::to_string(recipe.slot));
        face.SetPixelSize(font.pixelSize);
        // The reference glyph ends on the base line's row; a round "0" reaches a row below the
        // base line, so the digit fonts, which have no descent, raise their base line by that row
        // to keep the digits whole.
        const FT_GlyphSlotRec& slot = face.Render(reference);
        int overshoot = std::max(0, static_cast<int>(slot.bitmap.rows) - slot.bitmap_top);
        int baseline = recipe.lineHeight - recipe.descent - overshoot;
        spaceAdvance = static_cast<int>((face.Render(' ').advance.x + 32) >> 6);
        for (int page = 0; page < 2; ++page) {
            for (int code : PageCodes(recipe.coverage, page)) {
                if (page == 0 && code == ' ') continue;
                bodies[page].emplace_back(code, face.RenderBody(CodePoint(page, code), baseline));
            }
        }
    }

    int digitWidth = 0;
    for (int page = 0; page < 2; ++page) {
        for (auto& [code, body] : bodies[page]) {
            Fit fit = FitIntoLine(body, recipe.lineHeight - 1, recipe.descent > 0);
            if (fit != Fit::Whole) (fit == Fit::Cut ? font.cutCodes : font.raisedCodes).push_back(page << 8 | code);
            if (page == 0 && IsDigit(code)) digitWidth = std::max(digitWidth, body.width);
        }
    }
    for (int page = 0; page < 2; ++page) {
        for (int code : PageCodes(recipe.coverage, page)) {
            if (page == 0 && code == ' ') {
                font.pages[page].push_back(SpaceGlyph(code, spaceAdvance, recipe.spacing));
                continue;
            }
            auto found = std::find_if(bodies[page].begin(), bodies[page].end(),
                                      [&](const auto& entry) { return entry.first == code; });
            Body body = page == 0 && IsDigit(code) ? WidenCentred(found->second, digitWidth) : found->second;
            font.pages[page].push_back(Pack(code, body, recipe.margin));
        }
    }
    return font;
}

std::string HexByte(uint8_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", value);
    return text;
}

std::string CodeComment(int code)
{
    char text[16];
    if (code > 0x20 && code < 0x7F && code != '\\') {
        std::snprintf(text, sizeof text, "0x%02X %c", code, code);
    } else {
        std::snprintf(text, sizeof text, "0x%02X", code);
    }
    return text;
}

constexpr int PixelBytesPerLine = 24;
constexpr int IndicesPerLine = 16;

void WriteFont(std::ostringstream& out, const BuiltFont& font)
{
    const FontRecipe& recipe = *font.recipe;
    std::string name = "Font" + std::to_string(recipe.slot);
    out << "// Font " << recipe.slot << ": " << font.sourceName;
    if (font.pixelSize > 0) out << " at " << font.pixelSize << " px, " << WidthOfSize(font.pixelSize) << " wide";
    out << ".\n";

    // Glyphs with the same box (Latin and Cyrillic letters of one shape) share their bytes.
    std::vector<uint8_t> pixels;
    std::map<std::string, size_t> placed;
    std::vector<size_t> starts[2];
    for (int page = 0; page < 2; ++page) {
        for (const GlyphData& glyph : font.pages[page]) {
            std::string key(glyph.bytes.begin(), glyph.bytes.end());
            auto [where, added] = placed.try_emplace(key, pixels.size());
            if (added) pixels.insert(pixels.end(), glyph.bytes.begin(), glyph.bytes.end());
            starts[page].push_back(where->second);
        }
    }
    out << "constexpr uint8_t " << name << "Pixels[] = {";
    for (size_t i = 0; i < pixels.size(); ++i) {
        out << (i % PixelBytesPerLine == 0 ? "\n    " : "") << HexByte(pixels[i]) << ",";
    }
    out << "\n};\n";

    for (int page = 0; page < 2; ++page) {
        out << "constexpr Glyph " << name << "Page" << page << "[] = {\n";
        out << "    {" << -recipe.spacing << ", 0, 0, 0, nullptr},  // no glyph\n";
        for (size_t i = 0; i < font.pages[page].size(); ++i) {
            const GlyphData& glyph = font.pages[page][i];
            out << "    {" << glyph.advance << ", " << glyph.height << ", " << glyph.offset << ", "
                << glyph.rowNibbles << ", ";
            if (glyph.bytes.empty()) {
                out << "nullptr";
            } else {
                out << name << "Pixels + " << starts[page][i];
            }
            out << "},  // " << CodeComment(glyph.code) << "\n";
        }
        out << "};\n";
    }

    out << "constexpr Font " << name << " = {\n";
    out << "    " << recipe.lineHeight << ", " << recipe.lineGap << ", " << recipe.spacing << ", " << recipe.descent << ", "
        << recipe.ascent << ", " << recipe.margin << ",\n";
    out << "    {";
    for (int page = 0; page < 2; ++page) {
        std::array<int, 256> index{};
        for (size_t i = 0; i < font.pages[page].size(); ++i) index[font.pages[page][i].code] = static_cast<int>(i + 1);
        out << (page == 0 ? "{" : "     {");
        for (int c = 0; c < 256; ++c) {
            if (c % IndicesPerLine == 0) out << "\n        ";
            out << index[c] << (c % IndicesPerLine == IndicesPerLine - 1 ? "," : ", ");
        }
        out << "\n     }" << (page == 0 ? ",\n" : "},\n");
    }
    out << "    {" << name << "Page0, " << name << "Page1},\n";
    out << "};\n\n";
}

void PrintCodes(const char* what, const std::vector<int>& codes)
{
    if (codes.empty()) return;
    std::printf("; %s:", what);
    for (int code : codes) std::printf(" %s0x%02X", code >> 8 != 0 ? "1:" : "", code & 0xFF);
}

std::string Generate()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) Fail("FreeType does not start");
    struct LibraryDone {
        FT_Library library;
        ~LibraryDone() { FT_Done_FreeType(library); }
    } done{library};
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(library, &major, &minor, &patch);

    std::vector<BuiltFont> fonts;
    for (const FontRecipe& recipe : Fonts) fonts.push_back(BuildFont(recipe, library));

    std::ostringstream out;
    out << "// The glyph data of the bitmap fonts, written by graphics/fontgen/FontGen.cpp: do not edit.\n"
           "//\n"
           "// Regenerate it from the repository's root with\n"
        << "//   " << RegenerateCommand[0] << "\n"
        << "//   " << RegenerateCommand[1] << "\n"
        << "// which gives this file byte for byte from the same FreeType version and face files:\n"
           "//   FreeType "
        << major << "." << minor << "." << patch << "\n"
        << "//   " << SansPath << "  SHA-256 " << Sha256Hex(ReadFile(SansPath)) << "\n"
        << "//   " << BoldPath << "  SHA-256 " << Sha256Hex(ReadFile(BoldPath)) << "\n"
        << "//\n"
           "// Fonts 2 to 5, 13 and 26 are drawn from DejaVu Sans Condensed, fonts 8 to 12, 16 to 24 and\n"
           "// 30 from DejaVu Sans Condensed Bold, rendered hinted and monochrome, seven eighths as wide as\n"
           "// tall; fonts 27 to 29 are this project's own 3 x 5 designs. The fonts here carry numbers\n"
           "// only, no names. The glyph shapes drawn from the two faces are under this notice:\n"
           "//\n";
    std::istringstream licence(FaceLicence);
    std::string line;
    while (std::getline(licence, line)) out << (line.empty() ? "//" : "//   " + line) << "\n";
    out << "\n#include \"graphics/Font.h\"\n\nnamespace {\n\n";
    for (const BuiltFont& font : fonts) WriteFont(out, font);
    out << "}  // namespace\n\nconst Font* const FontTable[FontSlotCount] = {\n";
    for (int slot = 0; slot < SlotCount; ++slot) {
        auto found = std::find_if(fonts.begin(), fonts.end(), [&](const BuiltFont& f) { return f.recipe->slot == slot; });
        out << "    " << (found == fonts.end() ? std::string("nullptr") : "&Font" + std::to_string(slot)) << ",\n";
    }
    out << "};\n";

    for (const BuiltFont& font : fonts) {
        std::printf("font %d: %s", font.recipe->slot, font.sourceName.c_str());
        if (font.pixelSize > 0) std::printf(" at %d px, %d wide", font.pixelSize, WidthOfSize(font.pixelSize));
        std::printf(", %zu / %zu glyphs", font.pages[0].size(), font.pages[1].size());
        PrintCodes("cut at the line's last row", font.cutCodes);
        PrintCodes("raised to end on it", font.raisedCodes);
        std::printf("\n");
    }
    return out.str();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <FontData.cpp>\n", argv[0]);
        return 2;
    }
    try {
        std::string text = Generate();
        std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
        file << text;
        file.close();
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "FontGen: %s\n", error.what());
        return 1;
    }
    return 0;
}
