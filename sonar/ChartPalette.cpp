#include "sonar/ChartPalette.h"

void ChartPalette::SelectScheme(int32_t scheme) { scheme_ = scheme; }

void ChartPalette::SetShadeband(int16_t width) { rampWidth_ = width; }

void ChartPalette::SetUserPalette(const SonarPalette&) {}

void ChartPalette::SetUserPaletteSet(const SonarPaletteSet&) {}

void ChartPalette::ColourColumn(uint8_t*, uint8_t, int16_t, int16_t, bool, int16_t, int16_t, int16_t, int32_t& energy)
{
    energy = 0;
}
