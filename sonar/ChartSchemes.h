// The colour scheme tables of the sonar chart and the interpolation that fills them.
//
// A `ChartScheme` has the fields of a stored SonarPalette: the shade run length (the stored
// palette's id), the shade and background greys (0..15) and 256 RGB entries that the chart
// palette samples to program its display levels. Schemes 0 to 5 are one table for every column
// region; 6 ("Bottom Black") and 7 are sets of three, one per region. The built-in tables (0 to 4
// and 6) are built at compile time from a few key points each, with every entry between two key
// points linearly interpolated; 5 and 7 are the user's stored records and live in the palette.
// The tables are constant, so reading them needs no lock on any task or interrupt path.
#pragma once

#include <cstdint>

#include "sonar/SonarRecords.h"

constexpr int ChartSchemeCount = 8;
constexpr int ChartSchemeUser = 5;
// Schemes from this one on are sets of three tables.
constexpr int ChartSchemeFirstSet = 6;
constexpr int ChartSchemeBottomBlack = 6;
constexpr int ChartSchemeUserRegions = 7;
// Region 0 above the surface row, 1 the water column, 2 from the bottom row on.
constexpr int ChartRegionCount = 3;
constexpr int ChartSchemeEntryCount = SonarPaletteColourCount;

struct ChartScheme {
    int16_t shadeLength = 0;
    uint8_t shadeGrey = 0;
    uint8_t backgroundGrey = 0;
    SonarPaletteColour colours[ChartSchemeEntryCount] = {};
};

struct PaletteKeyPoint {
    int16_t level = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// For each pair of consecutive key points with rising levels, fills the entries from the first
// level to the second by linear interpolation of each colour (integer, truncated toward the first
// point's value). Pairs that do not rise are skipped, and levels outside 0..255 are cut to that
// range, so no entry outside the table is written. Plain computation: any context.
constexpr void InterpolatePalette(ChartScheme& palette, const PaletteKeyPoint* points, int count)
{
    auto between = [](int from, int to, int step, int steps) { return from + (to - from) * step / steps; };
    for (int p = 0; p + 1 < count; ++p) {
        const PaletteKeyPoint& a = points[p];
        const PaletteKeyPoint& b = points[p + 1];
        if (b.level <= a.level) continue;
        const int steps = b.level - a.level;
        const int firstEntry = a.level < 0 ? 0 : a.level;
        const int lastEntry = b.level >= ChartSchemeEntryCount ? ChartSchemeEntryCount - 1 : b.level;
        for (int entry = firstEntry; entry <= lastEntry; ++entry) {
            const int step = entry - a.level;
            palette.colours[entry] = {static_cast<uint8_t>(between(a.red, b.red, step, steps)),
                                      static_cast<uint8_t>(between(a.green, b.green, step, steps)),
                                      static_cast<uint8_t>(between(a.blue, b.blue, step, steps))};
        }
    }
}

// The table of a built-in single scheme 0..4 (4 shares the table of 3); scheme 0's for any other.
const ChartScheme& BuiltInChartScheme(int scheme);
// Region 0..2's table of "Bottom Black"; region 0's for any other.
const ChartScheme& BottomBlackScheme(int region);
