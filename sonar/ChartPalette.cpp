/*
 * Programs the display's chart levels from the selected colour scheme and maps echo samples onto
 * them, one map per region: rows above the surface row, the water column, and rows from the bottom
 * row on. SelectScheme writes each band of levels and rebuilds the maps. BuildMaps ramps each map
 * upward from a reference threshold and stores that region's shade and background greys.
 * ColourSpan rewrites samples in place, first rebuilding the maps if the chart threshold has
 * drifted from their reference, and counts the echoes.
 */
#include "sonar/ChartPalette.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#include "graphics/GraphicsServer.h"
#include "sonar/SonarRecords.h"

namespace {

// A threshold this close to the maps' reference keeps them.
constexpr int MaxThresholdDrift = 5;
constexpr int LastEntry = ChartSchemeEntryCount - 1;

struct LevelBand {
    int low;
    int high;
    int Count() const { return high - low + 1; }
};

// A single table feeds all 65 levels; a set gives each region a band of its own.
constexpr LevelBand SingleBand = {ChartFirstLevel, ChartLastLevel};
// Indexed by the region ColourSpan walks: 0 above the surface row, 1 the water column, 2 from the
// bottom row.
constexpr LevelBand RegionBands[ChartRegionCount] = {{188, 203}, {220, 252}, {204, 219}};

// The band's levels sample the table evenly: level low + k takes entry k x 255 / count.
void ProgramLevels(const ChartScheme& table, const LevelBand& band)
{
    for (int k = 0; k < band.Count(); ++k) {
        // Only the red component is passed. Since k stops at count - 1, the last level takes entry
        // (count - 1) x LastEntry / count rather than LastEntry itself.
        GraphicsSetLevel(band.low + k, table.colours[k * LastEntry / band.Count()].red);
    }
}

// A region out of range falls back to 0, so no lookup indexes past its array.
int ValidRegion(int region) { return region >= 0 && region < ChartRegionCount ? region : 0; }

void CopyScheme(const SonarPalette& palette, ChartScheme& table)
{
    table.shadeLength = palette.id;
    table.shadeGrey = palette.shadeGrey;
    table.backgroundGrey = palette.backgroundGrey;
    std::copy(std::begin(palette.colours), std::end(palette.colours), std::begin(table.colours));
}

}  // namespace

void BuildRegionMap(uint8_t* map, int16_t reference, int16_t width, uint8_t low, uint8_t high)
{
    // Entries at or below the reference map to low, and the map climbs (high - low + 1) / width
    // levels per entry; a width of 0 or less counts as 1. Example: with low 220, high 252, width
    // 33 and reference 50, entry 60 maps to 230 and entries from 82 up map to 252.
    const float rise = static_cast<float>(high - low + 1) / static_cast<float>(std::max<int16_t>(width, 1));
    for (int i = 0; i < ChartSchemeEntryCount; ++i) {
        const int v = low + static_cast<int>(std::trunc(rise * static_cast<float>(i - reference)));
        map[i] = static_cast<uint8_t>(v < low ? low : v > high ? high : v);
    }
}

int NearestLevel(uint8_t red, uint8_t green, uint8_t blue)
{
    int nearest = 0;
    int32_t nearestDistance = std::numeric_limits<int32_t>::max();
    for (int level = 0; level < ChartOtherLevelCount; ++level) {
        int r = 0, g = 0, b = 0;
        GraphicsGetLevel(level, r, g, b);
        const int32_t distance = (r - red) * (r - red) + (g - green) * (g - green) + (b - blue) * (b - blue);
        if (distance < nearestDistance) {
            nearest = level;
            nearestDistance = distance;
            // Ties keep the lowest level, because only a strictly smaller distance replaces it.
            if (distance == 0) break;
        }
    }
    return nearest;
}

const ChartScheme& ChartPalette::Table(int region) const
{
    switch (scheme_) {
    case ChartSchemeUser: return userScheme_;
    case ChartSchemeBottomBlack: return BottomBlackScheme(region);
    case ChartSchemeUserRegions: return userSchemeSet_[ValidRegion(region)];
    default: return BuiltInChartScheme(scheme_);
    }
}

