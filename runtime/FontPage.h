// Font pages: the text cell, the "|n|" page markup, and the case and collation tables.
//
// A cell is 16 bits: the character byte in the high byte and the font page in the low byte, so a
// page-0 character c is the cell c x 256. Page 0 is Latin-1. Page 1 is the second glyph page of
// the bitmap fonts, in which Russian is written: its letters sit at their Windows-1251 codes
// (А to я at 0xC0 to 0xFF, Ё at 0xA8, ё at 0xB8). Texts in the program and in records are byte
// strings in which "|n|" (n a digit) switches the page of the bytes that follow.
//
// The tables are indexed by page x 256 + character and cover pages 0 and 1; the lookup functions
// treat a cell of any other page as caseless and without a collation place. Page 1 knows only its
// 66 letters: its other cells have no case and no place. Limits: the markup has no escape, so a
// text that holds the characters '|', a digit and '|' in a row reads back as a page switch; pages
// above 9 cannot be written and are written as page 0.
#pragma once

#include <array>
#include <cstdint>

using Cell = uint16_t;

constexpr int FontPageCount = 2;
constexpr int FontPageCells = FontPageCount * 256;

constexpr Cell MakeCell(uint8_t character, uint8_t page = 0) { return static_cast<Cell>(character << 8 | page); }
constexpr uint8_t CellCharacter(Cell cell) { return static_cast<uint8_t>(cell >> 8); }
constexpr uint8_t CellPage(Cell cell) { return static_cast<uint8_t>(cell & 0xFF); }
// The cell of a page-0 character given as char (so that '\xE9' is é, not a negative number).
constexpr Cell CharCell(char c) { return MakeCell(static_cast<uint8_t>(c)); }

constexpr bool IsPage0Digit(Cell cell)
{
    return CellPage(cell) == 0 && CellCharacter(cell) >= '0' && CellCharacter(cell) <= '9';
}

// The weight of a cell that has no place in the collation order.
constexpr uint16_t CollationUnplaced = 32767;

// Collation weights: case-blind, digits before letters, accented letters just after their base
// letter, the page-1 letters after every page-0 letter in Russian alphabetical order.
extern const std::array<uint16_t, FontPageCells> CollationTable;
// The lower-case and upper-case character of each cell (the character byte only; the page stays).
extern const std::array<uint8_t, FontPageCells> LowerCaseTable;
extern const std::array<uint8_t, FontPageCells> UpperCaseTable;

uint16_t CollationWeight(Cell cell);
Cell LowerCaseCell(Cell cell);
Cell UpperCaseCell(Cell cell);

// Decodes count bytes of markup into cells (out holds at least count cells); returns the cells
// made. A '|' followed, within count, by a digit and another '|' switches to that page (0 or 1;
// any other digit gives page 0) and makes no cell; every other byte, 0 included, is a cell.
int DecodeFontMarkup(Cell* out, const char* text, int count);

// Writes the markup of count cells into out (outBytes bytes) and a terminating 0: a marker
// before every cell whose page differs from the one before it (page 0 at the start), none at
// the end. Only whole cells are written: a cell whose marker and byte would not fit, with the
// terminator, ends the text. Returns the bytes written before the terminator; with outBytes < 1
// nothing is written and 0 is returned.
int EncodeFontMarkup(char* out, int outBytes, const Cell* cells, int count);
