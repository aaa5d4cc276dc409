// frmUnitsOfMeasure {1, 8, 1000}: the units of measure (record 4) as three groups of radio
// buttons: speed and distance, temperature, depth.
//
// Load selects the button of each of the three values. Nothing is stored while the screen is
// open: completing it (ENTER's or EXIT's way out alike) pops it, takes each value from its
// group's selected button, stores the record with the three values no screen edits as they were
// read, tells DataStorage and asks every view to reload its settings, so that all show the new
// units. A group with no button selected (one the heap had no room for) keeps its value.
//
// Concurrency: every operation runs under the shared screen Mutex on the GroupManager's task; the
// record is read and written under DataStorage's mutex. Task only; may switch tasks; never on an
// interrupt path.
#pragma once

#include <cstdint>

#include "runtime/UnitsRecord.h"
#include "ui/ControlDescriptor.h"
#include "ui/Screen.h"

constexpr int32_t UnitsOfMeasureScreenId = 1000;

class frmUnitsOfMeasure : public Screen {
public:
    static constexpr int StatuteSlot = 0;
    static constexpr int NauticalSlot = 1;
    static constexpr int MetricSlot = 2;
    static constexpr int FahrenheitSlot = 3;
    static constexpr int FeetSlot = 4;
    static constexpr int FathomsSlot = 5;
    static constexpr int MetresSlot = 6;
    static constexpr int CelsiusSlot = 7;
    static constexpr int ButtonCount = 8;
    static constexpr int SlotCount = 12;
    static const ControlDescriptor Form[SlotCount];

    // What each radio button's slot selects: the value of record 4 and the setting it gives it.
    struct Choice {
        int index;
        int32_t value;
    };
    static const Choice Choices[ButtonCount];

    // 320 x 184, centred.
    explicit frmUnitsOfMeasure(const ScreenCreateParams& params);

    // Record 4 as Load read it; at completion, as stored.
    UnitsRecord units;

protected:
    void Build() override;
    void Load() override;
    // Once: the pop, then record 4 stored, DataStorage told and command 13.
    void Complete() override;

private:
    ControlRef slots[SlotCount];
    int16_t rows[SlotCount][4] = {};
};
