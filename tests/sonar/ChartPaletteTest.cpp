// The chart palette: the region maps and their lazy rebuild, the colouring of a column (shade
// runs, backgrounds, regions, the hidden water column, energy), the display levels a scheme
// programs, the built-in and user tables, and the bounds of every input.
#include "sonar/ChartPalette.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/ColourScheme.h"
#include "graphics/GraphicsServer.h"
#include "sonar/SonarRecords.h"

namespace {

using Column = std::vector<uint8_t>;

// The default threshold, and the reference the region maps are built from, so a strength s sits s
// - 12 steps up a map's ramp; every strength at or below 12 takes the ramp's lowest level.
constexpr uint8_t Threshold = 12;
// Below the threshold: a sample that shows its region's background grey.
constexpr uint8_t Weak = 5;
// Energy counts samples at or above this level, so with 255 only samples of exactly 255 count, and
// the columns built here have none unless a test puts them in.
constexpr int16_t NoEnergyLevel = 255;
// A surface row of 0 steps the walk from region 0 to region 1 on the very first sample, so with
// the defaults a whole column is coloured from region 1.
constexpr int16_t NoSurface = 0;
// The bottom row is clamped to the column length, where no sample index reaches it, so 2000 never
// steps the walk into region 2.
constexpr int16_t NoBottom = 2000;

// A column of weak samples with echoes of the given strength from..to (inclusive).
struct Echo {
    int from;
    int to;
    uint8_t strength;
};

// Later echoes overwrite earlier ones where they overlap, and from..to must lie in
// 0..ChartColumnLength - 1, since the fill is not bounded.
Column ColumnWith(std::initializer_list<Echo> echoes, uint8_t floor = Weak)
{
    Column column(ChartColumnLength, floor);
    for (const Echo& e : echoes) std::fill(column.begin() + e.from, column.begin() + e.to + 1, e.strength);
    return column;
}

// Only red is read back: the tests program grey or red-only colours, and the expectations show the
// red comes back with its low nibble cleared, so 185 reads as 176.
int ProgrammedLevel(int code)
{
    int r = 0, g = 0, b = 0;
    GraphicsGetLevel(code, r, g, b);
    return r;
}

// Each test starts with shadeband 140 and scheme 0. The global LevelMap is saved and put back
// around every test, because the tests write it directly.
class ChartPaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The copy is taken before the palette is set up, so TearDown restores the table exactly
        // as it stood before this test.
        std::copy(std::begin(LevelMap), std::end(LevelMap), savedLevels_);
        palette_.SetShadeband(140);
        palette_.SelectScheme(0);
    }
    void TearDown() override { std::copy(std::begin(savedLevels_), std::end(savedLevels_), LevelMap); }

    // Colours the whole vector as one column, starting at sample 0, and returns the energy
    // ColourColumn writes. Energy starts at -1, so a call that never writes it shows up in the
    // result.
    int32_t Colour(Column& column, uint8_t threshold = Threshold, int16_t surfaceRow = NoSurface,
                   int16_t bottomRow = NoBottom, bool hide = false, int16_t energyLevel = NoEnergyLevel)
    {
        int32_t energy = -1;
        palette_.ColourColumn(column.data(), threshold, surfaceRow, bottomRow, hide, energyLevel,
                              static_cast<int16_t>(column.size()), 0, energy);
        return energy;
    }

    ChartPalette palette_;

private:
    // The copy of LevelMap taken in SetUp and written back in TearDown.
    uint8_t savedLevels_[ColourCodeCount] = {};
};

TEST(ChartRegionMap, StrengthsRiseEvenlyOverTheWidthAboveTheReference)
{
    // expected = low + trunc((high - low + 1) / width x (strength - reference)), cut to high, and
    // low for any strength at or below the reference. With 12, 140, 188 and 252, a strength of 152
    // gives 188 + 65 = 253, which is cut to 252.
    struct Case {
        int16_t reference;
        int16_t width;
        uint8_t low;
        uint8_t high;
        int strength;
        uint8_t expected;
    };
    const Case cases[] = {
        {12, 140, 188, 252, 12, 188},
        {12, 140, 188, 252, 82, 220},  // 188 + trunc(65 / 140 x 70)
        {12, 140, 188, 252, 152, 252},
        {12, 140, 188, 252, 0, 188},
        {12, 140, 188, 252, 13, 188},
        {12, 140, 188, 252, 255, 252},
        {-6, 20, 188, 203, 0, 192},    // 188 + trunc(16 / 20 x 6)
        {100, 20, 220, 252, 110, 236}, // 220 + trunc(33 / 20 x 10)
        {255, 220, 188, 252, 255, 188},
        {0, 0, 188, 252, 0, 188},      // a width of 0 is taken as 1: a step just above the reference
        {0, 0, 188, 252, 1, 252},
        {0, -7, 188, 252, 1, 252},
        {-32768, 1, 188, 252, 0, 252},
    };
    for (const Case& c : cases) {
        // The map is zeroed for each case, so every case checks one build on its own.
        uint8_t map[RegionMapLength] = {};
        // A sentinel in the shade-grey slot past the 256 strength entries.
        map[RegionMapShadeGrey] = 77;
        BuildRegionMap(map, c.reference, c.width, c.low, c.high);
        EXPECT_EQ(map[c.strength], c.expected) << c.reference << " " << c.width << " " << c.strength;
        EXPECT_EQ(map[RegionMapShadeGrey], 77) << "only the 256 levels are written";
    }
}

