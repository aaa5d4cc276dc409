/*
 * Shows the card test: two fixed fields that never take focus, and the product name, version line
 * and build text, read from the system monitor on each paint. UP, DOWN, MENU and a refresh toggle
 * the backlight and redraw. EXIT chains to the page's next test screen. ZOUT ends the test once:
 * it turns demo mode off, deletes records and modes, turns demo mode on, saves and powers off.
 */
#include "screens/frmCardTest.h"

#include "graphics/DisplaySettings.h"
#include "graphics/DrawingConstants.h"
#include "graphics/GraphicsServer.h"
#include "runtime/TextMarkup.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorRecords.h"
#include "services/SystemMonitor.h"

const TextGroup CardTestTexts[CardTestTextCount] = {
    {{Markup<"MMC Card Test">}},
    {{Markup<"Card A">}},
    {{Markup<"Card B">}},
    {{Markup<"Version ">}},
    {{Markup<"Build: PC-Win32">}},
};

namespace {

constexpr Point ScreenSize{320, 320};
constexpr int Font = 11;
constexpr int8_t Edge = NeighbourEdge;
// The product lines stand this many name heights above the bottom: name, version, build text.
constexpr int NameRows = 4;
constexpr int VersionRows = 3;
constexpr int BuildRows = 2;

const ControlDescriptor Table[CardTestSlotCount] = {
    {ControlKindTitle, CardTestTitleSlot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, &CardTestTexts[CardTestTextTitle], nullptr},
    {ControlKindTextField, CardTestCardASlot, Edge, Edge, Edge, Edge, 0, Font, 24, 72, 113, 49,
     &CardTestTexts[CardTestTextCardA], nullptr},
    {ControlKindTextField, CardTestCardBSlot, Edge, Edge, Edge, Edge, 0, Font, 184, 72, 113, 49,
     &CardTestTexts[CardTestTextCardB], nullptr},
};

struct ProductInfo {
    TextString name;
    int version = 0;
    int subVersion = 0;
    ProductVersionPair numbers;
    TextString build;
};

ProductInfo ReadProductInfo()
{
    ProductInfo info;
    SystemMonitorGetProductInfo(info.name, info.version, info.subVersion, info.numbers, info.build);
    return info;
}

// Example: version numbers 2, 1 and 0 give "Version 2.1.0 " followed by the build label, with both
// labels taken in the given language.
TextString VersionLineOf(const ProductVersionPair& numbers, int language)
{
    TextString line = CardTestTexts[CardTestTextVersion].String(language);
    line.AppendInt(numbers.major);
    line.AppendChar('.');
    line.AppendInt(numbers.minor);
    line.AppendChar('.');
    line.AppendInt(numbers.extra);
    line.AppendChar(' ');
    line.Append(CardTestTexts[CardTestTextBuild].String(language));
    return line;
}

}  // namespace

frmCardTest::frmCardTest(Screen& page, TestScreenExit step)
    : Screen(page, CardTestKey, Point(0, 0), ScreenSize, 1), exitStep(step)
{
}

TextString frmCardTest::VersionLine() const { return VersionLineOf(ReadProductInfo().numbers, language); }

void frmCardTest::Build()
{
    controls = slots;
    neighbours = rows;
    controlCount = CardTestSlotCount;
    BuildForm(Table);
}

void frmCardTest::Load()
{
    // No focus, and every built field made unselectable and uneditable, so the keys have nothing
    // to move focus onto.
    focus = -1;
    for (ControlRef& slot : slots) {
        // Slots whose control was not built stay empty and are skipped.
        if (!slot) continue;
        slot->selectable = 0;
        slot->editable = 0;
    }
}

void frmCardTest::ToggleAndRedraw()
{
    GraphicsToggleBacklight();
    RequestOverlayRedraw();
}

void frmCardTest::OnRefresh() { ToggleAndRedraw(); }

void frmCardTest::OnUpKey(bool pressed)
{
    if (pressed) ToggleAndRedraw();
}

void frmCardTest::OnDownKey(bool pressed)
{
    if (pressed) ToggleAndRedraw();
}

void frmCardTest::OnMenuKey(bool pressed)
{
    if (!pressed) ToggleAndRedraw();
}

void frmCardTest::Paint()
{
    Screen::Paint();
    if (!surface) return;
    // The product info is read again on every paint, not kept from Load.
    const ProductInfo info = ReadProductInfo();
    Point nameSize;
    GraphicsMeasureText(CardTestFont, info.name, nameSize);
    // Example: names 20 pixels high on a 320 x 320 surface put the name at y 240, the version at
    // 260 and the build at 280, each centred on x 160.
    const int h = nameSize.y;
    const int bottom = surfaceSize.y;
    const int middle = surfaceSize.x / 2;
    Surface& s = *surface;
    // The clip is set to the whole surface, so only its edges cut the three product lines.
    s.SetClip(ClipRect{0, 0, static_cast<int16_t>(surfaceSize.x - 1), static_cast<int16_t>(surfaceSize.y - 1)});
    s.SetFont(CardTestFont);
    s.DrawText(middle, bottom - NameRows * h, info.name, TextCentreX, 0);
    s.DrawText(middle, bottom - VersionRows * h, VersionLineOf(info.numbers, language), TextCentreX, 0);
    s.DrawText(middle, bottom - BuildRows * h, info.build, TextCentreX, 0);
}

void frmCardTest::OnExitKey(bool pressed)
{
    // An EXIT queued before the GroupManager popped the screen must not open a second screen.
    if (pressed || completed) return;
    if (!TakeTestScreenExit(*this, exitStep)) return;
    Complete();
}

void frmCardTest::OnZoomOutKey(bool pressed)
{
    // ended blocks any later ZOUT press on this screen from running the wipe, save and power-off
    // again.
    if (!pressed || ended) return;
    ended = 1;
    EndFactoryTest();
}

void frmCardTest::EndFactoryTest()
{
    // Demo mode is off while the records are deleted and switched on before the save, so the saved
    // state carries it on.
    EventGeneratorSetDemoMode(false);
    // The records of keys 0 to 89 are deleted one by one, then all stored modes.
    for (int key = 0; key <= CardTestLastWipedKey; ++key) DataStorageDeleteRecord(key);
    DataStorageDeleteAllModes();
    EventGeneratorSetDemoMode(true);
    DataStorageSave();
    // Powering off comes last, after the save has run.
    SystemMonitor::PowerOff();
}

void frmCardTest::OnLeftKey(bool) {}

void frmCardTest::OnRightKey(bool) {}

void frmCardTest::OnEnterKey(bool) {}

void frmCardTest::OnZoomBothKeys(bool) {}
