// frmBacklightAudioTest {1, 8, 15}: the factory test's sound volume check, a full-screen child of
// the test page (the backlight is stepped by the short POWER press, which the GroupManager
// handles). LEFT and RIGHT move the volume by one step of the "Audio Volume" slider and store the
// sound settings at once, so the key click that follows plays at the new volume; a step past
// either end is refused with one error tone a press. The screen stores the sound settings as it
// opens, with the key and alarm sounds on. EXIT puts the backlight and the display settings back
// as they stand stored, undoing whatever the operator tried, then runs the page's step.
//
// Known limits: the steps do not divide the range evenly: the last step up goes to the top from
// anywhere above the top minus one step.
//
// Concurrency: every operation runs under the shared screen Mutex on the GroupManager's task.
// Task only; may switch tasks; never on an interrupt path.
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"
#include "screens/TestScreenExit.h"
#include "ui/Screen.h"

constexpr ViewKey BacklightAudioTestKey{ViewTypeSetting, ViewKeyMiddle, 15};
constexpr int16_t TestVolumeMax = 1024;
constexpr int16_t TestVolumeStep = 102;

enum BacklightAudioTestSlot : int {
    BacklightAudioTestTitleSlot = 0,
    BacklightAudioTestVolumeSlot = 1,
    BacklightAudioTestSlotCount = 2
};

// English only, as every factory test text: the other languages fall back to it.
enum BacklightAudioTestText : int {
    BacklightAudioTestTextTitle,
    BacklightAudioTestTextVolume,
    BacklightAudioTestTextCount
};
extern const TextGroup BacklightAudioTestTexts[BacklightAudioTestTextCount];

class frmBacklightAudioTest : public Screen {
public:
    // A child of the test page, 320 x 320; shown once opened through Screen::OpenChild. exitStep
    // runs on EXIT before the screen completes (none: EXIT only completes it).
    explicit frmBacklightAudioTest(Screen& page, TestScreenExit exitStep = nullptr);

    TestScreenExit exitStep = nullptr;
    int16_t volume = 0;
    ControlRef slots[BacklightAudioTestSlotCount];
    int16_t rows[BacklightAudioTestSlotCount][4] = {};

protected:
    void Build() override;
    // The stored volume, stored again with the sounds on, and shown on the slider.
    void Load() override;
    // On the press: one step down or up, stored; refused at the ends (one tone a press).
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    // UP and DOWN on the press, MENU on the release: a redraw.
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnMenuKey(bool pressed) override;
    // On the release: backlight and display settings again, the exit step, then Complete.
    void OnExitKey(bool pressed) override;
    // Nothing.
    void OnEnterKey(bool pressed) override;
    void OnZoomOutKey(bool pressed) override;
    void OnZoomBothKeys(bool pressed) override;

private:
    // Stores the sound settings with value as the volume and shows it.
    void SetVolume(int16_t value);
    // LEFT (up false) or RIGHT: on the press one step, or the refusal at the end; the release
    // lets the next press be refused again.
    void Step(bool pressed, bool up);
};