TEST_F(ChartPaletteTest, EchoesStartWithAShadeRunThenTakeTheirLevel)
{
    // The 3-sample echo at 400 is shorter than the run of 6, so all of it is shade grey. The weak
    // sample at 403 breaks it, so 404 starts a fresh run and level 220 shows only from 410.
    Column column = ColumnWith({{100, 119, 82}, {200, 219, 152}, {300, 309, 12}, {400, 402, 82}, {403, 403, Weak},
                                {404, 420, 82}});
    Colour(column);
    EXPECT_EQ(column[99], 15) << "Grayscale background";
    for (int i = 100; i < 106; ++i) EXPECT_EQ(column[i], 0) << "the shade run of 6, sample " << i;
    EXPECT_EQ(column[106], 220);
    EXPECT_EQ(column[119], 220);
    EXPECT_EQ(column[210], 252);
    EXPECT_EQ(column[306], 188) << "the threshold itself is an echo at the lowest level";
    EXPECT_EQ(column[403], 15);
    for (int i = 404; i < 410; ++i) EXPECT_EQ(column[i], 0) << "a dip below the threshold starts a new run";
    EXPECT_EQ(column[410], 220);
}

TEST_F(ChartPaletteTest, AThresholdChangeOfFiveKeepsTheMapsAndSixRebuildsThem)
{
    struct Step {
        uint8_t threshold;
        uint8_t level;
    };
    // 82 on maps built for 12 is 220; for 18 it is 188 + trunc(65 / 140 x 64) = 217.
    const Step steps[] = {{12, 220}, {17, 220}, {7, 220}, {18, 217}, {13, 217}, {12, 220}};
    // The difference is measured against the threshold the maps were last built for, not the
    // previous call's. 17 and 7 are each 5 from 12 and keep the maps. 13 is 5 from 18 and keeps
    // the maps built for 18, while the final 12 is 6 from 18 and rebuilds them.
    for (const Step& s : steps) {
        Column column = ColumnWith({{100, 119, 82}});
        Colour(column, s.threshold);
        EXPECT_EQ(column[110], s.level) << "threshold " << int(s.threshold);
    }
}

TEST_F(ChartPaletteTest, ANewShadebandRebuildsTheMapsOnTheNextColumn)
{
    Column column = ColumnWith({{100, 119, 82}});
    Colour(column);
    ASSERT_EQ(column[110], 220);
    // Width 20 pushes 82, which is 70 above the threshold, past the top: 188 + trunc(65 / 20 x 70)
    // exceeds 252 and is cut to it.
    palette_.SetShadeband(20);
    column = ColumnWith({{100, 119, 82}});
    Colour(column);
    EXPECT_EQ(column[110], 252);
}

TEST_F(ChartPaletteTest, TheRampWidthIsKeptIn20To220)
{
    struct Case {
        int16_t width;
        int16_t ramp;
    };
    // The engine passes 220 - shadeband x 4: a stored shadeband of 55 gives 0, of 60 gives -20.
    for (const Case& c : {Case{0, 20}, Case{-20, 20}, Case{19, 20}, Case{20, 20}, Case{140, 140}, Case{220, 220},
                          Case{221, 220}, Case{32767, 220}}) {
        palette_.SetShadeband(c.width);
        EXPECT_EQ(palette_.RampWidth(), c.ramp) << c.width;
    }
    // The clamped width, not the raw 0, is what the next column's maps are built with.
    palette_.SetShadeband(0);
    Column column = ColumnWith({{100, 119, 22}});
    Colour(column);
    EXPECT_EQ(column[110], 220) << "188 + trunc(65 / 20 x 10)";
}

TEST_F(ChartPaletteTest, EnergyCountsStrongSamplesAndShoalglowReportsNone)
{
    // With energy level 150, only the 100 samples at 200 count; the 10 samples at 120 and the weak
    // floor fall below it.
    Column column = ColumnWith({{100, 199, 200}, {300, 309, 120}});
    EXPECT_EQ(Colour(column, Threshold, NoSurface, NoBottom, false, 150), 100);
    EXPECT_EQ(palette_.Energy(), 100);

    // Scheme 2's table has a shade length of 0 and equal shade and background greys. The call
    // therefore returns 0, while Energy() keeps the real count.
    palette_.SelectScheme(2);
    column = ColumnWith({{100, 199, 200}, {300, 309, 120}});
    EXPECT_EQ(Colour(column, Threshold, NoSurface, NoBottom, false, 150), 0) << "shade and background are both 15";
    EXPECT_EQ(palette_.Energy(), 100) << "the chart view still sees the count";
    EXPECT_EQ(column[100], 252) << "no shade run";
    EXPECT_EQ(column[99], 15);
}

