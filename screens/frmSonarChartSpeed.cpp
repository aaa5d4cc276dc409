/*
 * Slider screen for the range record's chart speed. Each slider step reads the record again,
 * writes the new speed, stores it, and shows the speed as a percentage of 8.
 */
#include "screens/frmSonarChartSpeed.h"

#include "sonar/SonarApi.h"
#include "ui/MenuTexts.h"

namespace {

// Titled as the menu row that opens the screen.
constexpr SliderScreenTable ChartSpeedTable = MakeSliderScreenTable(MenuTexts[MenuTextChartSpeed], 93);

constexpr int ChartSpeedMaximum = 8;

}  // namespace

frmSonarChartSpeed::frmSonarChartSpeed(const ScreenCreateParams& params)
    : SliderScreen(params, ChartSpeedTable, SliderPlacement::SurfaceLeftEdge)
{
}

int frmSonarChartSpeed::NotifiedKey() const { return SonarRangeRecordKey; }

void frmSonarChartSpeed::Load()
{
    SonarGetRange(range);
    BeginSliderEdit(0, ChartSpeedMaximum, 1, range.chartSpeed);
    // Running the change handler once fills the percentage label before the first step.
    OnControlChanged(SliderScreenSliderSlot);
}

void frmSonarChartSpeed::OnSliderChanged(int value)
{
    SonarGetRange(range);
    range.chartSpeed = static_cast<int16_t>(value);
    SonarSetRange(range);
    ShowPercent(range.chartSpeed * 100 / ChartSpeedMaximum);
}
