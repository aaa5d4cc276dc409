// frmSounds {1, 8, 5}: the sound settings (record 3), a 216 x 177 form centred on the display
// with the key and alarm sound boxes, the volume slider and the alarm style list.
//
// Every change is taken over into the form's copy of the settings and handed whole to the Audio
// server at once (AudioSetSettings: stored, sent to the GroupManager and the EventGenerator, and
// the tone generator's volume), so the next sound already follows it; only while the alarm style
// list is browsed nothing is applied, the style being taken when the list's edit ends. The volume
// slider moves with LEFT and RIGHT at once (DirectSliderForm), 0 to 1024 in steps of 128. A stored
// alarm style outside the list reads as the first one. Completing announces the change of record 3.
//
// Known limits: a stored volume off the 128 grid moves by 128 from where it stands. Everything runs
// under the screen Mutex on the task that delivers the screen's events and calls the Audio server
// and DataStorage: task only, may switch tasks, never on an interrupt path.
#pragma once

#include <cstdint>

#include "screens/DirectSliderForm.h"
#include "services/AudioClient.h"

// The screen's ViewKey id (type 1).
constexpr int32_t SoundsScreenId = 5;

class frmSounds : public DirectSliderForm {
public:
    enum Slot : int {
        SlotKeySounds = 0,
        SlotAlarmSounds = 1,
        SlotVolume = 2,
        SlotAlarmStyle = 3,
        SlotTitle = 4,
        SlotVolumeLow = 5,
        SlotVolumeHigh = 6,
        SlotCount = 7,
    };
    static constexpr int VolumeMaximum = 1024;
    static constexpr int VolumeStep = 128;
    static constexpr int AlarmStyleCount = 3;

    explicit frmSounds(const ScreenCreateParams& params);

protected:
    void Build() override;
    void Load() override;
    void OnControlChanged(int slot) override;
    // Pops the screen, then announces the change of record 3.
    void Complete() override;

private:
    ControlRef slots_[SlotCount];
    int16_t rows_[SlotCount][4] = {};
    AudioSettings settings_;
};
