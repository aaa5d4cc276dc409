/*
 * Each formatter builds its digits from the least significant end toward the front of a fixed
 * scratch, then MoveToStart copies the finished run to out and returns its length. Integers take
 * an unsigned magnitude and an optional separator count; fixed-point values are scaled, rounded
 * and saturated to a magnitude first.
 */
#include "runtime/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t MaxMagnitude = 0xFFFFFFFFu;

uint32_t Magnitude(int32_t value)
{
    // The negation is done in unsigned arithmetic, so INT32_MIN gives 2147483648u instead of
    // overflowing a signed int.
    return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

// Moves the text that ends at the scratch's end to the start of out.
int MoveToStart(Cell* out, const Cell* scratch, int first, int end)
{
    int count = end - first;
    std::memcpy(out, scratch + first, static_cast<std::size_t>(count) * sizeof(Cell));
    return count;
}

int FormatGrouped(Cell* out, uint32_t magnitude, bool negative, bool group, int maxSeparators)
{
    Cell scratch[IntTextCells];
    int at = IntTextCells;
    int digits = 0;
    int separators = 0;
    // The do-while writes at least one digit, so zero formats as "0".
    do {
        // A ',' is inserted before each group of three digits already written. For 1234567 that is
        // after "567" and after "234", giving "1,234,567". The cap matches the most groups the
        // type can have.
        if (group && digits > 0 && digits % 3 == 0 && separators < maxSeparators) {
            scratch[--at] = CharCell(',');
            ++separators;
        }
        scratch[--at] = CharCell(static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (negative) scratch[--at] = CharCell('-');
    return MoveToStart(out, scratch, at, IntTextCells);
}

uint32_t RoundedMagnitude(double scaled)
{
    if (std::isnan(scaled)) return 0;
    double rounded = std::round(std::fabs(scaled));
    // Magnitudes that are too large, including infinity after fabs, saturate at 4294967295 instead
    // of taking an undefined conversion.
    return rounded >= static_cast<double>(MaxMagnitude) ? MaxMagnitude : static_cast<uint32_t>(rounded);
}

int FormatFixed(Cell* out, uint32_t magnitude, bool negative, int decimals)
{
    Cell scratch[FixedTextCells];
    int at = FixedTextCells;
    // The fraction digits come first and keep their leading zeros. Magnitude 5 with 2 decimals
    // gives "05", then '.', then the integer digit "0", so the text is "0.05".
    if (decimals > 0) {
        for (int i = 0; i < decimals; ++i) {
            scratch[--at] = CharCell(static_cast<char>('0' + magnitude % 10));
            magnitude /= 10;
        }
        scratch[--at] = CharCell('.');
    }
    do {
        scratch[--at] = CharCell(static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    // The sign comes from the caller's unscaled value, so a value that rounds to zero still shows
    // its '-'.
    if (negative) scratch[--at] = CharCell('-');
    return MoveToStart(out, scratch, at, FixedTextCells);
}

int BoundDecimals(int16_t decimals) { return std::clamp<int>(decimals, 0, FixedMaxDecimals); }

}  // namespace

int FormatIntCells(Cell* out, int32_t value, bool group)
{
    // An int has at most ten digits, so it needs three separators; a short has at most five, so it
    // needs one.
    return FormatGrouped(out, Magnitude(value), value < 0, group, 3);
}

int FormatShortCells(Cell* out, int16_t value, bool group)
{
    return FormatGrouped(out, Magnitude(value), value < 0, group, 1);
}

int FormatDoubleCells(Cell* out, double value, int16_t decimals)
{
    int places = BoundDecimals(decimals);
    double scaled = value;
    for (int i = 0; i < places; ++i) scaled *= 10.0;
    return FormatFixed(out, RoundedMagnitude(scaled), value < 0, places);
}

int FormatFloatCells(Cell* out, float value, int16_t decimals)
{
    int places = BoundDecimals(decimals);
    float scaled = value;
    for (int i = 0; i < places; ++i) scaled *= 10.0f;
    return FormatFixed(out, RoundedMagnitude(scaled), value < 0, places);
}
