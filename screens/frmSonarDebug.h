// frmSonarDebug {1, 8, 1014}: the hidden Sonar Debug page, opened only by key sequences (the
// Sonar Alarms screen's and a choice dialog's). Six check boxes show the sonar engine's debug
// flags (record 16) and two number fields the engine's discrimination and ping period, which the
// engine uses while "Override Disc" and "Override Period" are ticked.
//
// Nothing is applied while the page is open. Its Complete reads record 16 again, replaces the six
// flags from the boxes, sets the engine's two values from the fields, stores and applies the
// record, announces key 16 and then pops the page, so leaving it without a change stores what was
// there and sets the two values to what they were (a value beyond a field's range as that
// field's nearest limit).
//
// Known limits: a control missing for want of heap leaves its flag as read again, and its engine
// value as it stood.
//
// Concurrency: the operations run under the shared screen Mutex on the GroupManager's task; the
// record takes DataStorage's mutex and the engine values the engine mutex, each inside it. Task
// only, may switch tasks, never on an interrupt path.
#pragma once

#include <cstdint>

#include "ui/Screen.h"

constexpr int32_t SonarDebugScreenId = 1014;

class frmSonarDebug : public Screen {
public:
    enum Slot : int {
        SlotDigitalDepth = 0,
        SlotFishId = 1,
        SlotShowParameters = 2,
        SlotDisableDigital = 3,
        SlotOverrideDisc = 4,
        SlotDiscrimination = 5,
        SlotOverridePeriod = 6,
        SlotPingPeriod = 7,
        SlotTitle = 8,
        SlotCount = 9,
    };
    static constexpr int DiscriminationMaximum = 5;
    static constexpr int PingPeriodMaximum = 9999;

    // A check box and the debug flag it shows.
    struct FlagBox {
        int slot;
        int flag;
    };
    static const FlagBox FlagBoxes[6];
    static const ControlDescriptor Form[SlotCount];

    // 212 x 296, centred on the display.
    explicit frmSonarDebug(const ScreenCreateParams& params);

protected:
    void Build() override;
    // Record 16 into the boxes, the engine's two values into the fields.
    void Load() override;
    // Once: the record and the engine values from the controls, key 16 announced, then popped.
    void Complete() override;

private:
    ControlRef slots_[SlotCount];
    int16_t rows_[SlotCount][4] = {};
};
