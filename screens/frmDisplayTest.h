// frmDisplayTest {1, 8, 14}: the factory test's display check. It fills the display with one of
// four test patterns, UP and DOWN stepping through them (round the ends) and MENU going back to
// the first: a filled box with its outline, a tile of diagonal stripes under four text samples,
// a plain filled box, and the stripes alone moving one pixel every 100 ms. LEFT and
// RIGHT move the panel's contrast by one step of the "Contrast" slider, passed to the display
// without storing it; a step past either end is refused with one error tone a press. The screen
// opens on contrast 10.
//
// The stripe tile is made afresh for each paint of a striped pattern and stored as image
// DisplayTestTileImage of the standard icon set, which the application reserves, and selected as
// the fill pattern. The animation runs on the EventGenerator's one event timer: each event 0
// moves the stripes, starts the timer again and redraws the screen. The timer is cancelled at
// EXIT and, should the screen go without EXIT, when it closes, in both cases only while it is
// still the one this screen armed.
//
// Alone (made by the pane factory) EXIT only completes the screen; in the test sequence (a child
// of the test page) it first runs the page's step.
//
// Known limits: the event timer is shared, so while this screen runs, an event 0 another screen
// awaits comes within 100 ms and the other screen's own timer is replaced at the next restart. The
// contrast set here stays on the display after EXIT until the stored display settings are applied
// again.
//
// Concurrency: every operation runs under the shared screen Mutex on the GroupManager's task,
// the generator event on the EventGenerator's task under the same Mutex. Task only; may switch
// tasks; never on an interrupt path.
#pragma once

#include <cstdint>

#include "graphics/Bitmap.h"
#include "runtime/TextGroup.h"
#include "screens/TestScreenExit.h"
#include "ui/Screen.h"

constexpr ViewKey DisplayTestKey{ViewTypeSetting, ViewKeyMiddle, 14};
constexpr int DisplayTestTileImage = 207;
constexpr int DisplayTestTileSize = 32;
constexpr int DisplayTestPatternCount = 4;
constexpr int16_t DisplayTestContrastMax = 20;
constexpr int16_t DisplayTestContrastStep = 2;
constexpr int16_t DisplayTestContrastStart = 10;
constexpr int32_t DisplayTestFrameMs = 100;

enum DisplayTestSlot : int { DisplayTestContrastSlot = 0, DisplayTestSlotCount = 1 };

// English only, as every factory test text: the other languages fall back to it.
enum DisplayTestText : int { DisplayTestTextContrast, DisplayTestTextSample, DisplayTestTextCount };
extern const TextGroup DisplayTestTexts[DisplayTestTextCount];

// The stripe tile's row r with the stripes moved by offset: the low 16 bits set, rotated right by
// (offset + r) mod 32; bit c is the tile's pixel c. Plain function; any thread.
uint32_t DisplayTestTileRow(int offset, int r);

class frmDisplayTest : public Screen {
public:
    // Alone, from the pane factory (the display test start): 320 x 320, centred.
    explicit frmDisplayTest(const ScreenCreateParams& params);
    // In the test sequence: a child of the test page, 320 x 320; exitStep runs on EXIT.
    frmDisplayTest(Screen& page, TestScreenExit exitStep);

    TestScreenExit exitStep = nullptr;
    uint8_t inSequence = 0;
    // 1..4.
    int pattern = 1;
    Bitmap tile;
    // 0..31: the stripes' shift, one more each event 0.
    int16_t offset = 0;
    // 0..20, as last passed to the display.
    int16_t contrast = 0;
    ControlRef slots[DisplayTestSlotCount];

protected:
    // The slider made by hand (no neighbours), contrast 10 passed to the display, event 0 listed.
    void Load() override;
    // Starts the event timer.
    void OnAfterOpen() override;
    // Cancels the event timer while it is this screen's.
    void OnClose() override;
    // The sonar test parameters, the pattern, then the controls.
    void Paint() override;
    // Event 0: the stripes one pixel on, the timer again, a redraw; nothing once completed.
    void OnGeneratorEvent(int event) override;
    // On the press: the previous and the next pattern, round the ends.
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    // On the release: the first pattern.
    void OnMenuKey(bool pressed) override;
    // On the press: one contrast step down or up; refused at the ends (one tone a press).
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    // On the release: the exit step in the sequence, the timer cancelled, Complete; nothing once
    // completed.
    void OnExitKey(bool pressed) override;
    // Nothing.
    void OnEnterKey(bool pressed) override;
    void OnZoomOutKey(bool pressed) override;
    void OnZoomBothKeys(bool pressed) override;

private:
    // Passes value to the display and shows it on the slider.
    void SetContrast(int16_t value);
    void StepContrast(bool pressed, bool up);
    void ShowPattern(int value);
    void StartTimer();
    void CancelTimer();
    // The tile with the stripes moved by shift, stored and selected as the fill pattern.
    void SelectTile(int shift);
    void PaintTextSamples();

    uint8_t timerArmed = 0;
    int16_t timerId = 0;
};
