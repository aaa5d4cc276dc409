// The fixture of the menu window's tests and pictures: a pane factory behind the application's
// interface that builds small rows of its own, a view that registers page-menu entries, the
// stored menu groups, and a stand-in for the GroupManager's overlay stack of menu windows.
//
// Rows are plain screens that paint their title the way a menu row does (or, for the pictures of
// the real menus, the system's own menu rows); the factory refuses
// the item ids a test names, and the event dispatch logs every (item, ScreenEvent) it hands a row
// before the row takes it. MenuOverlays reads what reached the recording GroupManager: a push of
// {1, 8, 0} builds and opens a menu window, a pop of it drops the top one, and every command is
// kept (with the code of a key injection, which the harness's reading leaves out) for the test.
// Everything runs on the harness's script task.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graphics/DrawingConstants.h"
#include "kernel/KernelResult.h"
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/MenuItemControl.h"
#include "ui/MenuServer.h"
#include "ui/MenuStack.h"
#include "ui/MenuWindow.h"
#include "windowing/GroupManagerMessages.h"
#include "windowing/GroupManagerNeighbours.h"

namespace menu_fixture {

constexpr ViewKey MenuWindowKey{ViewTypeSetting, ViewKeyMiddle, 0};
constexpr int PaneRefused = 4;

// The default main menu and Sonar Setup menu.
inline const std::vector<int32_t> MainMenuItems{2, 3, 1017, 1016, 1001, 1002, 1003, 1000, 4, 6, 8, 1};
inline const std::vector<int32_t> SonarSetupItems{1001, 1002, 1003, 1000};

// The page-menu entries a chart view registers: (item, order key).
inline const std::vector<std::pair<int32_t, int32_t>> ChartEntries{
    {1007, 200}, {1008, 201}, {1009, 202}, {1010, 203}, {1011, 204}, {1012, 205}, {1013, 206},
    {1005, 207}, {1006, 208}, {11, 209}, {1004, 211}, {1020, 212}};

inline const char* ItemTitle(int32_t item)
{
    switch (item) {
    case 1: return "Software Information...";
    case 2: return "Screen...";
    case 3: return "Sounds...";
    case 4: return "Reset Options";
    case 6: return "Popup Help";
    case 8: return "Set Language...";
    case 11: return "Overlay Data...";
    case 1000: return "Sonar Simulator";
    case 1001: return "Set Keel Offset...";
    case 1002: return "Calibrate Water Speed...";
    case 1003: return "Reset Water Distance";
    case 1004: return "Sonar Features...";
    case 1005: return "Chart Data Shown...";
    case 1006: return "Depth Cursor";
    case 1007: return "Sensitivity...";
    case 1008: return "Auto Sensitivity";
    case 1009: return "Shadeband...";
    case 1010: return "Depth Range...";
    case 1011: return "Auto Depth Range";
    case 1012: return "Upper And Lower Limits...";
    case 1013: return "Stop Chart";
    case 1016: return "Units of Measure...";
    case 1017: return "Sonar Alarms...";
    case 1020: return "Ping Speed...";
    default: return nullptr;
    }
}

// A menu row of the fixture: its title (the item's, or "Item n") on the row, filled while shown.
class FixtureRow : public Screen {
public:
    explicit FixtureRow(const ScreenCreateParams& params) : Screen(params)
    {
        const char* known = ItemTitle(viewKey.id);
        const std::string text = known != nullptr ? known : "Item " + std::to_string(viewKey.id);
        title = TextString::FromCString(text.c_str());
    }

protected:
    // The keys the window hands a row are only logged (by the application's dispatch).
    void OnLeftKey(bool) override {}
    void OnRightKey(bool) override {}
    void OnEnterKey(bool) override {}

    void Paint() override
    {
        if (!surface) return;
        Surface& s = *surface;
        s.SetClip(ClipRect{position.x, position.y, bottomRight.x, bottomRight.y});
        if (active || visible) s.DrawFramedBox(position.x, position.y, bottomRight.x, bottomRight.y, active ? 1 : 2);
        int flags = TextAboveDescent;
        if (visible) flags |= active ? TextRoleColour : TextRoleColour | TextSecondRole;
        s.DrawText(position.x + 18, position.y + 2, title, flags, 0);
    }
};

// The application's interface as the menu window sees it.
class MenuApplication final : public GroupManagerNeighbours {
public:
    explicit MenuApplication(ScreenHarness& harness) : harness_(harness) {}