TEST_F(ChartPaletteTest, BottomBlackColoursEachRegionFromItsOwnBand)
{
    palette_.SelectScheme(ChartSchemeBottomBlack);
    // Surface 50 and bottom 300 split the column into region 0 above row 50, region 1 from 50, and
    // region 2 from 300, and each echo lies wholly in one. Region 0 has 16 levels, giving 188 + 8
    // = 196. Region 1 has 33, giving 220 + 16 = 236.
    Column column = ColumnWith({{10, 29, 82}, {100, 129, 82}, {400, 429, 82}});
    // 82 is 70 above the threshold: low + trunc(levels / 140 x 70).
    Colour(column, Threshold, 50, 300);
    EXPECT_EQ(column[10], 0) << "shade grey";
    EXPECT_EQ(column[20], 196) << "region 0: 188..203";
    EXPECT_EQ(column[110], 236) << "region 1: 220..252";
    EXPECT_EQ(column[410], 212) << "region 2: 204..219";
    EXPECT_EQ(column[60], 15);
    EXPECT_EQ(column[310], 0) << "the bottom region's background is black";
    EXPECT_EQ(palette_.BackgroundGrey(1), 15);
    EXPECT_EQ(palette_.BackgroundGrey(2), 0);
    EXPECT_EQ(palette_.ShadeGrey(2), 0);
}

TEST_F(ChartPaletteTest, AZeroSampleShowsTheBottomRegionsBackgroundEverywhere)
{
    palette_.SelectScheme(ChartSchemeBottomBlack);
    // A zero differs from a weak sample. Wherever it lies, it takes region 2's background, black
    // here, while a weak sample takes its own region's background. Like a weak sample, it also
    // breaks the running echo.
    Column column = ColumnWith({{10, 10, 0}, {100, 100, 0}, {150, 159, 82}, {160, 160, 0}, {161, 170, 82}});
    Colour(column, Threshold, 50, 300);
    EXPECT_EQ(column[10], 0) << "above the surface";
    EXPECT_EQ(column[11], 15);
    EXPECT_EQ(column[100], 0) << "in the water column";
    EXPECT_EQ(column[160], 0);
    EXPECT_EQ(column[161], 0) << "a zero ends the echo, so a new shade run starts";
    EXPECT_EQ(column[167], 236);
}

TEST_F(ChartPaletteTest, AHiddenWaterColumnShowsRegionOnesBackgroundAboveTheBottom)
{
    palette_.SelectScheme(ChartSchemeBottomBlack);
    // With hide set, every row above the bottom row takes region 1's background, so the surface
    // row 50 is never reached. The walk resumes at row 300 and steps straight into region 2.
    Column column = ColumnWith({{0, 5, 255}, {100, 129, 200}, {400, 429, 82}});
    const int32_t energy = Colour(column, Threshold, 50, 300, true, 50);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(column[i], palette_.BackgroundGrey(1)) << "sample " << i;
    EXPECT_EQ(column[310], 0);
    EXPECT_EQ(column[400], 0) << "shade grey";
    EXPECT_EQ(column[410], 212);
    EXPECT_EQ(energy, 30) << "echoes of the hidden water column do not count";
}

TEST_F(ChartPaletteTest, ASurfaceBelowAHiddenBottomKeepsTheBottomRegion)
{
    palette_.SelectScheme(ChartSchemeBottomBlack);
    Column column = ColumnWith({{150, 179, 82}, {300, 329, 82}});
    // Rows 0..99 are hidden, and row 100 steps the walk into region 2. At row 200 the surface row
    // would step it again, but the region is held at ChartRegionCount - 1.
    Colour(column, Threshold, 200, 100, true);
    EXPECT_EQ(column[99], 15);
    EXPECT_EQ(column[160], 212);
    EXPECT_EQ(column[250], 0) << "still region 2's background past the surface row";
    EXPECT_EQ(column[310], 212) << "still region 2's map";
}

TEST_F(ChartPaletteTest, ANegativeSurfaceRowStartsInTheWaterColumn)
{
    palette_.SelectScheme(ChartSchemeBottomBlack);
    Column column = ColumnWith({{10, 29, 82}});
    // A negative surface row never equals a sample index, so the walk starts in region 1 rather
    // than 0. The echo at 10 gets region 1's band: 220 + trunc(33 / 140 x 70) = 236.
    Colour(column, Threshold, -4, 300);
    EXPECT_EQ(column[20], 236);
}

