// The key paths to the sonar setup screens in the headless virtual-time run of the whole firmware:
// each case starts on a fresh settings file (with, where its path needs one, a stored main menu),
// presses its keys as the window thread sends them and expects its screen on top of the overlay
// stack, with the menu windows under it that the path leaves open. A menu row is chosen by its
// English title (tests/host/MenuPaths.h). The KeyCodes are those of the emulator's keys: MENU is
// F2, WAYPOINT F3, ENTER Return. Each case boots the kernel once, so runs in its own process.
#include <cstdint>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "tests/host/HeadlessRun.h"
#include "tests/host/MenuPaths.h"

void PrintTo(const ViewKey& key, std::ostream* out)
{
    *out << "{" << key.type << ", " << key.middle << ", " << key.id << "}";
}

namespace {

// The stored main menu of the seeded cases: two rows that no default menu has.
constexpr int32_t SeededMainMenu[] = {1005, 1012};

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
    if (path.seedMainMenu) settings.store = [] { SeedMainMenu(SeededMainMenu); };
    ASSERT_TRUE(StartHeadlessRun("", settings));
    ASSERT_TRUE(RunHeadlessUntilStarted()) << "no group shown by " << HeadlessTime() << " ms of virtual time";
    ASSERT_EQ(HeadlessOverlayKeys(), std::vector<ViewKey>{});

    ASSERT_TRUE(RunHeadlessKeys(path.keys));
    if (path.row != nullptr) ASSERT_TRUE(ChooseMenuRow(path.row, path.holdDown));
    const std::vector<ViewKey> overlays = HeadlessOverlayKeys();
    RemoveHeadlessFiles();

    std::vector<ViewKey> expected(path.menusBelow, MenuWindowKey);
    expected.push_back(path.screen);
    EXPECT_EQ(overlays, expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, SetupScreenPath, testing::ValuesIn(Paths),
                         [](const testing::TestParamInfo<ScreenPath>& info) { return info.param.name; });

}  // namespace
