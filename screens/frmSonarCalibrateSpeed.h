// frmSonarCalibrateSpeed {1, 8, 1009}: the water speed calibration, the percentage by which the
// sensor monitor raises or lowers every speed (speed x (100 + calibration) / 100), -99 to +99,
// kept in record 10. Each change is stored and applied at once; the views read the calibrated
// speed at their next paint, so no reload is asked for.
//
// Known limits: a stored calibration beyond 99 per cent shows as the field's limit, and is kept
// as stored until the user changes the field.
//
// Concurrency: as CalibrationScreen. Task only; may switch tasks; never on an interrupt path.
#pragma once

#include <cstdint>

#include "screens/CalibrationScreen.h"

constexpr int32_t SonarCalibrateSpeedScreenId = 1009;

class frmSonarCalibrateSpeed : public CalibrationScreen {
public:
    static const CalibrationTable Form;

    // 220 x 65, centred.
    explicit frmSonarCalibrateSpeed(const ScreenCreateParams& params);

protected:
    void LoadField(NumberField& field) override;
    void TakeValue(double value) override;
};