TEST_F(ChartPaletteTest, SelectSchemeProgramsTheChartLevels)
{
    struct Case {
        int32_t scheme;
        int level;
        int grey;  // the high nibble of the table's red, shifted back
    };
    const Case cases[] = {
        {0, 188, 0},   {0, 192, 16},  // entry 15: 33 x 15 / 16 = 30
        {0, 220, 80},                 // entry 125: 65 + 28 x 61 / 64 = 91
        {0, 236, 112},                // entry 188: 93 + 29 x 60 / 64 = 120
        {0, 252, 176},                // entry 251: 152 + 39 x 27 / 31 = 185
        {6, 188, 0},   {6, 203, 224}, // region 0: entry 239
        {6, 204, 0},   {6, 211, 96},  // region 2: entry 111
        {6, 219, 224}, {6, 220, 0},   // region 1 from 220
        {6, 236, 112},                // entry 123
        {6, 252, 224},                // entry 247, held at 239
        {1, 188, 240}, {1, 252, 0},   // entry 251: 4
        {2, 188, 208},                // 223
        {3, 252, 240},                // 254
    };
    // Every case reselects its scheme, so no case depends on the one before it.
    for (const Case& c : cases) {
        // 187 and 253 sit just below and above the levels 188..252 the tests colour. Marking them
        // before each selection shows SelectScheme writes neither.
        LevelMap[187] = 3;
        LevelMap[253] = 4;
        palette_.SelectScheme(c.scheme);
        EXPECT_EQ(ProgrammedLevel(c.level), c.grey) << "scheme " << c.scheme << " level " << c.level;
        EXPECT_EQ(LevelMap[187], 3);
        EXPECT_EQ(LevelMap[253], 4);
        EXPECT_EQ(palette_.Scheme(), c.scheme);
    }
    palette_.SelectScheme(0);
    // Equal neighbours pass, since the nibble cut can map nearby table values to the same
    // programmed level.
    for (int level = ChartFirstLevel + 1; level <= ChartLastLevel; ++level) {
        EXPECT_GE(ProgrammedLevel(level), ProgrammedLevel(level - 1)) << "Grayscale rises, level " << level;
    }
}

TEST_F(ChartPaletteTest, ASchemeOutsideZeroToSevenChangesNothing)
{
    palette_.SelectScheme(3);
    uint8_t levels[ColourCodeCount];
    // The snapshot of the levels and a column coloured under scheme 3 are the reference that each
    // out-of-range selection must leave identical.
    std::copy(std::begin(LevelMap), std::end(LevelMap), levels);
    Column before = ColumnWith({{100, 119, 82}});
    Colour(before);
    // 8 is one past the last scheme, and -1 and 100 lie on either side of the range.
    for (int32_t scheme : {8, -1, 100}) {
        palette_.SelectScheme(scheme);
        EXPECT_EQ(palette_.Scheme(), 3) << scheme;
        EXPECT_TRUE(std::equal(std::begin(levels), std::end(levels), std::begin(LevelMap))) << scheme;
        Column column = ColumnWith({{100, 119, 82}});
        Colour(column);
        EXPECT_EQ(column, before) << scheme;
    }
}