void ChartPalette::SelectScheme(int32_t scheme)
{
    if (scheme < 0 || scheme >= ChartSchemeCount) return;
    scheme_ = scheme;
    // A single scheme fills the whole range from table 0 and gives every region its shade length;
    // a set programs each region's band from its own table.
    if (scheme_ < ChartSchemeFirstSet) {
        ProgramLevels(Table(0), SingleBand);
        std::fill(std::begin(shadeLengths_), std::end(shadeLengths_), Table(0).shadeLength);
    } else {
        for (int region = 0; region < ChartRegionCount; ++region) {
            ProgramLevels(Table(region), RegionBands[region]);
            shadeLengths_[region] = Table(region).shadeLength;
        }
    }
    BuildMaps(reference_);
}

void ChartPalette::SetShadeband(int16_t width)
{
    rampWidth_ = std::clamp(width, MinRampWidth, MaxRampWidth);
    // Only marks the maps stale: ColourSpan rebuilds them once the threshold lies more than
    // MaxThresholdDrift from RebuildReference.
    reference_ = RebuildReference;
}

// The stored scheme is selected at start before the user records arrive, so a record for the
// scheme in force is put on the display at once.
void ChartPalette::SetUserPalette(const SonarPalette& palette)
{
    CopyScheme(palette, userScheme_);
    if (scheme_ == ChartSchemeUser) SelectScheme(scheme_);
}

void ChartPalette::SetUserPaletteSet(const SonarPaletteSet& set)
{
    for (int region = 0; region < ChartRegionCount; ++region) CopyScheme(set.palettes[region], userSchemeSet_[region]);
    if (scheme_ == ChartSchemeUserRegions) SelectScheme(scheme_);
}

void ChartPalette::BuildMaps(int16_t reference)
{
    reference_ = reference;
    const bool single = scheme_ < ChartSchemeFirstSet;
    for (int region = 0; region < ChartRegionCount; ++region) {
        uint8_t* map = regionMaps_[region];
        // Region 0 is built first, so in a single scheme the other regions copy its ramp and its
        // table 0 greys whole.
        if (single && region > 0) {
            std::memcpy(map, regionMaps_[0], RegionMapLength);
            continue;
        }
        const LevelBand& band = single ? SingleBand : RegionBands[region];
        BuildRegionMap(map, reference, rampWidth_, static_cast<uint8_t>(band.low), static_cast<uint8_t>(band.high));
        map[RegionMapShadeGrey] = Table(region).shadeGrey;
        map[RegionMapBackgroundGrey] = Table(region).backgroundGrey;
    }
}

void ChartPalette::ColourColumn(uint8_t* ping, uint8_t chartThreshold, int16_t surfaceRow, int16_t bottomRow,
                                bool hideWaterColumn, int16_t energyLevel, int16_t count, int16_t, int32_t& energy)
{
    ColourSpan(ping, 1, 0, count, chartThreshold, surfaceRow, bottomRow, hideWaterColumn, energyLevel,
               ChartColumnLength, false, false, energy);
}

