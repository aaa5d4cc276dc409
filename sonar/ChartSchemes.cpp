#include "sonar/ChartSchemes.h"

namespace {

template <int N>
constexpr ChartScheme MakeScheme(int16_t shadeLength, uint8_t shadeGrey, uint8_t backgroundGrey,
                                 const PaletteKeyPoint (&points)[N])
{
    ChartScheme scheme;
    scheme.shadeLength = shadeLength;
    scheme.shadeGrey = shadeGrey;
    scheme.backgroundGrey = backgroundGrey;
    InterpolatePalette(scheme, points, N);
    return scheme;
}

// "Grayscale": the display grey is the red value; green and blue are one below it at the key
// points.
constexpr PaletteKeyPoint GrayscalePoints[] = {
    {0, 0, 0, 0},       {16, 33, 32, 32},    {32, 51, 50, 50},    {64, 65, 64, 64},
    {128, 93, 92, 92},  {192, 122, 121, 121}, {224, 152, 151, 151}, {255, 191, 190, 190},
};

constexpr PaletteKeyPoint ReverseGrayscalePoints[] = {{0, 255, 255, 255}, {255, 0, 0, 0}};

// "Shoalglow": darkens from light grey to nearly black at entry 192, then turns bright for the
// strongest echoes.
constexpr PaletteKeyPoint ShoalglowPoints[] = {
    {0, 223, 223, 223}, {64, 127, 127, 127}, {128, 63, 63, 63},
    {192, 15, 15, 15},  {200, 207, 207, 207}, {255, 207, 207, 207},
};

constexpr PaletteKeyPoint ColourPoints[] = {
    {0, 0, 0, 99},      {64, 29, 0, 162},   {128, 189, 0, 99},
    {160, 254, 14, 19}, {192, 254, 94, 0},  {255, 254, 252, 0},
};

// Each grey equals its entry up to 239 and stays there.
constexpr PaletteKeyPoint BottomBlackPoints[] = {{0, 0, 0, 0}, {239, 239, 239, 239}, {255, 239, 239, 239}};

constexpr ChartScheme BuiltInSchemes[] = {
    MakeScheme(6, 0, 15, GrayscalePoints),
    MakeScheme(6, 15, 0, ReverseGrayscalePoints),
    MakeScheme(0, 15, 15, ShoalglowPoints),
    MakeScheme(6, 0, 15, ColourPoints),
};
constexpr int BuiltInSchemeCount = ChartSchemeUser;
constexpr int SchemeSharingTable = 4;

constexpr ChartScheme BottomBlackSchemes[ChartRegionCount] = {
    MakeScheme(6, 0, 15, BottomBlackPoints),
    MakeScheme(6, 0, 15, BottomBlackPoints),
    MakeScheme(6, 0, 0, BottomBlackPoints),
};

}  // namespace

const ChartScheme& BuiltInChartScheme(int scheme)
{
    if (scheme < 0 || scheme >= BuiltInSchemeCount) return BuiltInSchemes[0];
    return BuiltInSchemes[scheme == SchemeSharingTable ? SchemeSharingTable - 1 : scheme];
}

const ChartScheme& BottomBlackScheme(int region)
{
    return BottomBlackSchemes[region >= 0 && region < ChartRegionCount ? region : 0];
}
