// frmSonarShadeband {1, 8, 1004}: the shadeband level of one frequency's channel settings on a
// slider of 0 to 50, at the left edge of the display; in the dual-frequency group it first asks
// which frequency (FrequencySliderScreen).
//
// The screen keeps a copy of the chosen frequency's SonarChannelSettings (key 6 for the first,
// key 71 for the second) and stores it with the new level at every step, through the sonar API's
// setter, which applies the first frequency's settings to the engine at once. The label shows the
// level in per cent of 50 (integer division). Known limit: a stored level outside 0 to 50 is
// shown and stored again as it is (the sonar API passes stored values on unchecked); the keys
// move it from there, UP above 50 to 50 and DOWN below 0 to 0.
//
// Under the shared screen Mutex; the setters take the record store's and the engine's mutexes.
// Task only; may switch tasks; never on an interrupt path.
#pragma once

#include <cstdint>

#include "screens/FrequencySliderScreen.h"
#include "sonar/SonarRecords.h"

constexpr int32_t SonarShadebandScreenId = 1004;

class frmSonarShadeband : public FrequencySliderScreen {
public:
    explicit frmSonarShadeband(const ScreenCreateParams& params);

    SonarChannelSettings settings;

protected:
    int NotifiedKey() const override;
    // Reads the chosen frequency's settings: range 0 to 50 in steps of 1 at its level, in edit
    // mode, the label filled.
    void SetUpSlider() override;
    // Stores the level and shows it in per cent.
    void OnSliderChanged(int value) override;
};