TEST_F(ChartPaletteTest, UserPalettesFeedSchemesFiveAndSeven)
{
    SonarPalette user;
    user.id = 3;
    user.shadeGrey = 2;
    user.backgroundGrey = 9;
    // Red falls by one per entry, so the programmed red names the entry. Entry 0 is 255, which
    // reads back as 240, and entry 251 is 4, which reads back as 0.
    for (int i = 0; i < SonarPaletteColourCount; ++i) user.colours[i] = {static_cast<uint8_t>(255 - i), 0, 0};
    palette_.SetUserPalette(user);
    EXPECT_EQ(ProgrammedLevel(188), 0) << "Grayscale stays until scheme 5 is selected";
    palette_.SelectScheme(ChartSchemeUser);
    EXPECT_EQ(ProgrammedLevel(188), 240);
    EXPECT_EQ(ProgrammedLevel(252), 0) << "entry 251: 4";
    // The defaults place the echo in region 1, so the record's greys apply and its id is the shade
    // run length. The map still yields level 220, as under Grayscale; only the colours programmed
    // for the levels change.
    Column column = ColumnWith({{100, 119, 82}});
    EXPECT_EQ(Colour(column, Threshold, NoSurface, NoBottom, false, 80), 20);
    EXPECT_EQ(column[99], 9);
    EXPECT_EQ(column[102], 2);
    EXPECT_EQ(column[103], 220) << "the id is the shade run length";

    // 128 has a zero low nibble, so it reads back unchanged.
    user.colours[0] = {128, 0, 0};
    palette_.SetUserPalette(user);
    EXPECT_EQ(ProgrammedLevel(188), 128) << "a record for the scheme in force shows at once";

    // Region r's record has shade length r + 1, shade grey r + 4, background r + 10, and every
    // entry red 16 x (r + 1), so a programmed red of 16, 32 or 48 names the region.
    SonarPaletteSet set;
    for (int r = 0; r < ChartRegionCount; ++r) {
        set.palettes[r].id = static_cast<int16_t>(r + 1);
        set.palettes[r].shadeGrey = static_cast<uint8_t>(r + 4);
        set.palettes[r].backgroundGrey = static_cast<uint8_t>(r + 10);
        for (SonarPaletteColour& colour : set.palettes[r].colours) colour = {static_cast<uint8_t>(16 * (r + 1)), 0, 0};
    }
    palette_.SetUserPaletteSet(set);
    palette_.SelectScheme(ChartSchemeUserRegions);
    // Levels 188..203 come from region 0's palette, 204..219 from region 2's, and 220..252 from
    // region 1's, the same bands Bottom Black uses.
    EXPECT_EQ(ProgrammedLevel(188), 16);
    EXPECT_EQ(ProgrammedLevel(219), 48);
    EXPECT_EQ(ProgrammedLevel(252), 32);
    // Entry 0 of region 1 feeds level 220.
    set.palettes[1].colours[0] = {80, 0, 0};
    palette_.SetUserPaletteSet(set);
    EXPECT_EQ(ProgrammedLevel(220), 80) << "a set for the scheme in force shows at once";
    for (int r = 0; r < ChartRegionCount; ++r) {
        EXPECT_EQ(palette_.ShadeGrey(r), r + 4);
        EXPECT_EQ(palette_.BackgroundGrey(r), r + 10);
    }
    column = ColumnWith({{100, 119, 82}});
    // Region 1's record gives background 11, shade grey 5 and a run of 2, so samples 100 and 101
    // are shade and 102 takes region 1's band level. Past row 300, weak samples take region 2's
    // background, 12.
    Colour(column, Threshold, 50, 300);
    EXPECT_EQ(column[99], 11);
    EXPECT_EQ(column[101], 5);
    EXPECT_EQ(column[102], 236) << "region 1's run is 2 samples";
    EXPECT_EQ(column[301], 12);
}

TEST_F(ChartPaletteTest, ASpanWalksWithItsStrideAndWrapsAtItsLength)
{
    palette_.SelectScheme(ChartSchemeBottomBlack);
    // 8 samples two bytes apart; the odd bytes are not the span's. The walk starts at sample 6 and
    // wraps to sample 0, so rows count from sample 6.
    Column bytes = {82, 99, 82, 99, 0, 99, Weak, 99, 82, 99, 82, 99, 82, 99, 82, 99};
    int32_t energy = -1;
    // The negative surface row starts the walk in region 1, and rows 0..3 are samples 6, 7, 0 and
    // 1. Row 4, the bottom row, moves samples 2..5 into region 2. With scaling on, the run of 1 is
    // kept across the region change, so sample 4 starts a new echo with one sample of shade before
    // 212.
    palette_.ColourSpan(bytes.data(), 2, 6, 8, Threshold, -1, 4, false, 50, 8, true, false, energy);
    // Scaled to 8 samples the shade run is 1 sample: 6 x 8 / 1280 is 0, at least 1.
    const Column expected = {236, 99, 236, 99, 0, 99, 0, 99, 0, 99, 212, 99, 0, 99, 236, 99};
    EXPECT_EQ(bytes, expected);
    // The six samples of 82 reach level 50; the zero and the weak sample do not.
    EXPECT_EQ(energy, 6);
}

TEST_F(ChartPaletteTest, AnEchoCarriedInStartsNoShadeRun)
{
    Column column = ColumnWith({{0, 19, 82}});
    int32_t energy = 0;
    // With the last flag set, the walk begins as if an echo were already running. The first
    // samples therefore take map level 220 instead of region 1's shade grey.
    palette_.ColourSpan(column.data(), 1, 0, ChartColumnLength, Threshold, NoSurface, NoBottom, false, 255,
                        ChartColumnLength, false, true, energy);
    EXPECT_EQ(column[0], 220);
}

