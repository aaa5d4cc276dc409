/*
 * Builds three tables at compile time, each indexed by page × 256 + character: collation weights,
 * a lower-case map and an upper-case map, with page 0 laid out as Latin-1 and page 1 as
 * Windows-1251. The lookup functions guard pages past FontPageCount and keep the cell's page.
 * Markup text carries page changes as '|digit|', which DecodeFontMarkup reads and EncodeFontMarkup
 * writes, both starting on page 0.
 */
#include "runtime/FontPage.h"

namespace {

constexpr int Page1 = 256;

// Weights of the Latin letters: A 470, B 480 and so on; an accented letter takes its base
// letter's weight plus 2 plus its rank among that letter's accented forms.
constexpr uint16_t LetterWeight(char base) { return static_cast<uint16_t>(470 + 10 * (base - 'A')); }

struct AccentFamily {
    char base;
    uint8_t upper[7];  // Latin-1 codes, 0 ends the list; the lower-case forms are 0x20 above
};

// Rank is the position in a list: the second code of the A family weighs 470 + 2 + 1 = 473, and
// seven ranks fit in the gap of ten before B at 480.
constexpr AccentFamily AccentFamilies[] = {
    {'A', {0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6}},
    {'C', {0xC7}},
    {'D', {0xD0}},
    {'E', {0xC8, 0xC9, 0xCA, 0xCB}},
    {'I', {0xCC, 0xCD, 0xCE, 0xCF}},
    {'N', {0xD1}},
    {'O', {0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD8}},
    {'T', {0xDE}},
    {'U', {0xD9, 0xDA, 0xDB, 0xDC}},
    {'Y', {0xDD}},
};

// Windows-1251: the capitals А to Я (without Ё) at 0xC0 to 0xDF, their small letters 0x20 above;
// Ё and ё apart.
constexpr uint8_t CyrillicCapitalA = 0xC0;
constexpr uint8_t CyrillicCapitalYo = 0xA8;
constexpr uint8_t CyrillicSmallYo = 0xB8;
constexpr int CyrillicIeRank = 5;  // Е, after which Ё sorts

constexpr std::array<uint16_t, FontPageCells> BuildCollationTable()
{
    std::array<uint16_t, FontPageCells> table{};
    // Every cell starts unplaced and only the cells set below get a weight; upper and lower case
    // share one weight, so sorting ignores case.
    for (auto& weight : table) weight = CollationUnplaced;
    table[0] = 0;
    table[' '] = 10;
    for (int d = 0; d < 10; ++d) table['0' + d] = static_cast<uint16_t>(370 + 10 * d);
    for (char c = 'A'; c <= 'Z'; ++c) {
        table[static_cast<uint8_t>(c)] = LetterWeight(c);
        table[static_cast<uint8_t>(c + 0x20)] = LetterWeight(c);
    }
    for (const AccentFamily& family : AccentFamilies) {
        for (int rank = 0; rank < 7 && family.upper[rank] != 0; ++rank) {
            auto weight = static_cast<uint16_t>(LetterWeight(family.base) + 2 + rank);
            table[family.upper[rank]] = weight;
            table[family.upper[rank] + 0x20] = weight;
        }
    }
    table[0xDF] = LetterWeight('S') + 2;  // ß
    table[0xFF] = LetterWeight('Y') + 3;  // ÿ, after ý

    // Russian follows the last page-0 letter; 1470 keeps the page-1 letters 1000 above the
    // page-0 alphabet's start.
    for (int rank = 0; rank < 32; ++rank) {
        // Ranks after Е move up one place, so Ё takes position 6 at 1530 and rank 6 gets 1540.
        int position = rank > CyrillicIeRank ? rank + 1 : rank;
        auto weight = static_cast<uint16_t>(1470 + 10 * position);
        table[Page1 + CyrillicCapitalA + rank] = weight;
        table[Page1 + CyrillicCapitalA + 0x20 + rank] = weight;
    }
    auto yoWeight = static_cast<uint16_t>(1470 + 10 * (CyrillicIeRank + 1));
    table[Page1 + CyrillicCapitalYo] = yoWeight;
    table[Page1 + CyrillicSmallYo] = yoWeight;
    return table;
}

constexpr bool IsLatin1Capital(int c) { return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7); }
constexpr bool IsCyrillicCapital(int c) { return c >= CyrillicCapitalA && c <= CyrillicCapitalA + 31; }

