// frmSonarKeelOffset {1, 8, 1008}: the keel offset, the depth of the keel below the transducer
// (or above it, negative), which the sensor monitor adds to every depth. Shown and typed in the
// depth unit, -9.9 to +9.9 with one decimal, and kept in feet in record 10; each change is stored
// and applied at once, and the views are asked to reload their settings, as every depth they show
// moves with it.
//
// Known limits: an offset beyond 9.9 units (about 59 ft in fathoms) shows as the field's limit,
// and is kept as stored until the user changes the field.
//
// Concurrency: as CalibrationScreen; the units record is read under DataStorage's mutex. Task
// only; may switch tasks; never on an interrupt path.
#pragma once

#include <cstdint>

#include "runtime/UnitsRecord.h"
#include "screens/CalibrationScreen.h"

constexpr int32_t SonarKeelOffsetScreenId = 1008;

class frmSonarKeelOffset : public CalibrationScreen {
public:
    static const CalibrationTable Form;

    // 233 x 65, centred.
    explicit frmSonarKeelOffset(const ScreenCreateParams& params);

    // Record 4 as Load read it.
    UnitsRecord units;

protected:
    // The depth unit's label, and the offset in that unit.
    void LoadField(NumberField& field) override;
    // The typed offset back into feet.
    void TakeValue(double value) override;
};