TEST_F(ChartPaletteTest, SpanInputsOutsideTheirRangeAreBounded)
{
    struct Case {
        const char* name;
        int stride;
        int first;
        int count;
        int length;
        int coloured;  // samples coloured from byte 0
    };
    // A first of 11 or of -5 with length 8 both start at sample 3. The walk then wraps to sample 0
    // and stays within bytes 0..7.
    const Case cases[] = {
        {"a negative stride colours nothing", -1, 0, 4, 8, 0},
        {"a zero stride colours nothing", 0, 0, 4, 8, 0},
        {"a zero length colours nothing", 1, 0, 4, 0, 0},
        {"a negative count colours nothing", 1, 0, -5, 8, 0},
        {"a count beyond the length is the length", 1, 0, 50, 8, 8},
        {"a first beyond the length wraps", 1, 8 + 3, 5, 8, 5},
        {"a negative first wraps", 1, -5, 5, 8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Column bytes(16, Weak);
        int32_t energy = -1;
        // Energy level 0 counts every sample walked, so the energy equals the number of samples
        // coloured.
        palette_.ColourSpan(bytes.data(), c.stride, c.first, c.count, Threshold, NoSurface, NoBottom, false, 0,
                            c.length, false, false, energy);
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 15), c.coloured);
        // With stride 1 and length 8, the walk only ever touches bytes 0..7.
        EXPECT_EQ(std::count(bytes.begin() + 8, bytes.end(), Weak), 8) << "nothing past the length";
        EXPECT_EQ(energy, c.coloured);
    }

    palette_.SelectScheme(ChartSchemeBottomBlack);
    Column column(ChartColumnLength + 20, Weak);
    int32_t energy = -1;
    // A count of 2000 is cut to the column's 1280 samples, and a bottom row of 9000 is cut to
    // 1280. With hide set, every sample therefore takes region 1's background.
    palette_.ColourColumn(column.data(), Threshold, 50, 9000, true, 255, 2000, 0, energy);
    EXPECT_EQ(column[ChartColumnLength - 1], 15) << "a bottom beyond the column hides all of it";
    EXPECT_TRUE(std::all_of(column.begin() + ChartColumnLength, column.end(), [](uint8_t v) { return v == Weak; }))
        << "a column is at most 1280 samples";
    column.assign(ChartColumnLength, Weak);
    // Bottom -30 clamps to row 0, which steps region 0 to 1 on the first sample. The surface row
    // 50 then steps it to 2, so row 60 shows region 2's background.
    palette_.ColourColumn(column.data(), Threshold, 50, -30, false, 255, ChartColumnLength, 0, energy);
    EXPECT_EQ(column[60], 0) << "a bottom row above the column is row 0: region 2 after the surface row";
}

// The span colouring one sample at a time, with the region, map and wrap looked at on every
// sample, from the maps and shade runs the palette holds.
struct PlainSpan {
    // The arguments ColourSpan takes, with the same meaning. For a whole column they are stride 1,
    // first 0 and length ChartColumnLength.
    int stride, first, count, length;
    int16_t threshold, surfaceRow, bottomRow;
    bool hide;
    int16_t energyLevel;
    bool scaleShade, startInShade;

    // Reads the palette's current maps and greys without building any, so it must run after the
    // palette's own call has built them. Returns the energy, or 0 when region 1's shade and
    // background greys are equal.
    int32_t Colour(const ChartPalette& palette, uint8_t* bytes) const
    {
        if (stride < 1 || length < 1) return 0;
        const int n = std::clamp(count, 0, length);
        // Clamping makes a bottom beyond the span hide all of it, and makes a negative bottom act
        // as row 0.
        const int bottom = std::clamp<int>(bottomRow, 0, length);
        int region = surfaceRow < 0 ? 1 : 0;
        int shadeLength = palette.ShadeLength(region);
        // A length of 0 stays 0, so a scheme without shade runs never gains one. Otherwise, for
        // example, 6 x 8 / 1280 is 0 and is raised to 1.
        if (scaleShade && shadeLength > 0) shadeLength = std::max(1, shadeLength * length / ChartColumnLength);
        const long wrap = static_cast<long>(length) * stride;
        // The double modulo brings any first into 0..length - 1: -5 with length 8 gives 3.
        long offset = static_cast<long>((first % length + length) % length) * stride;
        auto advance = [&] {
            offset += stride;
            // Past the last sample, the walk wraps to byte 0.
            if (offset >= wrap) offset = 0;
        };
        int i = 0;
        if (bottom > 0 && hide) {
            // Region is set to 1 here, so reaching the bottom row steps it to 2 whatever the
            // surface row is. Hidden samples are never counted as energy.
            region = 1;
            for (; i < std::min(bottom, n); ++i, advance()) bytes[offset] = palette.BackgroundGrey(1);
        }
        // A true value means the next echo sample starts a fresh shade run.
        bool runEnded = !startInShade;
        int shadeLeft = 0;
        int32_t echoes = 0;
        for (; i < n; ++i, advance()) {
            // When surface and bottom are the same row, the region steps only once.
            if (i == surfaceRow || i == bottom) {
                region = std::min(region + 1, ChartRegionCount - 1);
                // A scaled length is kept for the whole span; an unscaled one takes the new
                // region's own length.
                if (!scaleShade) shadeLength = palette.ShadeLength(region);
            }
            const uint8_t* map = palette.RegionMap(region);
            uint8_t& sample = bytes[offset];
            // Energy is counted before the threshold test, so zero and weak samples count too when
            // they reach the energy level.
            if (sample >= energyLevel) ++echoes;
            // Zero is tested on its own because with threshold 0 it is not below the threshold,
            // yet it still takes region 2's background.
            if (sample == 0 || sample < threshold) {
                sample = sample == 0 ? palette.BackgroundGrey(2) : map[RegionMapBackgroundGrey];
                runEnded = true;
                shadeLeft = 0;
                continue;
            }
            // A run starts only on the first echo sample after a break. A scheme with no run
            // length leaves shadeLeft at 0, so every echo sample reads the map.
            if (runEnded && shadeLength > 0) shadeLeft = shadeLength;
            runEnded = false;
            if (shadeLeft > 0) {
                sample = map[RegionMapShadeGrey];
                --shadeLeft;
            } else {
                sample = map[sample];
            }
        }
        return palette.ShadeGrey(1) == palette.BackgroundGrey(1) ? 0 : echoes;
    }
};

