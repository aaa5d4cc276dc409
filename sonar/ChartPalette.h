// The chart palette: turns a column of echo strengths (0..255) into display levels for the sonar
// chart, in place.
//
// The chart owns the display levels 188..252. Selecting a scheme programs their greys through
// the graphics server from the scheme's tables (ChartSchemes.h) and rebuilds three region maps,
// one per column region (0 above the surface row, 1 the water column, 2 from the bottom row on).
// A region map sends each strength to a level: strengths up to the reference take the region's
// lowest level and the levels rise evenly over the next ramp-width strengths. Each map carries
// two more bytes, the region's shade grey and background grey. Colouring a column gives weak
// samples the background grey (a zero, no echo at all, the bottom region's wherever it is),
// starts every echo with a short run of the shade grey and counts the samples at or above an
// energy level.
//
// The maps follow the chart threshold lazily: a column whose threshold differs from the one the
// maps were built for by more than 5 rebuilds them first; a new ramp width forces a rebuild.
//
// Bounds: a scheme outside 0..7 is refused and the one in force stays; the ramp width is kept in
// 20..220; a span's stride below 1 or length below 1 colours nothing; the count is kept in
// 0..length, the first sample is taken modulo the length, the bottom row is kept in 0..length,
// and the region never passes 2 (a surface row below a hidden water column's bottom row would
// otherwise advance it a third time). The user tables (5, 7) are empty until a stored record is
// applied.
//
// Locks: the palette has no lock of its own; the engine mutex is held by every caller. Only
// SelectScheme (also through a user record for the scheme in force) and NearestLevel reach the
// graphics server, whose resource lock they take.
#pragma once

#include <cstdint>

#include "sonar/ChartSchemes.h"

struct SonarPalette;
struct SonarPaletteSet;

constexpr int ChartFirstLevel = 188;
constexpr int ChartLastLevel = 252;
// The levels below the chart's, which NearestLevel searches.
constexpr int ChartOtherLevelCount = ChartFirstLevel;
constexpr int ChartColumnLength = 1280;
constexpr int16_t MinRampWidth = 20;
constexpr int16_t MaxRampWidth = 220;

// A region map: one level per strength, then the region's shade grey and background grey.
constexpr int RegionMapShadeGrey = 256;
constexpr int RegionMapBackgroundGrey = 257;
constexpr int RegionMapLength = 258;

class ChartPalette {
public:
    // Keeps the scheme, programs the levels 188..252 with its greys (GraphicsSetLevel, the grey
    // being each entry's red) and rebuilds the maps for the current reference. A scheme outside
    // 0..7 changes nothing. Engine mutex held by the caller; takes the graphics resource lock
    // (task only, may switch tasks).
    void SelectScheme(int32_t scheme);
    // Ramp width = width kept in 20..220; the next column rebuilds the maps. Engine mutex held;
    // no lock of its own.
    void SetShadeband(int16_t width);
    // Copy the whole record, or the three records of the set, into the table of scheme 5 or the
    // tables of scheme 7; when that scheme is in force it is selected again, so the levels and
    // the maps follow. Engine mutex held by the caller; then takes the graphics resource lock
    // (task only, may switch tasks).
    void SetUserPalette(const SonarPalette& palette);
    void SetUserPaletteSet(const SonarPaletteSet& set);
    // Rebuilds the three region maps for a chart threshold, with the scheme's greys. Engine
    // mutex held; no lock of its own.
    void BuildMaps(int16_t reference);

    // Colours the column (ping bytes) in place: ColourSpan with stride 1 from sample 0, count
    // samples (at most the 1280 of a column), no scaled shade and no shade run carried in. The
    // start is not used. Engine mutex held; no lock of its own.
    void ColourColumn(uint8_t* ping, uint8_t chartThreshold, int16_t surfaceRow, int16_t bottomRow,
                      bool hideWaterColumn, int16_t energyLevel, int16_t count, int16_t start, int32_t& energy);
    // Colours count samples of bytes in place, one every stride bytes from sample first,
    // wrapping after length samples; bytes holds length x stride bytes. Rows count from the
    // first sample walked. Hiding the water column paints every sample before the bottom row with
    // region 1's background grey. With scaleShade the shade run is scaled from a 1280-sample
    // column to length samples; startInShade says the span continues an echo begun before it, so
    // an echo at its first sample starts no shade run. energy = the samples at or above the
    // energy level, 0 when region 1's shade and background greys are equal. Engine mutex held;
    // no lock of its own.
    void ColourSpan(uint8_t* bytes, int stride, int first, int count, int16_t chartThreshold, int16_t surfaceRow,
                    int16_t bottomRow, bool hideWaterColumn, int16_t energyLevel, int length, bool scaleShade,
                    bool startInShade, int32_t& energy);

    int32_t Scheme() const { return scheme_; }
    int16_t RampWidth() const { return rampWidth_; }
    // The echo count of the last coloured span before the equal-greys rule, which the chart view
    // shows as TV.
    int32_t Energy() const { return energy_; }
    // Region 0..2's greys in the maps in force (region 0's for any other region).
    uint8_t ShadeGrey(int region) const;
    uint8_t BackgroundGrey(int region) const;
    // Region 0..2's map and shade run length in force (region 0's for any other region).
    const uint8_t* RegionMap(int region) const { return regionMaps_[KnownRegion(region)]; }
    int16_t ShadeLength(int region) const { return shadeLengths_[KnownRegion(region)]; }

private:
    static int KnownRegion(int region) { return region >= 0 && region < ChartRegionCount ? region : 0; }
    // The table that feeds region r under the scheme in force.
    const ChartScheme& Table(int region) const;

    // More than 5 away from every byte threshold, so the next column builds the maps.
    static constexpr int16_t RebuildReference = -6;

    int32_t scheme_ = 0;
    int16_t rampWidth_ = 0;
    int16_t reference_ = RebuildReference;
    uint8_t regionMaps_[ChartRegionCount][RegionMapLength] = {};
    int16_t shadeLengths_[ChartRegionCount] = {};
    int32_t energy_ = 0;
    ChartScheme userScheme_;
    ChartScheme userSchemeSet_[ChartRegionCount];
};

// Fills map[0..255]: strength i takes low + trunc((high - low + 1) / width x (i - reference)),
// computed in float and kept in low..high. A width below 1 is taken as 1. Plain computation: any
// context.
void BuildRegionMap(uint8_t* map, int16_t reference, int16_t width, uint8_t low, uint8_t high);

// The first of the display levels 0..187 whose programmed colour is nearest (squared distance)
// to red, green, blue. Takes the graphics resource lock (task only, may switch tasks).
int NearestLevel(uint8_t red, uint8_t green, uint8_t blue);