    int CreatePane(const ViewKey& key, const SharedHandle& display, Point position, Point size, int32_t language,
                   PaneBytes& bytes, ViewRecord& view) override
    {
        displays.push_back(display == harness_.canvasHandle);
        if (key.type != ViewTypeMenuRow || refused.count(key.id) > 0) return PaneRefused;
        ScreenCreateParams params = harness_.Params(key, position, size);
        params.language = language;
        ScreenRef row = realRows ? CreateMenuItemControl(params) : new FixtureRow(params);
        if (!row) return PaneRefused;
        bytes.choosable = row->choosable;
        return harness_.factory.RegisterView(*row, view);
    }

    void DispatchEvent(const SharedHandle& view, int32_t event) override
    {
        SharedObjectRef object;
        HandleServerGetObject(object, view);
        Screen* screen = dynamic_cast<Screen*>(object.Get());
        if (screen == nullptr) return;
        events.emplace_back(screen->viewKey.id, event);
        screen->HandleEvent(event);
    }

    void ApplicationServerReady(int, const MailboxAddress&, const RegistrationInfo&) override {}
    void InstallDefaultGroups(bool) override {}
    void CloseAllMenus() override { MenuServerClient().CloseAll(); }
    void ClearMenuEntries() override { MenuServerClient().ClearEntries(); }
    void RegisterMenuEntry(const ViewKey& key, int32_t priority) override
    {
        MenuServerClient().AddEntry(key, static_cast<int16_t>(priority));
    }
    void ClearModes() override {}
    void AddMode(int32_t, const TextString&, int16_t) override {}
    void AddWindow(int32_t, int32_t, const TextString&, int16_t) override {}
    void SubscribeKeys(int16_t, const MailboxAddress&) override {}
    void UnsubscribeKeys(int16_t, const MailboxAddress&) override {}

    // The (item, ScreenEvent) pairs dispatched since the last take.
    std::vector<std::pair<int32_t, int32_t>> TakeEvents()
    {
        std::vector<std::pair<int32_t, int32_t>> taken;
        taken.swap(events);
        return taken;
    }

    // Build the system's own menu rows instead of the fixture's.
    bool realRows = false;
    std::set<int32_t> refused;
    std::vector<std::pair<int32_t, int32_t>> events;
    // Per CreatePane call: whether it was asked for the harness's display.
    std::vector<bool> displays;

private:
    ScreenHarness& harness_;
};

// A data view whose page menu holds entries (item, order key).
class EntryView : public Screen {
public:
    EntryView(const ScreenCreateParams& params, std::vector<std::pair<int32_t, int32_t>> entries)
        : Screen(params), entries_(std::move(entries))
    {
    }

protected:
    void OnRegisterMenuEntries() override
    {
        for (const auto& [item, order] : entries_) MenuServerAddEntry(item, order);
    }

private:
    std::vector<std::pair<int32_t, int32_t>> entries_;
};

// Stores group menuId of mode 0 as the menu rows {4, 8, item} of items, written anew.
inline void StoreMenu(int32_t menuId, const std::vector<int32_t>& items)
{
    DataStorageDeleteGroup(0, menuId);
    for (int32_t item : items) {
        int16_t index = 0;
        DataStorageAddPane(0, menuId, ViewKey{ViewTypeMenuRow, ViewKeyMiddle, item}, Point(0, 0), Point(0, 0), 0,
                           index);
    }
    DataStorageCloseGroup(0, menuId);
}

// An empty store with the default menus 1 and 6.
inline void StoreDefaultMenus()
{
    DataStorageReset();
    StoreMenu(MenuMain, MainMenuItems);
    StoreMenu(6, SonarSetupItems);
}

using MenuWindowRef = CountedRef<MenuWindow, DestroyScreen>;

inline GroupManagerCall Pop() { return {GroupManagerPopOverlayCommand, {1, ViewKeyMiddle, 0}}; }
inline GroupManagerCall Push() { return {GroupManagerPushOverlayCommand, {1, ViewKeyMiddle, 0}}; }
inline GroupManagerCall Inject(int code) { return {GroupManagerInjectKeyCommand, {code}}; }
inline GroupManagerCall FullRedraw() { return {GroupManagerRedrawCommand, {0}}; }
inline GroupManagerCall OverlayRefresh() { return {GroupManagerRefreshOverlayCommand, {}}; }
inline GroupManagerCall Tone() { return {GroupManagerErrorToneCommand, {}}; }
inline GroupManagerCall Repeat(int keyCode)
{
    return {GroupManagerKeyRepeatCommand, {1, ViewKeyMiddle, 0, keyCode, 1, 200}};
}

// The GroupManager's overlay stack as far as menu windows go.
class MenuOverlays {
public:
    explicit MenuOverlays(ScreenHarness& harness) : harness_(harness) {}

