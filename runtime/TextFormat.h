// Number texts in cells: integers with optional thousands separators and fixed-point values.
//
// Each formatter writes its digits right to left into a scratch of fixed size and moves the text
// to the start of out, which must hold that many cells (IntTextCells, ShortTextCells,
// FixedTextCells). Magnitudes are taken in unsigned arithmetic, so the most negative value of a
// type formats like any other. A fixed-point value is rounded half away from zero to a 32-bit
// magnitude: larger magnitudes and infinities give 4294967295 in the last decimal place, NaN gives
// zero. At most FixedMaxDecimals decimals are written, the most that fit the scratch with a sign,
// a point and one integer digit.
#pragma once

#include <cstdint>

#include "runtime/FontPage.h"

constexpr int IntTextCells = 14;    // "-2,147,483,648"
constexpr int ShortTextCells = 7;   // "-32,768"
constexpr int FixedTextCells = 14;
constexpr int FixedMaxDecimals = 11;

// The decimal text of value; with group, a ',' before every third digit from the right.
int FormatIntCells(Cell* out, int32_t value, bool group);
int FormatShortCells(Cell* out, int16_t value, bool group);
// The text of value with decimals fraction digits (none, and no point, for decimals <= 0). A
// negative value keeps its '-' even when it rounds to zero (-0.04 with 1 decimal is "-0.0"). The
// float form scales in float arithmetic, the double form in double.
int FormatDoubleCells(Cell* out, double value, int16_t decimals);
int FormatFloatCells(Cell* out, float value, int16_t decimals);
