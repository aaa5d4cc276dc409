// The chart palette: colour schemes, user palettes and the colouring of a ping column.
//
// This stand-in does nothing until the echo-processing issue fills it: it keeps the scheme and
// the shadeband width it is given and leaves every column it is handed as it was, with no energy.
#pragma once

#include <cstdint>

struct SonarPalette;
struct SonarPaletteSet;

class ChartPalette {
public:
    // Each runs with the engine mutex held by the caller and takes no lock of its own.
    void SelectScheme(int32_t scheme);
    void SetShadeband(int16_t width);
    void SetUserPalette(const SonarPalette& palette);
    void SetUserPaletteSet(const SonarPaletteSet& set);
    void ColourColumn(uint8_t* ping, uint8_t chartThreshold, int16_t surfaceRow, int16_t bottomRow,
                      bool hideWaterColumn, int16_t energyLevel, int16_t count, int16_t start, int32_t& energy);

    int32_t Scheme() const { return scheme_; }
    int16_t RampWidth() const { return rampWidth_; }

private:
    int32_t scheme_ = 0;
    int16_t rampWidth_ = 0;
};