constexpr std::array<uint8_t, FontPageCells> BuildCaseTable(bool lower)
{
    std::array<uint8_t, FontPageCells> table{};
    // Starts as the identity on the low byte, so page-1 entries hold the character, not the table
    // index.
    for (int i = 0; i < FontPageCells; ++i) table[i] = static_cast<uint8_t>(i & 0xFF);
    for (int c = 0; c < 256; ++c) {
        if (IsLatin1Capital(c)) {
            if (lower) table[c] = static_cast<uint8_t>(c + 0x20);
            else table[c + 0x20] = static_cast<uint8_t>(c);
        }
        if (IsCyrillicCapital(c)) {
            if (lower) table[Page1 + c] = static_cast<uint8_t>(c + 0x20);
            else table[Page1 + c + 0x20] = static_cast<uint8_t>(c);
        }
    }
    // Ё lies outside the 0xC0 to 0xDF block, so its pair is set apart.
    if (lower) table[Page1 + CyrillicCapitalYo] = CyrillicSmallYo;
    else table[Page1 + CyrillicSmallYo] = CyrillicCapitalYo;
    return table;
}

constexpr int TableIndex(Cell cell) { return CellPage(cell) * 256 + CellCharacter(cell); }

}  // namespace

constinit const std::array<uint16_t, FontPageCells> CollationTable = BuildCollationTable();
constinit const std::array<uint8_t, FontPageCells> LowerCaseTable = BuildCaseTable(true);
constinit const std::array<uint8_t, FontPageCells> UpperCaseTable = BuildCaseTable(false);

uint16_t CollationWeight(Cell cell)
{
    // A page past the tables gets CollationUnplaced rather than a read beyond them.
    return CellPage(cell) < FontPageCount ? CollationTable[TableIndex(cell)] : CollationUnplaced;
}

Cell LowerCaseCell(Cell cell)
{
    // The case maps change only the character; out-of-range pages come back unchanged.
    return CellPage(cell) < FontPageCount ? MakeCell(LowerCaseTable[TableIndex(cell)], CellPage(cell)) : cell;
}

Cell UpperCaseCell(Cell cell)
{
    return CellPage(cell) < FontPageCount ? MakeCell(UpperCaseTable[TableIndex(cell)], CellPage(cell)) : cell;
}

int DecodeFontMarkup(Cell* out, const char* text, int count)
{
    uint8_t page = 0;
    int cells = 0;
    for (int i = 0; i < count; ++i) {
        // A marker needs a pipe, a digit and a closing pipe within count; a digit of FontPageCount
        // or more means page 0, and any other '|' is kept as a character. Example: "a|1|b" gives
        // 'a' on page 0 and 'b' on page 1 and returns 2.
        if (text[i] == '|' && i + 2 < count && text[i + 1] >= '0' && text[i + 1] <= '9' && text[i + 2] == '|') {
            int digit = text[i + 1] - '0';
            page = digit < FontPageCount ? static_cast<uint8_t>(digit) : 0;
            i += 2;
            continue;
        }
        out[cells++] = MakeCell(static_cast<uint8_t>(text[i]), page);
    }
    return cells;
}

int EncodeFontMarkup(char* out, int outBytes, const Cell* cells, int count)
{
    // Room for the terminating zero is kept in every check below.
    if (outBytes < 1) return 0;
    int used = 0;
    uint8_t page = 0;
    for (int i = 0; i < count; ++i) {
        // Pages above 9 are written as page 0 because a marker holds one digit.
        uint8_t cellPage = CellPage(cells[i]) <= 9 ? CellPage(cells[i]) : 0;
        int need = cellPage != page ? 4 : 1;
        // A page change costs a three-byte marker plus the character. The first cell that does not
        // fit ends the output, so it is a prefix: outBytes 5 with 'a' on page 0 and 'b' on page 1
        // writes "a" and returns 1.
        if (used + need + 1 > outBytes) break;
        if (cellPage != page) {
            out[used++] = '|';
            out[used++] = static_cast<char>('0' + cellPage);
            out[used++] = '|';
            page = cellPage;
        }
        out[used++] = static_cast<char>(CellCharacter(cells[i]));
    }
    out[used] = 0;
    return used;
}
