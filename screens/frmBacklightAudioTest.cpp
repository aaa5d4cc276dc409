/*
 * Keeps a volume in a 0 to 1024 slider that LEFT and RIGHT move in steps of 102. Every change
 * stores the sound settings at once, with key and alarm sounds on and alarm style 0. Load seeds
 * the volume from the stored settings. EXIT on its release writes the backlight and display
 * settings back as read, then runs the page's step, and completes only when that step allows.
 */
#include "screens/frmBacklightAudioTest.h"

#include "graphics/DisplaySettings.h"
#include "runtime/TextMarkup.h"
#include "services/AudioClient.h"
#include "ui/Slider.h"

const TextGroup BacklightAudioTestTexts[BacklightAudioTestTextCount] = {
    {{Markup<"Backlight/Audio Test">}},
    {{Markup<"Audio Volume">}},
};

namespace {

constexpr Point ScreenSize{320, 320};
constexpr int Font = 11;
constexpr int8_t Edge = NeighbourEdge;

const ControlDescriptor Table[BacklightAudioTestSlotCount] = {
    {ControlKindTitle, BacklightAudioTestTitleSlot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
     &BacklightAudioTestTexts[BacklightAudioTestTextTitle], nullptr},
    {ControlKindSlider, BacklightAudioTestVolumeSlot, Edge, Edge, Edge, Edge, 0, Font, 80, 120, 160, 40,
     &BacklightAudioTestTexts[BacklightAudioTestTextVolume], nullptr},
};

}  // namespace

frmBacklightAudioTest::frmBacklightAudioTest(Screen& page, TestScreenExit step)
    : Screen(page, BacklightAudioTestKey, Point(0, 0), ScreenSize, 1), exitStep(step)
{
}

void frmBacklightAudioTest::Build()
{
    controls = slots;
    neighbours = rows;
    controlCount = BacklightAudioTestSlotCount;
    BuildForm(Table);
    focus = BacklightAudioTestVolumeSlot;
}

void frmBacklightAudioTest::Load()
{
    AudioSettings stored;
    AudioGetSettings(stored);
    // The range and step are set only when the slot holds a Slider; the volume is still stored
    // without one.
    if (auto* slider = dynamic_cast<Slider*>(ControlAt(BacklightAudioTestVolumeSlot))) {
        slider->SetRange(0, TestVolumeMax);
        slider->SetStep(TestVolumeStep);
    }
    // Stores the settings even when the volume is unchanged, so key and alarm sounds are on from
    // the moment the screen opens.
    SetVolume(static_cast<int16_t>(stored.volume));
}

void frmBacklightAudioTest::SetVolume(int16_t value)
{
    volume = value;
    AudioSettings settings;
    settings.keySounds = 1;
    settings.alarmSounds = 1;
    settings.volume = static_cast<uint16_t>(volume);
    settings.alarmStyle = 0;
    AudioSetSettings(settings);
    if (auto* slider = dynamic_cast<Slider*>(ControlAt(BacklightAudioTestVolumeSlot))) slider->SetValue(volume);
}

void frmBacklightAudioTest::Step(bool pressed, bool up)
{
    if (!pressed) {
        // Clearing toneGiven on the release lets RefuseKey give its tone again on the next press
        // at an end.
        toneGiven = 0;
        return;
    }
    // At an end the press is refused rather than stepped: 1024 going up, 0 going down.
    if (up ? volume >= TestVolumeMax : volume <= 0) {
        RefuseKey();
        return;
    }
    // Steps clamp at the ends. Up from 0 runs 102, 204 and so on to 918, then 1020, then 1024,
    // because 1020 is above 922 (1024 minus 102). Down from 50 is not above 102, so it goes to 0.
    if (up)
        SetVolume(volume > TestVolumeMax - TestVolumeStep ? TestVolumeMax : static_cast<int16_t>(volume + TestVolumeStep));
    else
        SetVolume(volume > TestVolumeStep ? static_cast<int16_t>(volume - TestVolumeStep) : int16_t{0});
    RequestOverlayRedraw();
}

void frmBacklightAudioTest::OnLeftKey(bool pressed) { Step(pressed, false); }

void frmBacklightAudioTest::OnRightKey(bool pressed) { Step(pressed, true); }

void frmBacklightAudioTest::OnUpKey(bool pressed)
{
    if (pressed) RequestOverlayRedraw();
}

void frmBacklightAudioTest::OnDownKey(bool pressed)
{
    if (pressed) RequestOverlayRedraw();
}

void frmBacklightAudioTest::OnMenuKey(bool pressed)
{
    if (!pressed) RequestOverlayRedraw();
}

void frmBacklightAudioTest::OnExitKey(bool pressed)
{
    // An EXIT queued before the GroupManager popped the screen must not open a second screen.
    if (pressed || completed) return;
    // The backlight level is read and set back, and the display settings are loaded and saved
    // back, before the screen leaves.
    uint8_t backlight = 0;
    GraphicsGetBacklight(backlight);
    GraphicsSetBacklight(backlight);
    DisplaySettings display;
    GraphicsLoadDisplaySettings(display);
    GraphicsSaveDisplaySettings(display);
    // A refused next screen keeps this one open; the step has already given the error tone.
    if (!TakeTestScreenExit(*this, exitStep)) return;
    Complete();
}

void frmBacklightAudioTest::OnEnterKey(bool) {}

void frmBacklightAudioTest::OnZoomOutKey(bool) {}

void frmBacklightAudioTest::OnZoomBothKeys(bool) {}
