// frmSonarAlarms {1, 8, 1010}: the Sonar Alarms setting screen. Four check boxes switch the
// shallow, deep, zone and fish alarms on and off, two number fields set the shallow and deep
// depths, and "Adjust Zone" opens the zone screen over the full-screen chart.
//
// The depths are shown in the depth unit of the units record (0 to 1000 whole units, rounded half
// away from zero from the stored feet) and stored back as field value / unit factor feet; a field
// left as Load showed it stores the depth Load read, since record 9 holds depths to 6000 ft,
// beyond the fields and between their whole units. Nothing is stored while the screen is open:
// its Complete reads record 9 again and replaces only the four on-flags and the two depths, so a
// zone set meanwhile on the zone screen is kept.
//
// A hidden sequence of three keys that have no use here (each still gives its error tone)
// completes the screen and opens the sonar debug screen. Every press of a key with a key code
// feeds the matcher: the next key of the sequence advances it, any other press starts it again.
//
// Known limits: a control missing for want of heap leaves its value in record 9 as it was.
//
// Concurrency: the operations run under the shared screen Mutex, on the GroupManager's task;
// record reads and writes take DataStorage's mutex inside it. Task only, may switch tasks, never
// on an interrupt path.
#pragma once

#include <cstdint>

#include "runtime/UnitsRecord.h"
#include "ui/Screen.h"

constexpr int32_t SonarAlarmsScreenId = 1010;
constexpr ViewKey SonarAlarmsKey{ViewTypeSetting, ViewKeyMiddle, SonarAlarmsScreenId};

// The hidden sequence's length; its keys are the screen's own secret.
constexpr int SonarAlarmsSequenceLength = 3;

class frmSonarAlarms : public Screen {
public:
    enum Slot : int {
        ShallowOnSlot = 0,
        DeepOnSlot = 1,
        ZoneOnSlot = 2,
        FishOnSlot = 3,
        ShallowDepthSlot = 4,
        DeepDepthSlot = 5,
        AdjustZoneSlot = 6,
        TitleSlot = 7,
        ShallowBoxSlot = 8,
        ShallowUnitSlot = 9,
        DeepBoxSlot = 10,
        DeepUnitSlot = 11,
        ZoneBoxSlot = 12,
        SlotCount = 13,
    };

    // 304 x 304, centred on the display, whatever place the factory gives.
    explicit frmSonarAlarms(const ScreenCreateParams& params);

    // The form, one descriptor a slot.
    static const ControlDescriptor Form[SlotCount];
    // The hidden sequence's key codes, in order.
    static const int32_t HiddenSequence[SonarAlarmsSequenceLength];

    UnitsRecord units;
    // Keys of the hidden sequence matched so far.
    int sequenceMatched = 0;
    // The shallow and deep depths Load read, in feet, and the fields' values it set from them.
    float loadedDepths[2] = {};
    int32_t shownDepths[2] = {};

protected:
    void Build() override;
    // Units, record 9 into the controls, the unit labels, the sequence from its start.
    void Load() override;
    // Once: popped, then record 9 read again with the flags and the two depths replaced, stored.
    void Complete() override;
    // "Adjust Zone": the zone-adjust flag set, the full-screen chart and the zone screen pushed.
    void OnButtonClicked(int slot) override;

    // Each key does what it does on any setting screen, then its press feeds the hidden
    // sequence.
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void OnPagesKey(bool pressed) override;
    void OnMenuKey(bool pressed) override;
    void OnZoomInKey(bool pressed) override;
    void OnZoomOutKey(bool pressed) override;
    void OnWaypointKey(bool pressed) override;
    void OnPowerKey(bool pressed) override;

private:
    // A press of the key code; a completed sequence completes the screen and pushes the debug
    // screen.
    void FeedSequence(bool pressed, int32_t keyCode);
    float DepthFactor() const;

    ControlRef slots[SlotCount];
    int16_t rows[SlotCount][4] = {};
};
