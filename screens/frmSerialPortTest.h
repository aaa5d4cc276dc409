// frmSerialPortTest {1, 8, 16}: the factory test's serial loop-back check, a full-screen child of
// the test page. It sends the loop-back frame (AA 55 04 00 00 00 BA BE and its CRC-8) on the host
// link's slot, clearing the upload receiver's loop-back flag first, and shows "Passed" in the
// "Port 0" field at the first paint after the receiver saw the frame come back. It subscribes to
// the blink event so that the paint comes within a blink of the echo. Once passed, every send
// and the pass itself toggle the backlight, so a working port blinks it on UP, DOWN and MENU.
//
// Known limits: a send the link refuses (port not open, queue full) is not retried; UP, DOWN or
// MENU send again. The flag tells only that some loop-back frame came back since the last send.
//
// Concurrency: every operation runs under the shared screen Mutex on the GroupManager's task (the
// EventGenerator's for the blink); the loop-back flag, written by the serial port's interrupt
// path, is read and cleared under the kernel lock. Task only; may switch tasks; never on an
// interrupt path.
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"
#include "screens/TestScreenExit.h"
#include "ui/Screen.h"

constexpr ViewKey SerialPortTestKey{ViewTypeSetting, ViewKeyMiddle, 16};
// The serial link slot the loop-back frame goes out on.
constexpr int SerialLoopBackSlot = 1;
constexpr int SerialLoopBackFrameLength = 9;

enum SerialPortTestSlot : int {
    SerialPortTestTitleSlot = 0,
    SerialPortTestPort2Slot = 1,
    SerialPortTestPort1Slot = 2,
    SerialPortTestPort0Slot = 3,
    SerialPortTestSlotCount = 4
};

// English only, as every factory test text: the other languages fall back to it.
enum SerialPortTestText : int {
    SerialPortTestTextTitle,
    SerialPortTestTextPort2,
    SerialPortTestTextPort1,
    SerialPortTestTextPort0,
    SerialPortTestTextPassed,
    SerialPortTestTextCount
};
extern const TextGroup SerialPortTestTexts[SerialPortTestTextCount];

// The loop-back frame: the eight bytes and their CRC-8.
void SerialLoopBackFrame(uint8_t (&frame)[SerialLoopBackFrameLength]);

class frmSerialPortTest : public Screen {
public:
    // A child of the test page, 320 x 320; shown once opened through Screen::OpenChild. exitStep
    // runs on EXIT before the screen completes (none: EXIT only completes it).
    explicit frmSerialPortTest(Screen& page, TestScreenExit exitStep = nullptr);

    TestScreenExit exitStep = nullptr;
    uint8_t passed = 0;
    ControlRef slots[SerialPortTestSlotCount];
    int16_t rows[SerialPortTestSlotCount][4] = {};

protected:
    void Build() override;
    // No focus, the fields not focusable; the first send.
    void Load() override;
    // The pass when the echo has come, then the frame and the fields.
    void Paint() override;
    // UP and DOWN on the press, MENU on the release: send again and redraw.
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnMenuKey(bool pressed) override;
    // On the release: the exit step, then Complete.
    void OnExitKey(bool pressed) override;
    // Nothing.
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    void OnZoomOutKey(bool pressed) override;
    void OnZoomBothKeys(bool pressed) override;

private:
    void SendLoopBack();
    void SendAndRedraw();
};
