/*
 * Shared calibration screen: builds its three-slot form, reads record 10 and has the subclass fill
 * the field. It stores each changed field value back into the record, and announces the record on
 * completion.
 */
#include "screens/CalibrationScreen.h"

#include "screens/ScreenPlacement.h"
#include "services/DataStorage.h"
#include "windowing/GroupManagerClient.h"

const TextGroup CalibrationNoTitle{};

CalibrationScreen::CalibrationScreen(const ScreenCreateParams& params, Point size, const CalibrationTable& form,
                                     bool reloadsViews)
    : Screen(PlacedScreenParams(params, size, 1)), form(form), reloadsViews(reloadsViews)
{
}

NumberField* CalibrationScreen::Field() const
{
    return dynamic_cast<NumberField*>(ControlAt(CalibrationFieldSlot));
}

void CalibrationScreen::Build()
{
    // Points the Screen's control and neighbour storage at this screen's own arrays before
    // BuildForm fills them from the table.
    controls = slots;
    neighbours = rows;
    controlCount = CalibrationSlotCount;
    BuildForm(form.data());
}

void CalibrationScreen::Load()
{
    EventGeneratorGetCalibration(calibration);
    NumberField* field = Field();
    if (field == nullptr) return;
    field->focusFrame = 0;
    LoadField(*field);
    // Compared against later field values so that a field left untouched never rewrites the
    // record.
    shownValue = field->GetFloatValue();
}

void CalibrationScreen::OnControlChanged(int slot)
{
    NumberField* field = Field();
    if (slot != CalibrationFieldSlot || field == nullptr) return;
    const double value = field->GetFloatValue();
    if (value == shownValue) return;
    shownValue = value;
    TakeValue(value);
    EventGeneratorSetCalibration(calibration);
    if (reloadsViews) GroupManagerClient(owner).ReloadSettings();
}

void CalibrationScreen::Complete()
{
    // A second Complete returns here, so record 10's change is announced only once.
    if (completed) return;
    Screen::Complete();
    DataStorageNotifyChange(SensorCalibrationKey, 0);
}
