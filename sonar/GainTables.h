// The two built-in tables of the gain selection: the range table (18 rows, from the shallowest
// range up) and the discrimination table (9 depth bands x 6 discrimination levels). Constant
// data; any context.
#pragma once

#include <cstdint>

constexpr int GainRangeRows = 18;
constexpr int GainRangeColumns = 14;
// Columns of a range row.
constexpr int GainDepthLimitColumn = 0;
constexpr int GainRangeLimitColumn = 1;
constexpr int GainNoiseWindowColumn = 2;
constexpr int GainFirstPeriodColumn = 3;  // ping periods for speed indexes 0..4
constexpr int GainFirstCeilingColumn = 8; // gain ceilings of channels 0..2

extern const int16_t GainRangeTable[GainRangeRows][GainRangeColumns];

constexpr int DiscriminationBands = 9;
constexpr int DiscriminationLevels = 6;

struct DiscriminationEntry {
    int16_t BLen;
    int16_t RcvInt;
    int16_t CCor;
};

extern const DiscriminationEntry DiscriminationTable[DiscriminationBands][DiscriminationLevels];

// The upper bound in feet of depth bands 0..7; deeper is band 8.
constexpr int DepthBandBoundCount = 8;
extern const int16_t DepthBandBounds[DepthBandBoundCount];

// The entry for a band and level, each limited to its table, so that a discrimination index
// from outside (a test parameter, a stray noise grade) never reads past the table.
const DiscriminationEntry& DiscriminationAt(int32_t band, int32_t level);
