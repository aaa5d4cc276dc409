// The depth ranges the automatic range may choose, one ascending row of 18 whole-number ranges
// per depth unit (0 feet, 1 fathoms, 2 metres).
//
// One usable count applies to every row: a static initializer trims it once at start-up so that
// no feet entry beyond it is deeper than 1000 ft, which leaves entries 0 to 12 usable. The table
// is constant after that, so every call here is safe from any task or interrupt path without a
// lock. A unit row outside 0..2 is taken as feet.
#pragma once

#include <cstdint>

constexpr int DepthRangeUnitCount = 3;
constexpr int DepthRangeEntryCount = 18;

class DepthRangeTable {
public:
    static const int16_t ranges[DepthRangeUnitCount][DepthRangeEntryCount];
    // The index of the deepest usable entry of every row.
    static int usableCount;
};

// Lowers the usable count while the feet entry at it is deeper than 1000 ft. Run once by a static
// initializer; running it again changes nothing.
void TrimDepthRangeTable();

// The range of row unitRow to show depth in, starting from the entry that holds currentRange:
// steps down while the depth is below 40 % of the range and up while it is above 95 % of it.
float SelectDepthRange(float currentRange, float depth, int unitRow);

// True when 0.4 x range <= depth <= 0.95 x range.
bool IsDepthInRange(float range, float depth);
