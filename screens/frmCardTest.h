// frmCardTest {1, 8, 17}: the last screen of the factory test, a full-screen child of the test
// page. It shows the product name, the version line and the build text in font 16 near the
// bottom, centred, toggles the backlight when it opens or is refreshed and on UP, DOWN and MENU,
// and with ZOUT ends the factory test: record 85 to 0, the records of keys 0 to 89 and the whole
// stored layout deleted, record 85 to 1 (the next start runs the demo), the flash file saved and
// the device powered off.
//
// The end runs once per screen: ZOUT's press code may reach the screen again (the key's release
// in the test mode), and a second wipe and save would run while the program is ending.
//
// Concurrency: every operation runs under the shared screen Mutex on the GroupManager's task; the
// end takes DataStorage's and the EventGenerator's locks through their flat calls. Task only; may
// switch tasks; never on an interrupt path.
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"
#include "screens/TestScreenExit.h"
#include "ui/Screen.h"

constexpr ViewKey CardTestKey{ViewTypeSetting, ViewKeyMiddle, 17};
constexpr int CardTestFont = 16;
// The records the end deletes: keys 0 to this one.
constexpr int CardTestLastWipedKey = 89;

enum CardTestSlot : int { CardTestTitleSlot = 0, CardTestCardASlot = 1, CardTestCardBSlot = 2, CardTestSlotCount = 3 };

// English only, as every factory test text: the other languages fall back to it.
enum CardTestText : int {
    CardTestTextTitle,
    CardTestTextCardA,
    CardTestTextCardB,
    CardTestTextVersion,
    CardTestTextBuild,
    CardTestTextCount
};
extern const TextGroup CardTestTexts[CardTestTextCount];

class frmCardTest : public Screen {
public:
    // A child of the test page, 320 x 320; shown once opened through Screen::OpenChild. exitStep
    // runs on EXIT before the screen completes (none: EXIT only completes it).
    explicit frmCardTest(Screen& page, TestScreenExit exitStep = nullptr);

    // "Version " major.minor.extra " Build: PC-Win32" of the product's version numbers.
    TextString VersionLine() const;

    TestScreenExit exitStep = nullptr;
    uint8_t ended = 0;
    ControlRef slots[CardTestSlotCount];
    int16_t rows[CardTestSlotCount][4] = {};

protected:
    void Build() override;
    // No focus, the fields not focusable.
    void Load() override;
    // Toggles the backlight and redraws; UP and DOWN on the press and MENU on the release do the
    // same.
    void OnRefresh() override;
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnMenuKey(bool pressed) override;
    // The frame, the fields, then the three product lines.
    void Paint() override;
    // On the release: the exit step, then Complete.
    void OnExitKey(bool pressed) override;
    // On the first press: the end of the factory test.
    void OnZoomOutKey(bool pressed) override;
    // Nothing.
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    void OnZoomBothKeys(bool pressed) override;

private:
    void ToggleAndRedraw();
    void EndFactoryTest();
};
