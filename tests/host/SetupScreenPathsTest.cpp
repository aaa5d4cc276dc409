// The key paths to the sonar setup screens in the headless virtual-time run of the whole firmware:
// each case starts on a fresh settings file (with, where its path needs one, a stored main menu),
// presses its keys as the window thread sends them and expects its screen on top of the overlay
// stack, with the menu windows under it that the path leaves open. A menu row is chosen by its
// English title: the item tables give its item id, and the rows the open menu is built from (the
// stored rows of its menu group, then for the page menu the entries the focused chart
// registered), read on the run's task, give its place; DOWN moves there from the first row, pressed
// once a row or held so that the menu's repeat gets there, and ENTER chooses it. The KeyCodes are
// those of the emulator's keys: MENU is F2, WAYPOINT F3, ENTER Return. Each case boots the kernel
// once, so runs in its own process.
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "services/DataStorage.h"
#include "sonar/SonarDefaultLayout.h"
#include "tests/host/HeadlessRun.h"
#include "tests/host/MenuPaths.h"
#include "ui/MenuItemControl.h"
#include "ui/MenuStack.h"
#include "ui/MenuWindow.h"
#include "ui/Screen.h"
#include "windowing/KeyEventMessage.h"

namespace {

// The stored main menu of the seeded cases: two rows that no default menu has.
constexpr int32_t SeededMainMenu[] = {1005, 1012};

void StoreMenu(int group, std::span<const int32_t> items)
{
    DataStorageDeleteGroup(MenuMode, group);
    for (int32_t item : items) {
        int16_t index = 0;
        DataStorageAddPane(MenuMode, group, ViewKey{ViewTypeMenuRow, ViewKeyMiddle, item}, Point(0, 0), Point(0, 0), 0,
                           index);
    }
    DataStorageCloseGroup(MenuMode, group);
}

// The main menu as SeededMainMenu, and the other default menus as they are: a menu mode of fewer
// than two groups is not kept, the defaults are written over it.
void SeedMainMenu()
{
    StoreMenu(MenuMain, SeededMainMenu);
    for (const DefaultMenu& menu : DefaultMenuTable) {
        if (menu.group != MenuMain) StoreMenu(menu.group, menu.items);
    }
}

struct ScreenPath {
    const char* name;
    bool seedMainMenu = false;
    // The keys that open the menu, or the screen itself when there is no row.
    std::vector<HeadlessKeyStep> keys;
    // The English title of the row chosen in the menu they open; null for none.
    const char* row = nullptr;
    // DOWN is held to the row instead of pressed once a row.
    bool holdDown = false;
    ViewKey screen;
    // The menu windows left open under the screen.
    int menusBelow = 0;
};

void PrintTo(const ScreenPath& path, std::ostream* out) { *out << path.name; }

const ScreenPath Paths[] = {
    {.name = "SonarAlarmsByWaypointOnTheChart", .keys = {{KeyWaypoint}}, .screen = SettingScreen(1010)},
    {.name = "SonarAlarmsFromTheMainMenu",
     .keys = {{KeyMenu}, {KeyMenu}},
     .row = "Sonar Alarms",
     .screen = SettingScreen(1010),
     .menusBelow = 1},
    {.name = "SensitivityFromThePageMenu", .keys = {{KeyMenu}}, .row = "Sensitivity", .screen = SettingScreen(1003)},
    {.name = "ShadebandFromThePageMenu", .keys = {{KeyMenu}}, .row = "Shadeband", .screen = SettingScreen(1004)},
    {.name = "DepthRangeFromThePageMenu", .keys = {{KeyMenu}}, .row = "Depth Range", .screen = SettingScreen(1005)},
    {.name = "DepthRangeByHoldingDownInThePageMenu",
     .keys = {{KeyMenu}},
     .row = "Depth Range",
     .holdDown = true,
     .screen = SettingScreen(1005)},
    {.name = "ChartSpeedFromThePageMenu", .keys = {{KeyMenu}}, .row = "Chart Speed", .screen = SettingScreen(1006)},
    {.name = "SonarFeaturesFromThePageMenu",
     .keys = {{KeyMenu}},
     .row = "Sonar Features",
     .screen = SettingScreen(1001),
     .menusBelow = 1},
    {.name = "PingSpeedFromThePageMenu", .keys = {{KeyMenu}}, .row = "Ping Speed", .screen = SettingScreen(1018)},
    {.name = "ChartDataShownFromAStoredMainMenu",
     .seedMainMenu = true,
     .keys = {{KeyMenu}, {KeyMenu}},
     .row = "Chart Data Shown",
     .screen = SettingScreen(1002),
     .menusBelow = 1},
    {.name = "UpperAndLowerLimitsFromAStoredMainMenu",
     .seedMainMenu = true,
     .keys = {{KeyMenu}, {KeyMenu}},
     .row = "Upper And Lower Limits",
     .screen = SettingScreen(1007),
     .menusBelow = 1},
};

class SetupScreenPath : public testing::TestWithParam<ScreenPath> {};

TEST_P(SetupScreenPath, PutsItsScreenOnTop)
{
    const ScreenPath& path = GetParam();
    HeadlessSettings settings;
    if (path.seedMainMenu) settings.store = SeedMainMenu;
    ASSERT_TRUE(StartHeadlessRun("", settings));
    ASSERT_TRUE(RunHeadlessUntilStarted()) << "no group shown by " << HeadlessTime() << " ms of virtual time";
    ASSERT_EQ(HeadlessOverlayKeys(), std::vector<ViewKey>{});

    ASSERT_TRUE(RunHeadlessKeys(path.keys));
    if (path.row != nullptr) {
        const int32_t item = ItemTitled(path.row);
        ASSERT_GE(item, 0) << "no item is titled " << path.row;
        std::vector<ViewKey> rows;
        ASSERT_TRUE(RunOnHeadlessTask([&rows] { rows = TopMenuRows(); }));
        int place = 0;
        while (place < static_cast<int>(rows.size()) && rows[place] != ViewKey{ViewTypeMenuRow, ViewKeyMiddle, item})
            ++place;
        ASSERT_LT(place, static_cast<int>(rows.size())) << "the open menu has no row " << item;
        std::vector<HeadlessKeyStep> choose = MovesDown(place, path.holdDown);
        choose.push_back({KeyEnter});
        ASSERT_TRUE(RunHeadlessKeys(choose));
    }
    const std::vector<ViewKey> overlays = HeadlessOverlayKeys();
    RemoveHeadlessFiles();

    std::vector<ViewKey> expected(path.menusBelow, MenuWindowKey);
    expected.push_back(path.screen);
    EXPECT_EQ(overlays, expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, SetupScreenPath, testing::ValuesIn(Paths),
                         [](const testing::TestParamInfo<ScreenPath>& info) { return info.param.name; });

}  // namespace