void ChartPalette::ColourSpan(uint8_t* bytes, int stride, int first, int count, int16_t chartThreshold,
                              int16_t surfaceRow, int16_t bottomRow, bool hideWaterColumn, int16_t energyLevel,
                              int length, bool scaleShade, bool startInShade, int32_t& energy)
{
    // Maps built at 40 are kept for thresholds 35 to 45; a threshold of 46 rebuilds them at 46.
    if (std::abs(chartThreshold - reference_) > MaxThresholdDrift) BuildMaps(chartThreshold);
    energy = 0;
    energy_ = 0;
    // Energy is zeroed first, so a refused span reports 0 and its bytes are left untouched.
    if (stride < 1 || length < 1) return;
    count = std::clamp(count, 0, length);
    // Brings any start into the ring: first -3 with length 100 becomes 97.
    first = (first % length + length) % length;
    const int bottom = std::clamp<int>(bottomRow, 0, length);
    int region = surfaceRow < 0 ? 1 : 0;
    int shadeLength = shadeLengths_[region];
    // Example: shade 6 over half a full column becomes 3; the result is never below 1.
    if (scaleShade && shadeLength > 0) shadeLength = std::max(1, shadeLength * length / ChartColumnLength);

    // The span is walked in stretches that neither wrap nor cross the surface or bottom row, each
    // with a plain pointer and the one region map it takes.
    const ptrdiff_t wrap = static_cast<ptrdiff_t>(length) * stride;
    ptrdiff_t offset = static_cast<ptrdiff_t>(first) * stride;
    auto stretchEnd = [&](int i, int end) {
        // This is the number of samples left before the wrap, rounded up: length 10, stride 3 and
        // offset 27 give (30 - 27 + 2) / 3 = 1.
        return static_cast<int>(std::min<ptrdiff_t>(end, i + (wrap - offset + stride - 1) / stride));
    };
    auto moveOn = [&](const uint8_t* p) {
        offset = p - bytes;
        if (offset >= wrap) offset = 0;
    };

    int i = 0;
    // Rows above the bottom get region 1's background and count no echoes. Region 1 is set so that
    // the step at the bottom row lands on region 2, even when the surface row was skipped.
    if (bottom > 0 && hideWaterColumn) {
        region = 1;
        const uint8_t grey = regionMaps_[1][RegionMapBackgroundGrey];
        const int hidden = std::min(bottom, count);
        while (i < hidden) {
            const int end = stretchEnd(i, hidden);
            uint8_t* p = bytes + offset;
            for (; i < end; ++i, p += stride) *p = grey;
            moveOn(p);
        }
    }

    bool runEnded = !startInShade;
    int shadeLeft = 0;
    int32_t echoes = 0;
    // A zero shows the bottom region's background wherever it is.
    const uint8_t zeroGrey = regionMaps_[2][RegionMapBackgroundGrey];
    while (i < count) {
        // A surface row equal to the bottom row steps the region only once. A scaled shade keeps
        // its single length in every region.
        if (i == surfaceRow || i == bottom) {
            region = std::min(region + 1, ChartRegionCount - 1);
            if (!scaleShade) shadeLength = shadeLengths_[region];
        }
        int end = count;
        if (surfaceRow > i) end = std::min<int>(end, surfaceRow);
        if (bottom > i) end = std::min(end, bottom);
        end = stretchEnd(i, end);
        const uint8_t* map = regionMaps_[region];
        const uint8_t backgroundGrey = map[RegionMapBackgroundGrey];
        const uint8_t shadeGrey = map[RegionMapShadeGrey];
        uint8_t* p = bytes + offset;
        for (; i < end; ++i, p += stride) {
            const uint8_t sample = *p;
            // Counts every sample at or above the energy level, including samples drawn as
            // background.
            if (sample >= energyLevel) ++echoes;
            if (sample == 0 || sample < chartThreshold) {
                *p = sample == 0 ? zeroGrey : backgroundGrey;
                runEnded = true;
                shadeLeft = 0;
                continue;
            }
            // Only an echo after a gap starts shade. With shade 3 and threshold 40, the samples 0,
            // 50, 60, 70, 80 draw the zero grey, three shade greys, then map[80]. With
            // startInShade, an echo at the span's top draws no shade.
            if (runEnded && shadeLength > 0) shadeLeft = shadeLength;
            runEnded = false;
            if (shadeLeft > 0) {
                *p = shadeGrey;
                --shadeLeft;
            } else {
                *p = map[sample];
            }
        }
        moveOn(p);
    }
    energy_ = echoes;
    // The reported energy is 0 when region 1's shade and background greys are the same.
    energy = regionMaps_[1][RegionMapShadeGrey] == regionMaps_[1][RegionMapBackgroundGrey] ? 0 : echoes;
}

uint8_t ChartPalette::ShadeGrey(int region) const { return regionMaps_[ValidRegion(region)][RegionMapShadeGrey]; }

uint8_t ChartPalette::BackgroundGrey(int region) const
{
    return regionMaps_[ValidRegion(region)][RegionMapBackgroundGrey];
}
