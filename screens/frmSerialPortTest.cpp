/*
 * Runs the serial loop-back check. On load, and on each UP, DOWN or MENU, it clears the receiver's
 * loop-back flag and sends a fixed frame; each paint then checks the flag and marks the test
 * passed once the flag is set. The flag lives in the event generator's upload receiver and is read
 * and cleared only under the kernel lock, through the two helpers. After the pass, each further
 * send toggles the backlight. EXIT completes the screen only when the exit step allows it.
 */
#include "screens/frmSerialPortTest.h"

#include "graphics/DisplaySettings.h"
#include "kernel/KernelLock.h"
#include "runtime/Crc.h"
#include "runtime/TextMarkup.h"
#include "services/EventGeneratorServer.h"
#include "services/SerialLinks.h"
#include "ui/FieldEditor.h"

const TextGroup SerialPortTestTexts[SerialPortTestTextCount] = {
    {{Markup<"Serial Port Test">}},
    {{Markup<"Port 2">}},
    {{Markup<"Port 1">}},
    {{Markup<"Port 0">}},
    {{Markup<"Passed">}},
};

namespace {

constexpr Point ScreenSize{320, 320};
constexpr int Font = 11;
constexpr int8_t Edge = NeighbourEdge;
constexpr int32_t Events[] = {EventBlinkToggled};

const ControlDescriptor Table[SerialPortTestSlotCount] = {
    {ControlKindTitle, SerialPortTestTitleSlot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
     &SerialPortTestTexts[SerialPortTestTextTitle], nullptr},
    {ControlKindTextField, SerialPortTestPort2Slot, Edge, Edge, Edge, Edge, 0, Font, 104, 128, 121, 49,
     &SerialPortTestTexts[SerialPortTestTextPort2], nullptr},
    {ControlKindTextField, SerialPortTestPort1Slot, Edge, Edge, Edge, Edge, 0, Font, 184, 48, 121, 49,
     &SerialPortTestTexts[SerialPortTestTextPort1], nullptr},
    {ControlKindTextField, SerialPortTestPort0Slot, Edge, Edge, Edge, Edge, 0, Font, 16, 48, 121, 49,
     &SerialPortTestTexts[SerialPortTestTextPort0], nullptr},
};

// The receiver's loop-back flag; the serial interrupt path writes it. Takes the kernel lock.
bool LoopBackSeen()
{
    KernelLock();
    const bool seen = EventGeneratorServer::Instance().upload.loopBackSeen != 0;
    KernelUnlock();
    return seen;
}

void ClearLoopBackSeen()
{
    KernelLock();
    EventGeneratorServer::Instance().upload.loopBackSeen = 0;
    KernelUnlock();
}

}  // namespace

void SerialLoopBackFrame(uint8_t (&frame)[SerialLoopBackFrameLength])
{
    constexpr uint8_t Head[SerialLoopBackFrameLength - 1] = {0xAA, 0x55, 0x04, 0x00, 0x00, 0x00, 0xBA, 0xBE};
    for (int i = 0; i < SerialLoopBackFrameLength - 1; ++i) frame[i] = Head[i];
    // The last byte is Crc8 over the eight head bytes copied above.
    frame[SerialLoopBackFrameLength - 1] = Crc8(Head, SerialLoopBackFrameLength - 1);
}

frmSerialPortTest::frmSerialPortTest(Screen& page, TestScreenExit step)
    : Screen(page, SerialPortTestKey, Point(0, 0), ScreenSize, 1), exitStep(step)
{
    eventList = Events;
    // The count matches the single entry of Events.
    eventCount = 1;
}

void frmSerialPortTest::Build()
{
    controls = slots;
    neighbours = rows;
    controlCount = SerialPortTestSlotCount;
    BuildForm(Table);
}

void frmSerialPortTest::Load()
{
    // With no focus and no selectable or editable field, the form only displays.
    focus = -1;
    for (ControlRef& slot : slots) {
        if (!slot) continue;
        slot->selectable = 0;
        slot->editable = 0;
    }
    SendLoopBack();
}

void frmSerialPortTest::SendLoopBack()
{
    // The flag is cleared before the send, so an echo of an earlier frame cannot pass a later
    // check.
    ClearLoopBackSeen();
    uint8_t frame[SerialLoopBackFrameLength];
    SerialLoopBackFrame(frame);
    SerialSend(SerialLoopBackSlot, frame, SerialLoopBackFrameLength);
    if (passed) GraphicsToggleBacklight();
}

void frmSerialPortTest::SendAndRedraw()
{
    SendLoopBack();
    RequestOverlayRedraw();
}

void frmSerialPortTest::Paint()
{
    // The check runs before Screen::Paint, so the Port 0 field already reads Passed when the
    // fields are drawn; setting passed keeps this block from running again.
    if (!passed && LoopBackSeen()) {
        if (auto* port0 = dynamic_cast<FieldEditor*>(ControlAt(SerialPortTestPort0Slot)))
            port0->SetText(SerialPortTestTexts[SerialPortTestTextPassed].String(language));
        passed = 1;
        GraphicsToggleBacklight();
    }
    Screen::Paint();
}

void frmSerialPortTest::OnUpKey(bool pressed)
{
    if (pressed) SendAndRedraw();
}

void frmSerialPortTest::OnDownKey(bool pressed)
{
    if (pressed) SendAndRedraw();
}

void frmSerialPortTest::OnMenuKey(bool pressed)
{
    if (!pressed) SendAndRedraw();
}

void frmSerialPortTest::OnExitKey(bool pressed)
{
    // An EXIT queued before the GroupManager popped the screen must not open a second screen.
    if (pressed || completed) return;
    // If the exit step refuses, the screen stays open.
    if (!TakeTestScreenExit(*this, exitStep)) return;
    Complete();
}

// The remaining keys are swallowed: these empty overrides replace whatever the base screen would
// do with them.
void frmSerialPortTest::OnLeftKey(bool) {}

void frmSerialPortTest::OnRightKey(bool) {}

void frmSerialPortTest::OnEnterKey(bool) {}

void frmSerialPortTest::OnZoomOutKey(bool) {}

void frmSerialPortTest::OnZoomBothKeys(bool) {}