// The colouring walks stretches between the wrap and the region changes; over many spans of every
// scheme, with surface and bottom rows before, inside, on and past the span, it leaves every byte
// and the energy as the sample-by-sample walk does.
TEST_F(ChartPaletteTest, AColouredSpanMatchesTheSampleBySampleWalk)
{
    // A fixed seed, so the case a failing k names can be run again.
    std::mt19937 random(20261217);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int k = 0; k < 3000; ++k) {
        SCOPED_TRACE(k);
        palette_.SetShadeband(static_cast<int16_t>(20 + below(200)));
        palette_.SelectScheme(below(8));
        PlainSpan span{};
        // Every third case is a full column through ColourColumn; the rest are spans with a random
        // stride, wrap, count and shade flags.
        const bool column = k % 3 == 0;
        span.stride = column ? 1 : 1 + below(3);
        span.length = column ? ChartColumnLength : 1 + below(300);
        // first ranges from -length to 2 x length - 1, so the span wraps from both sides.
        span.first = column ? 0 : below(3 * span.length) - span.length;
        // count ranges from -5 to length + 14, so counts outside 0..length are tried too.
        span.count = column ? ChartColumnLength : below(span.length + 20) - 5;
        span.threshold = static_cast<int16_t>(below(40));
        const int rows = span.length + 10;
        span.surfaceRow = static_cast<int16_t>(below(rows + 10) - 10);
        // In a quarter of the cases the bottom and surface rows coincide.
        span.bottomRow = static_cast<int16_t>(below(4) == 0 ? span.surfaceRow : below(rows + 10) - 10);
        span.hide = below(2) == 0;
        span.energyLevel = static_cast<int16_t>(below(256));
        span.scaleShade = !column && below(2) == 0;
        span.startInShade = !column && below(2) == 0;

        // Eight extra bytes past the span catch any write beyond it.
        Column bytes(static_cast<size_t>(span.length) * span.stride + 8);
        for (auto& b : bytes) {
            const int choice = below(6);
            // About a sixth of the bytes are zero and another sixth are at or below the threshold,
            // so both kinds of break are common.
            const int value = choice == 0 ? 0 : choice == 1 ? below(span.threshold + 1) : below(256);
            b = static_cast<uint8_t>(value);
        }
        // Runs of one strength, so that shade runs start and end inside the span.
        for (int r = 0; r < 10; ++r) {
            const int at = below(static_cast<int>(bytes.size()));
            std::fill(bytes.begin() + at, bytes.begin() + std::min<int>(at + below(30), static_cast<int>(bytes.size())),
                      static_cast<uint8_t>(below(256)));
        }
        // The copy is taken before the palette colours bytes, so the plain walk starts from the
        // same input.
        Column expected = bytes;
        int32_t energy = -1;
        if (column) {
            palette_.ColourColumn(bytes.data(), static_cast<uint8_t>(span.threshold), span.surfaceRow, span.bottomRow,
                                  span.hide, span.energyLevel, static_cast<int16_t>(span.count), 0, energy);
        } else {
            palette_.ColourSpan(bytes.data(), span.stride, span.first, span.count, span.threshold, span.surfaceRow,
                                span.bottomRow, span.hide, span.energyLevel, span.length, span.scaleShade,
                                span.startInShade, energy);
        }
        // The maps the call built, if it built any, are those the plain walk reads.
        const int32_t expectedEnergy = span.Colour(palette_, expected.data());
        ASSERT_EQ(bytes, expected);
        ASSERT_EQ(energy, expectedEnergy);
    }
}

