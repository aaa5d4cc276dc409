// Menu rows: every line of a menu is a small screen of its own, a MenuItemControl, that the pane
// factory builds from the ViewKey {4, 8, item id}. The item id picks a MenuItemRecord in one of the
// two item tables (ids 0 to 12 and 1000 to 1020); the record gives the row its title and help
// text, its kind and the member operations that make it act: the action (code 2 for LEFT, 3 for
// RIGHT or ENTER), the answer to a question the action asked, a disabled test and a check-state
// reader (whose presence makes the row a check box row).
//
// The menu window builds the rows, paints the selected one active and visible and the others
// with neither, and hands them LEFT, RIGHT and ENTER. A row acts on the press of LEFT and ENTER
// and on the release of RIGHT; a disabled row refuses with the error tone once per press.
//
// Kind 3 (a row that embeds a value screen) is not built: no row of the tables has it, so a
// record of that kind would be a plain row.
//
// Concurrency: rows are built by the pane factory, which holds the factory Mutex and the screen
// Mutex, from inside the menu window's row building, which holds the menu stack Mutex; those
// three nest safely only because all of it runs on the GroupManager's task. Every operation
// below runs there with the screen Mutex held (the Screen's entries take it); the actions take
// DataStorage's mutex and the menu stack Mutex in turn and may switch tasks; none is for an
// interrupt path.
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"
#include "runtime/TextString.h"
#include "ui/Screen.h"

class MenuItemControl;

enum MenuItemKind : int32_t {
    MenuItemOpensScreen = 0,
    MenuItemAction = 1,
    MenuItemCheckBox = 2,
    MenuItemSubmenu = 4,
};

// The codes an action is called with.
constexpr int MenuActionLeft = 2;
constexpr int MenuActionRightOrEnter = 3;

struct MenuItemRecord {
    const TextGroup* title = nullptr;  // null: an empty slot
    int32_t kind = MenuItemOpensScreen;
    int32_t reserved0 = 0;
    int32_t reserved1 = 0;
    void (MenuItemControl::*action)(int code) = nullptr;
    void (MenuItemControl::*dialogAnswer)(int answer) = nullptr;
    bool (MenuItemControl::*disabledTest)() = nullptr;
    bool (MenuItemControl::*checkState)() = nullptr;
    int32_t reserved2 = 0;
    const TextGroup* help = nullptr;
};

constexpr int32_t MainMenuFirstId = 0;
constexpr int MainMenuCount = 13;
constexpr int32_t SonarMenuFirstId = 1000;
constexpr int SonarMenuCount = 21;

extern const MenuItemRecord MainMenuTable[MainMenuCount];
extern const MenuItemRecord SonarMenuTable[SonarMenuCount];

// The record of an item id; null for an id outside both tables and for an empty slot (9, 10 and
// 1015), so that a ViewKey read from the settings file never indexes past a table or builds a
// row without a title.
const MenuItemRecord* FindMenuItemRecord(int32_t itemId);

// The pane factory's builder of ViewKey type 4: a row for an item with a record, null otherwise.
Screen* CreateMenuItemControl(const ScreenCreateParams& params);

class MenuItemControl : public Screen {
public:
    // Switches Resize Window mode off, as building any row does.
    explicit MenuItemControl(const ScreenCreateParams& params);

    // GroupManager command 2 with {1, 8, screenId}.
    void OpenScreen(int32_t screenId);
    // The shared body of LEFT (code 2), RIGHT and ENTER (code 3): acts is true on the phase of the
    // key that acts; the other phase only clears the tone-given flag.
    void InvokeAction(bool acts, int code);

    // --- The operations the item tables name --------------------------------------------------
    // Opens setting screen Id; the second form closes every menu first.
    template <int32_t Id>
    void ActionOpenScreen(int)
    {
        OpenScreen(Id);
    }
    template <int32_t Id>
    void ActionCloseMenusAndOpenScreen(int)
    {
        CloseMenus();
        OpenScreen(Id);
    }
    // Opens menu Id over this one.
    template <int32_t Id>
    void ActionShowMenu(int)
    {
        ShowMenu(Id);
    }
    void ActionSoftwareInformation(int code);
    void ActionAskResetOptions(int code);
    void AnswerResetOptions(int answer);
    void ActionTogglePopupHelp(int code);
    bool StatePopupHelp();
    void ActionCustomize(int code);
    bool DisabledCustomize();
    void ActionResizeWindow(int code);
    void ActionToggleSimulator(int code);
    bool StateSimulator();
    void ActionResetWaterDistance(int code);
    void ActionShowDepthCursor(int code);
    void ActionToggleAutoSensitivity(int code);
    bool StateAutoSensitivity();
    void ActionToggleAutoRange(int code);
    bool StateAutoRange();
    void ActionToggleStopChart(int code);
    bool StateChartStopped();

    // The row's own fields.
    uint8_t wasActive = 1;
    TextString caption;
    int32_t kind = MenuItemOpensScreen;
    void (MenuItemControl::*action)(int code) = nullptr;
    bool (MenuItemControl::*disabledTest)() = nullptr;
    bool (MenuItemControl::*checkState)() = nullptr;
    void (MenuItemControl::*dialogAnswer)(int answer) = nullptr;
    TextString helpText;
    ControlRef checkBox;
    uint8_t disabled = 0;

protected:
    void OnDialogResult(int answer) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    // The disabled flag and the check box's tick read again.
    void OnRefresh() override;
    void Load() override;
    void Paint() override;

private:
    void CloseMenus();
    void ShowMenu(int32_t menuId);
};
