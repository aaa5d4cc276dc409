// frmSonarChartSpeed {1, 8, 1006}: the chart speed of the range record (key 7) on a slider of 0 to
// 8, at the left edge of the display.
//
// Every step reads the range record again, puts the new speed in and stores it through
// SonarSetRange, which applies it to the engine at once; the label shows the speed in per cent
// of 8 (integer division: 3 shows 37 %).
//
// Under the shared screen Mutex; SonarGetRange and SonarSetRange take the record store's and the
// engine's mutexes. Task only; may switch tasks; never on an interrupt path.
#pragma once

#include <cstdint>

#include "screens/SliderScreen.h"
#include "sonar/SonarRecords.h"

constexpr int32_t SonarChartSpeedScreenId = 1006;

class frmSonarChartSpeed : public SliderScreen {
public:
    explicit frmSonarChartSpeed(const ScreenCreateParams& params);

    SonarRangeRecord range;

protected:
    int NotifiedKey() const override;
    // Range 0 to 8 in steps of 1 at the stored speed, in edit mode, the label filled.
    void Load() override;
    void OnSliderChanged(int value) override;
};
