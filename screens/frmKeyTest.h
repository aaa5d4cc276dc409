// frmKeyTest {1, 8, 13}: the first factory test screen, a full-screen child of the test page. It
// shows the keys as buttons; a key's press shows its button pressed and its release raises it
// again, each with a redraw of the display. Arrow keys move nothing: the screen has no focus and no neighbour
// table (so the arrows do not repeat either). At opening it asks the GroupManager to deliver a
// second key while one is held, so that two held keys light two buttons. EXIT advances: its
// release runs the page's step and completes the screen; its button never lights.
//
// Known limits: the ZIN-and-ZOUT chord's own code does nothing; the spare key has no button.
//
// Concurrency: every operation runs under the shared screen Mutex on the GroupManager's task.
// Task only; may switch tasks; never on an interrupt path.
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"
#include "screens/TestScreenExit.h"
#include "ui/Screen.h"

constexpr ViewKey KeyTestKey{ViewTypeSetting, ViewKeyMiddle, 13};

enum KeyTestSlot : int {
    KeyTestTitleSlot = 0,
    KeyTestUpSlot = 1,
    KeyTestLeftSlot = 2,
    KeyTestRightSlot = 3,
    KeyTestDownSlot = 4,
    KeyTestZoomOutSlot = 5,
    KeyTestZoomInSlot = 6,
    KeyTestPagesSlot = 7,
    KeyTestWaypointSlot = 8,
    KeyTestMenuSlot = 9,
    KeyTestExitSlot = 10,
    KeyTestEnterSlot = 11,
    KeyTestPowerSlot = 12,
    KeyTestSlotCount = 13
};

// English only, as every factory test text: the other languages fall back to it. One text a
// slot (the title's first), then the waypoint button's caption once the screen is loaded.
enum KeyTestText : int {
    KeyTestTextAlarm = KeyTestSlotCount,
    KeyTestTextCount
};
extern const TextGroup KeyTestTexts[KeyTestTextCount];

class frmKeyTest : public Screen {
public:
    // A child of the test page, 320 x 320; shown once opened through Screen::OpenChild. exitStep
    // runs on EXIT before the screen completes (none: EXIT only completes it).
    explicit frmKeyTest(Screen& page, TestScreenExit exitStep = nullptr);

    // Whether the button in slot shows pressed (false for a slot without a button).
    bool Lit(int slot) const;

    TestScreenExit exitStep = nullptr;
    ControlRef slots[KeyTestSlotCount];
    int16_t rows[KeyTestSlotCount][4] = {};

protected:
    void Build() override;
    // No focus and no neighbour table; the waypoint caption; the multi-key byte.
    void Load() override;
    // Each lights its button while pressed.
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    void OnPagesKey(bool pressed) override;
    void OnMenuKey(bool pressed) override;
    void OnZoomInKey(bool pressed) override;
    void OnZoomOutKey(bool pressed) override;
    void OnWaypointKey(bool pressed) override;
    void OnPowerKey(bool pressed) override;
    // Nothing.
    void OnZoomBothKeys(bool pressed) override;
    void OnSpareKey(bool pressed) override;
    // On the release: the exit step, then Complete.
    void OnExitKey(bool pressed) override;

private:
    void Light(int slot, bool pressed);
};