TEST(ChartSchemes, BuiltInTablesPassThroughTheirKeyPoints)
{
    struct Case {
        int scheme;  // 0..4, or 10 + region for Bottom Black
        int entry;
        SonarPaletteColour colour;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 0}},        {0, 16, {33, 32, 32}},      {0, 8, {16, 16, 16}},
        {0, 224, {152, 151, 151}}, {0, 255, {191, 190, 190}}, {1, 0, {255, 255, 255}},
        {1, 100, {155, 155, 155}}, {1, 255, {0, 0, 0}},       {2, 0, {223, 223, 223}},
        {2, 64, {127, 127, 127}}, {2, 192, {15, 15, 15}},    {2, 196, {111, 111, 111}},
        {2, 200, {207, 207, 207}}, {2, 255, {207, 207, 207}}, {3, 0, {0, 0, 99}},
        {3, 160, {254, 14, 19}},  {3, 255, {254, 252, 0}},   {4, 128, {189, 0, 99}},
        {10, 100, {100, 100, 100}}, {11, 239, {239, 239, 239}}, {12, 250, {239, 239, 239}},
    };
    for (const Case& c : cases) {
        // Schemes 0..4 come from BuiltInChartScheme, and 10..12 from BottomBlackScheme's regions
        // 0..2.
        const ChartScheme& table = c.scheme >= 10 ? BottomBlackScheme(c.scheme - 10) : BuiltInChartScheme(c.scheme);
        const SonarPaletteColour& got = table.colours[c.entry];
        EXPECT_EQ(got.red, c.colour.red) << c.scheme << " " << c.entry;
        EXPECT_EQ(got.green, c.colour.green) << c.scheme << " " << c.entry;
        EXPECT_EQ(got.blue, c.colour.blue) << c.scheme << " " << c.entry;
    }
    struct Greys {
        const ChartScheme& table;
        int16_t shadeLength;
        uint8_t shade;
        uint8_t background;
    };
    for (const Greys& g : {Greys{BuiltInChartScheme(0), 6, 0, 15}, Greys{BuiltInChartScheme(1), 6, 15, 0},
                           Greys{BuiltInChartScheme(2), 0, 15, 15}, Greys{BuiltInChartScheme(4), 6, 0, 15},
                           Greys{BottomBlackScheme(1), 6, 0, 15}, Greys{BottomBlackScheme(2), 6, 0, 0}}) {
        EXPECT_EQ(g.table.shadeLength, g.shadeLength);
        EXPECT_EQ(g.table.shadeGrey, g.shade);
        EXPECT_EQ(g.table.backgroundGrey, g.background);
    }
    // Out-of-range indices return the first table itself: 9 gives scheme 0's object and region 3
    // gives region 0's.
    EXPECT_EQ(&BuiltInChartScheme(9), &BuiltInChartScheme(0));
    EXPECT_EQ(&BottomBlackScheme(3), &BottomBlackScheme(0));
}

TEST(ChartSchemes, InterpolationFillsRisingPairsOnlyAndStaysInTheTable)
{
    ChartScheme table;
    const PaletteKeyPoint points[] = {{-10, 0, 0, 0}, {10, 200, 100, 20}, {10, 7, 7, 7}, {4, 1, 1, 1}};
    // Only the pair -10 to 10 rises, and entry e lies (e + 10) / 20 of the way along it, so entry
    // 4 is 200 x 14 / 20 = 140. Its part below entry 0 falls outside the table, and the later
    // pairs change nothing.
    InterpolatePalette(table, points, 4);
    EXPECT_EQ(table.colours[0].red, 100) << "from -10 to 10: half way at 0";
    EXPECT_EQ(table.colours[9].blue, 19);
    EXPECT_EQ(table.colours[10].red, 200) << "an equal level does not rise and is skipped";
    EXPECT_EQ(table.colours[4].red, 140) << "a falling level is skipped";
    EXPECT_EQ(table.colours[11].red, 0);

    const PaletteKeyPoint beyond[] = {{250, 0, 0, 0}, {300, 255, 255, 255}};
    // 250 to 300 spans 50 steps, and entry 255 is 5 of them: 255 x 5 / 50 = 25.
    InterpolatePalette(table, beyond, 2);
    EXPECT_EQ(table.colours[255].red, 25) << "a key point beyond 255 is cut at the table's end";

    ChartScheme untouched;
    // With fewer than two points there is no pair, so untouched keeps its entry 0.
    InterpolatePalette(untouched, points, 1);
    InterpolatePalette(untouched, points, 0);
    InterpolatePalette(untouched, points, -3);
    EXPECT_EQ(untouched.colours[0].red, 0);
}

TEST_F(ChartPaletteTest, NearestLevelIsTheFirstClosestOfTheOtherLevels)
{
    // Every searched level is set to one grey first, so ties resolve to the lowest index.
    for (int level = 0; level < ChartOtherLevelCount; ++level) GraphicsSetLevel(level, 0xF0);
    GraphicsSetLevel(40, 0x30);
    GraphicsSetLevel(41, 0x30);
    GraphicsSetLevel(188, 0x50);
    EXPECT_EQ(NearestLevel(0x30, 0x30, 0x30), 40);
    EXPECT_EQ(NearestLevel(0x50, 0x50, 0x50), 40) << "the chart's own levels are not searched";
    EXPECT_EQ(NearestLevel(0xFF, 0xFF, 0xFF), 0);
    // All three components count: 0xF0 differs from the colour in red alone, while 0x30 differs in
    // both green and blue. Level 0 is therefore at least as close, and it comes first.
    EXPECT_EQ(NearestLevel(0x30, 0xF0, 0xF0), 0);
}

}  // namespace
