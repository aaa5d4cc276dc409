// CalibrationScreen: the two small screens that edit one value of the sensor calibration
// (record 10, applied by the sensor monitor), the keel offset and the water speed calibration.
//
// Each is a number field with a unit label beside it and an empty title, centred on the display.
// The field is the only focusable control, so the screen opens editing it; the field is drawn
// without its focus box. Each subclass sets up the field in its Load and turns the field's value
// into record 10 in OnControlChanged, which the Screen calls at every step of the edit and once
// more as ENTER or EXIT ends it. A subclass stores only a value that differs from the one the
// field last showed: a value read from the record may not be one the field can show (a keel
// offset in metres, or beyond the field's range), and leaving the screen untouched must not
// replace it with the rounded or clamped one. Complete pops the screen and then tells DataStorage
// that record 10 changed.
//
// Concurrency: every operation runs under the shared screen Mutex on the GroupManager's task; the
// record's getter and setter take DataStorage's mutex and the sensor monitor's inside it. Task
// only; may switch tasks; never on an interrupt path.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/Point.h"
#include "runtime/TextGroup.h"
#include "services/EventGeneratorRecords.h"
#include "ui/ControlDescriptor.h"
#include "ui/Fields.h"
#include "ui/Screen.h"

constexpr int CalibrationFieldSlot = 0;
constexpr int CalibrationTitleSlot = 1;
constexpr int CalibrationUnitSlot = 2;
constexpr int CalibrationSlotCount = 3;

using CalibrationTable = std::array<ControlDescriptor, CalibrationSlotCount>;

// The title's text: none.
extern const TextGroup CalibrationNoTitle;

// The form of a calibration screen: the field at (8, 8), 177 x 49, with caption and help; the
// empty title; the unit label at (192, 32), unitWidth x 17, with unitCaption.
constexpr CalibrationTable MakeCalibrationTable(const TextGroup& caption, const TextGroup& help, int16_t unitWidth,
                                                const TextGroup& unitCaption)
{
    return {{
        {ControlKindNumberField, CalibrationFieldSlot, NeighbourEdge, NeighbourEdge, NeighbourEdge, NeighbourEdge, 0,
         11, 8, 8, 177, 49, &caption, &help},
        {ControlKindTitle, CalibrationTitleSlot, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, &CalibrationNoTitle, nullptr},
        {ControlKindTextLabel, CalibrationUnitSlot, 0, 0, 0, 0, 0, 11, 192, 32, unitWidth, 17, &unitCaption,
         nullptr},
    }};
}

class CalibrationScreen : public Screen {
public:
    // The field; null when the heap had no room for it.
    NumberField* Field() const;

    // Record 10 as Load read it, with the changes stored since.
    SensorCalibration calibration;
    // The value the field showed after Load or the last store.
    double shownValue = 0.0;

protected:
    // A screen of size, centred, built from form; with reloadsViews each store is followed by
    // GroupManager command 13, for a value that other panes show.
    CalibrationScreen(const ScreenCreateParams& params, Point size, const CalibrationTable& form, bool reloadsViews);

    void Build() override;
    // Reads record 10 and takes the focus box off the field; then the subclass's LoadField.
    void Load() override;
    // Once: the pop, then DataStorage told of record 10.
    void Complete() override;
    // The field's value, when it differs from shownValue, into calibration (TakeValue); record 10
    // stored and applied; command 13 with reloadsViews.
    void OnControlChanged(int slot) override;

    // Sets up the field and shows the subclass's value of calibration in it.
    virtual void LoadField(NumberField& field) = 0;
    // The field's value into the subclass's value of calibration.
    virtual void TakeValue(double value) = 0;

private:
    const CalibrationTable& form;
    bool reloadsViews;
    ControlRef slots[CalibrationSlotCount];
    int16_t rows[CalibrationSlotCount][4] = {};
};
