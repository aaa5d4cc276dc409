// frmSonarPingSpeed {1, 8, 1018}: the ping speed of the range record (key 7), -1.0 to 1.0, on a
// slider of 0 to 100 per cent in steps of 25, at the left edge of the display.
//
// The slider stands at (ping speed + 1) x 50, rounded half away from zero. Every step reads the
// range record again, puts in ping speed = (slider - 50) x 0.02, stores it through SonarSetRange
// (which applies it to the engine at once) and has the GroupManager reload the settings
// (command 13); the label shows the slider's per cent of the stored speed. A stored speed off the
// steps of 25 keeps its place until the first step; one beyond -1.0..1.0 is shown as it is.
//
// Under the shared screen Mutex; SonarGetRange and SonarSetRange take the record store's and the
// engine's mutexes. Task only; may switch tasks; never on an interrupt path.
#pragma once

#include <cstdint>

#include "screens/SliderScreen.h"
#include "sonar/SonarRecords.h"

constexpr int32_t SonarPingSpeedScreenId = 1018;

class frmSonarPingSpeed : public SliderScreen {
public:
    explicit frmSonarPingSpeed(const ScreenCreateParams& params);

    SonarRangeRecord range;

protected:
    int NotifiedKey() const override;
    // Range 0 to 100 in steps of 25 at the stored speed, in edit mode, the label filled.
    void Load() override;
    void OnSliderChanged(int value) override;
};
