/*
 * Shows each key as a button built from Table. Build hands the slot and neighbour arrays to
 * BuildForm; Load then drops focus and the neighbour table, relabels the waypoint button and asks
 * the GroupManager for multi-key delivery. Each key handler calls Light, which sets the button's
 * pressed flag and redraws, and Lit reads that flag back. EXIT goes through TakeTestScreenExit and
 * Complete instead.
 */
#include "screens/frmKeyTest.h"

#include "runtime/TextMarkup.h"
#include "ui/FormControls.h"
#include "windowing/GroupManagerClient.h"

const TextGroup KeyTestTexts[KeyTestTextCount] = {
    {{Markup<"Key Test">}},
    {{Markup<"Up">}},
    {{Markup<"Left">}},
    {{Markup<"Right">}},
    {{Markup<"Down">}},
    {{Markup<"ZOUT">}},
    {{Markup<"ZIN">}},
    {{Markup<"PAGES">}},
    {{Markup<"WPT">}},
    {{Markup<"MENU">}},
    {{Markup<"EXIT">}},
    {{Markup<"ENT">}},
    {{Markup<"PWR">}},
    {{Markup<"ALRM">}},
};

namespace {

constexpr Point ScreenSize{320, 320};
constexpr int Font = 11;
constexpr int8_t Edge = NeighbourEdge;
constexpr int16_t ButtonWidth = 65;
constexpr int16_t ButtonHeight = 33;

// Every button gets all four neighbour edges, the same font and size, and the text whose index
// equals its slot.
constexpr ControlDescriptor Button(int slot, int16_t x, int16_t y)
{
    return {ControlKindDialogButton, static_cast<int8_t>(slot), Edge, Edge, Edge, Edge, 0, Font, x, y,
            ButtonWidth, ButtonHeight, &KeyTestTexts[slot], nullptr};
}

// Entries are in slot order with the title first. The arrow buttons form a cross at the top; the
// other buttons sit in two columns, 40 pixels apart from row to row.
const ControlDescriptor Table[KeyTestSlotCount] = {
    {ControlKindTitle, KeyTestTitleSlot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, &KeyTestTexts[KeyTestTitleSlot], nullptr},
    Button(KeyTestUpSlot, 128, 24),
    Button(KeyTestLeftSlot, 64, 56),
    Button(KeyTestRightSlot, 192, 56),
    Button(KeyTestDownSlot, 128, 88),
    Button(KeyTestZoomOutSlot, 88, 144),
    Button(KeyTestZoomInSlot, 168, 144),
    Button(KeyTestPagesSlot, 88, 184),
    Button(KeyTestWaypointSlot, 168, 184),
    Button(KeyTestMenuSlot, 88, 224),
    Button(KeyTestExitSlot, 168, 224),
    Button(KeyTestEnterSlot, 88, 264),
    Button(KeyTestPowerSlot, 168, 264),
};

}  // namespace

frmKeyTest::frmKeyTest(Screen& page, TestScreenExit step)
    : Screen(page, KeyTestKey, Point(0, 0), ScreenSize, 1), exitStep(step)
{
}

bool frmKeyTest::Lit(int slot) const
{
    const auto* button = dynamic_cast<const DialogButton*>(ControlAt(slot));
    // Returns false for the title and for empty slots, since neither holds a DialogButton.
    return button != nullptr && button->pressed != 0;
}

void frmKeyTest::Build()
{
    controls = slots;
    // BuildForm gets the neighbour table, but Load clears it again, so the arrows only light their
    // buttons.
    neighbours = rows;
    controlCount = KeyTestSlotCount;
    BuildForm(Table);
}

void frmKeyTest::Load()
{
    focus = -1;
    neighbours = nullptr;
    // Replaces the button's WPT caption with the KeyTestTextAlarm text; nothing happens if the
    // slot is empty.
    if (Control* waypoint = ControlAt(KeyTestWaypointSlot))
        waypoint->SetText(KeyTestTexts[KeyTestTextAlarm].String(language));
    GroupManagerClient(owner).SetViewByte(viewKey, 1);
}

void frmKeyTest::Light(int slot, bool pressed)
{
    if (auto* button = dynamic_cast<DialogButton*>(ControlAt(slot))) button->pressed = pressed ? 1 : 0;
    // Redraws even when the slot has no button.
    RequestRedraw();
}

void frmKeyTest::OnUpKey(bool pressed) { Light(KeyTestUpSlot, pressed); }

void frmKeyTest::OnDownKey(bool pressed) { Light(KeyTestDownSlot, pressed); }

void frmKeyTest::OnLeftKey(bool pressed) { Light(KeyTestLeftSlot, pressed); }

void frmKeyTest::OnRightKey(bool pressed) { Light(KeyTestRightSlot, pressed); }

void frmKeyTest::OnEnterKey(bool pressed) { Light(KeyTestEnterSlot, pressed); }

void frmKeyTest::OnPagesKey(bool pressed) { Light(KeyTestPagesSlot, pressed); }

void frmKeyTest::OnMenuKey(bool pressed) { Light(KeyTestMenuSlot, pressed); }

void frmKeyTest::OnZoomInKey(bool pressed) { Light(KeyTestZoomInSlot, pressed); }

void frmKeyTest::OnZoomOutKey(bool pressed) { Light(KeyTestZoomOutSlot, pressed); }

void frmKeyTest::OnWaypointKey(bool pressed) { Light(KeyTestWaypointSlot, pressed); }

void frmKeyTest::OnPowerKey(bool pressed) { Light(KeyTestPowerSlot, pressed); }

void frmKeyTest::OnZoomBothKeys(bool) {}

void frmKeyTest::OnSpareKey(bool) {}

void frmKeyTest::OnExitKey(bool pressed)
{
    // An EXIT queued before the GroupManager popped the screen must not open a second screen.
    if (pressed || completed) return;
    if (!TakeTestScreenExit(*this, exitStep)) return;
    Complete();
}
