// frmSonarSensitivity {1, 8, 1003}: the receiver sensitivity of the sonar engine on a slider of
// 0 to 100, at the left edge of the display; in the dual-frequency group it first asks which
// frequency (FrequencySliderScreen).
//
// The sensitivity is a live value of the engine, which stores it itself (key 77): a step tells the
// engine the difference from the level shown (SonarAdjustSensitivity) and the screen writes no
// record. The engine keeps the level within its automatic floor and 100; each step it had to
// clamp gives the error tone (also while the key repeats), and the slider stays where it went
// until the next level event (generator event 6) puts slider and label back at the level that
// the sensor monitor keeps; the screen asks to be drawn again when that moved either. The monitor
// keeps one level, the first frequency's, which the screen shows for either frequency; the
// engine leaves the second frequency's sensitivity alone, so there a step moves only the slider.
//
// Under the shared screen Mutex; the level is read under the sensor monitor's mutex, taken inside
// it. Task only (GroupManager or EventGenerator); may switch tasks; never on an interrupt path.
#pragma once

#include <cstdint>

#include "screens/FrequencySliderScreen.h"

constexpr int32_t SonarSensitivityScreenId = 1003;
// The generator event of a new sensitivity level.
constexpr int32_t SensitivityLevelEvent = 6;

class frmSonarSensitivity : public FrequencySliderScreen {
public:
    explicit frmSonarSensitivity(const ScreenCreateParams& params);

    // The level the slider stood at after the last step or level event.
    int16_t shownValue = 0;
    // The monitor's level as the label shows it.
    int16_t currentLevel = 0;

protected:
    int NotifiedKey() const override;
    // Range 0 to 100 in steps of 1, in edit mode, at the monitor's level.
    void SetUpSlider() override;
    void OnSliderChanged(int value) override;
    // Event 6: the slider, the label and the shown value at the monitor's level.
    void OnGeneratorEvent(int event) override;

private:
    // Reads the monitor's level and shows it; with redraw, asks for a redraw when the slider or
    // the label moved.
    void RefreshLevel(bool redraw);
};
