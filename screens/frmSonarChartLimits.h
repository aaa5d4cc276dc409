// frmSonarChartLimits {1, 8, 1007}: the upper and lower limits of the sonar chart, two whole
// numbers in the depth unit, stored in the range record (key 7) only when the screen completes.
//
// Load turns the stored range into the two limits through the rounding helpers, so a stored value
// of any size reaches a field only as a whole number, then keeps the span between the depth
// unit's smallest table range and 999 by moving the lower limit, and keeps both limits within the
// fields' 0 to 999 by moving both, so an untouched screen shows a span it accepts. EXIT, once no field is being edited, checks the span: a span below the
// minimum opens the "Error" dialog, whose "Change" leaves the screen open as it is and whose
// "Cancel" (or EXIT) closes it without storing. Limits left as Load showed them store nothing:
// converting them back to feet would move the range by the rounding of the whole units, and could
// switch the automatic range off. Changed limits are stored, and the automatic range stays on
// only for a range from the surface whose end keeps the depth between 40 and 95 per cent of it;
// otherwise it goes off, and fish symbols with it.
//
// Known limits: the fields hold 0 to 999, so a lower limit of 1000 shows as 999 (and is stored so
// when the other limit is changed). The depth judged is channel 0's as received, the depth the automatic range itself goes by.
//
// Concurrency: every operation runs under the shared screen Mutex on the GroupManager's task;
// the sonar API takes the record store's and the engine's mutexes, the depth is copied under the
// sensor monitor's mutex. Task only; may switch tasks; never on an interrupt path.
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"
#include "runtime/UnitsRecord.h"
#include "sonar/SonarRecords.h"
#include "ui/Fields.h"
#include "ui/Screen.h"

constexpr int32_t SonarChartLimitsScreenId = 1007;

enum ChartLimitsSlot : int {
    ChartLimitsUpperSlot = 0,
    ChartLimitsLowerSlot = 1,
    ChartLimitsTitleSlot = 2,
    ChartLimitsUpperUnitSlot = 3,
    ChartLimitsLowerUnitSlot = 4,
    ChartLimitsSlotCount = 5
};

enum ChartLimitsText : int {
    ChartLimitsTextTitle,
    ChartLimitsTextUpper,
    ChartLimitsHelpUpper,
    ChartLimitsTextLower,
    ChartLimitsHelpLower,
    ChartLimitsTextChange,
    ChartLimitsTextCancel,
    // The three lines of the error message: the minimum span and its unit follow the second.
    ChartLimitsTextMustBe,
    ChartLimitsTextAtLeast,
    ChartLimitsTextBelowUpper,
    ChartLimitsTextCount
};
extern const TextGroup ChartLimitsTexts[ChartLimitsTextCount];

// The answers of the "Error" dialog's buttons.
constexpr int ChartLimitsAnswerChange = 1;
constexpr int ChartLimitsAnswerCancel = 2;

// The largest limit the fields hold, and so the largest span, in the depth unit.
constexpr int16_t ChartLimitsMaximum = 999;

class frmSonarChartLimits : public Screen {
public:
    // 203 x 137, centred on the surface.
    explicit frmSonarChartLimits(const ScreenCreateParams& params);

    NumberField* Field(int slot) const;
    // The "Error" dialog's message for the current minimum span and depth unit.
    TextString ErrorMessage() const;

    // The range record and the units as Load read them; the smallest span of the depth unit; the
    // limits the fields showed after Load.
    SonarRangeRecord range;
    UnitsRecord units;
    int16_t minimumSpan = 0;
    int32_t loadedUpper = 0;
    int32_t loadedLower = 0;
    ControlRef slots[ChartLimitsSlotCount];
    int16_t rows[ChartLimitsSlotCount][4] = {};

protected:
    void Build() override;
    void Load() override;
    // The check, then the store of changed limits, then the pop; with too small a span the
    // "Error" dialog instead, and the screen stays.
    void Complete() override;
    // "Change" leaves the screen open; "Cancel" and EXIT close it without storing.
    void OnDialogResult(int answer) override;

private:
    void StoreLimits(int32_t upper, int32_t lower);
};