    // Reads every command sent since the last call, acting on the menu window pushes and pops as
    // they come (a window that opens may close itself again), and keeps them all in sent.
    void Pump()
    {
        MessageRef message;
        while (harness_.groupManager.Get(message) == KernelSuccess) {
            GroupManagerCall call{message->command, {}};
            std::vector<int>& p = call.payload;
            switch (message->command) {
            case GroupManagerPushOverlayCommand: {
                const ViewKey key = static_cast<const GroupManagerPushOverlayMessage&>(*message).key;
                p = {key.type, key.middle, key.id};
                break;
            }
            case GroupManagerPopOverlayCommand: {
                const ViewKey key = static_cast<const GroupManagerPopOverlayMessage&>(*message).key;
                p = {key.type, key.middle, key.id};
                break;
            }
            case GroupManagerRedrawCommand:
                p = {static_cast<const GroupManagerRedrawMessage&>(*message).urgency};
                break;
            case GroupManagerKeyRepeatCommand: {
                const auto& m = static_cast<const GroupManagerKeyRepeatMessage&>(*message);
                p = {m.key.type, m.key.middle, m.key.id, m.keyCode, m.on, m.period};
                break;
            }
            case GroupManagerInjectKeyCommand:
                p = {static_cast<const GroupManagerInjectKeyMessage&>(*message).code};
                break;
            default:
                break;
            }
            message.Release();
            sent.push_back(call);
            const bool menuKey = p.size() == 3 && p[0] == MenuWindowKey.type && p[2] == MenuWindowKey.id;
            if (call.command == GroupManagerPushOverlayCommand && menuKey) {
                MenuWindowRef window = new MenuWindow(harness_.Params(MenuWindowKey));
                windows.push_back(window);
                window->HandleEvent(ScreenEventOpen);
            } else if (call.command == GroupManagerPopOverlayCommand && menuKey && !windows.empty()) {
                windows.pop_back();
            }
        }
    }

    // Pump, then the commands kept since the last take.
    std::vector<GroupManagerCall> Take()
    {
        Pump();
        std::vector<GroupManagerCall> taken;
        taken.swap(sent);
        return taken;
    }

    // The press of pressEvent and then its release on the top window, each followed by Pump, as
    // the GroupManager hands each key event to the overlay on top when it comes.
    void Key(int pressEvent)
    {
        for (int event : {pressEvent, pressEvent + 1}) {
            MenuWindowRef window = Top();
            if (!window) return;
            window->HandleEvent(event);
            Pump();
        }
    }

    MenuWindow* Top() const { return windows.empty() ? nullptr : windows.back().Get(); }
    int Count() const { return static_cast<int>(windows.size()); }

    std::vector<MenuWindowRef> windows;
    std::vector<GroupManagerCall> sent;

private:
    ScreenHarness& harness_;
};

// The item id of each row of window.
inline std::vector<int32_t> RowItems(const MenuWindow& window)
{
    std::vector<int32_t> items;
    for (int i = 0; i < window.RowCount(); ++i) {
        SharedObjectRef object;
        HandleServerGetObject(object, window.Row(i));
        const Screen* row = dynamic_cast<const Screen*>(object.Get());
        items.push_back(row != nullptr ? row->viewKey.id : -1);
    }
    return items;
}

// The position of row i of window, (-1, -1) when it has none.
inline Point RowPosition(const MenuWindow& window, int i)
{
    SharedObjectRef object;
    HandleServerGetObject(object, window.Row(i));
    const Screen* row = dynamic_cast<const Screen*>(object.Get());
    return row != nullptr ? row->position : Point(-1, -1);
}

}  // namespace menu_fixture
