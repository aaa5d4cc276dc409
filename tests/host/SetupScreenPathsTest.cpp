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
#include <vector>

#include <gtest/gtest.h>

#include "services/DataStorage.h"
#include "services/EventGeneratorRecords.h"
#include "sonar/SonarDefaultLayout.h"
#include "tests/graphics/Pgm.h"
#include "tests/host/HeadlessRun.h"
#include "tests/host/MenuPaths.h"
#include "ui/ChoiceDialog.h"
#include "ui/Screen.h"
#include "windowing/KeyEventMessage.h"

namespace {

constexpr ViewKey MenuWindowKey{ViewTypeSetting, ViewKeyMiddle, 0};

constexpr ViewKey FullChartKey{ViewTypeView, ViewKeyMiddle, 1001};
constexpr int SonarMode = 3;
// The full chart's zone bar column.
constexpr int ZoneBarLeft = 299;
constexpr int ZoneBarRight = 314;
constexpr int DualFrequencyGroup = 2;

constexpr ViewKey SettingScreen(int32_t id) { return ViewKey{ViewTypeSetting, ViewKeyMiddle, id}; }

// Long enough for the GroupManager's redraw after the last change.
constexpr uint32_t RedrawSettleMs = 300;

// The pixels of box (right < left for none) in which the two images differ.
int DifferencesWithin(const PixelBox& box, const GreyImage& expected, const GreyImage& actual)
{
    int differences = 0;
    for (int y = box.top; y <= box.bottom; ++y) {
        for (int x = box.left; x <= box.right; ++x) {
            const size_t at = static_cast<size_t>(y) * expected.width + x;
            if (expected.levels[at] != actual.levels[at]) ++differences;
        }
    }
    return differences;
}

// A menu window repeats DOWN this long after the press, then at its period.
constexpr uint32_t RepeatFirstMs = 500;
constexpr uint32_t MenuRepeatMs = 200;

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

// The sonar mode's dual-frequency group 2, which no default layout has, holding the full chart,
// as the current group.
void SeedDualFrequencyGroup()
{
    int16_t index = 0;
    DataStorageAddPane(SonarMode, DualFrequencyGroup, FullChartKey, Point(0, 0), Point(320, 320), 0, index);
    DataStorageCloseGroup(SonarMode, DualFrequencyGroup);
    DataStorageSetCurrentMode(SonarMode);
    DataStorageSetCurrentGroup(SonarMode, DualFrequencyGroup);
}

// The DOWN presses that move the selection down rows rows: one press a row, or one press held
// until halfway between the repeat that reaches the row and the next one.
std::vector<HeadlessKeyStep> MovesDown(int rows, bool held)
{
    if (!held || rows < 2) return std::vector<HeadlessKeyStep>(rows, HeadlessKeyStep{KeyDownArrow});
    return {{KeyDownArrow, RepeatFirstMs + MenuRepeatMs * (rows - 2) + MenuRepeatMs / 2}};
}

struct ScreenPath {
    const char* name;
    // Writes the settings the path needs before the firmware reads them; null for none.
    void (*seed)() = nullptr;
    // The keys that open the menu, or the screen itself when there is no row.
    std::vector<HeadlessKeyStep> keys;
    // The English title of the row chosen in the menu they open; null for none.
    const char* row = nullptr;
    // DOWN is held to the row instead of pressed once a row.
    bool holdDown = false;
    ViewKey screen;
    // The menu windows left open under the screen.
    int menusBelow = 0;
    // The screen's question dialog is open over it.
    bool dialogAbove = false;
    // The screen's picture of the screen tests (tests/screens/golden), drawn there from the records
    // of a fresh settings file: the frame shows it over the picture's own rectangle. Null for a screen that
    // shows live or other values.
    const char* golden = nullptr;
};

void PrintTo(const ScreenPath& path, std::ostream* out) { *out << path.name; }

const ScreenPath Paths[] = {
    {.name = "SonarAlarmsByWaypointOnTheChart", .keys = {{KeyWaypoint}}, .screen = SettingScreen(1010), .golden = "sonar-alarms-fresh"},
    {.name = "SonarAlarmsFromTheMainMenu",
     .keys = {{KeyMenu}, {KeyMenu}},
     .row = "Sonar Alarms",
     .screen = SettingScreen(1010),
     .menusBelow = 1},
    {.name = "SensitivityFromThePageMenu", .keys = {{KeyMenu}}, .row = "Sensitivity", .screen = SettingScreen(1003)},
    {.name = "ShadebandFromThePageMenu", .keys = {{KeyMenu}}, .row = "Shadeband", .screen = SettingScreen(1004), .golden = "slider-shadeband"},
    {.name = "DepthRangeFromThePageMenu", .keys = {{KeyMenu}}, .row = "Depth Range", .screen = SettingScreen(1005)},
    {.name = "DepthRangeByHoldingDownInThePageMenu",
     .keys = {{KeyMenu}},
     .row = "Depth Range",
     .holdDown = true,
     .screen = SettingScreen(1005)},
    {.name = "ChartSpeedFromThePageMenu", .keys = {{KeyMenu}}, .row = "Chart Speed", .screen = SettingScreen(1006), .golden = "slider-chart-speed-fresh"},
    {.name = "SonarFeaturesFromThePageMenu",
     .keys = {{KeyMenu}},
     .row = "Sonar Features",
     .screen = SettingScreen(1001),
     .menusBelow = 1, .golden = "sonar-features-fresh"},
    {.name = "PingSpeedFromThePageMenu", .keys = {{KeyMenu}}, .row = "Ping Speed", .screen = SettingScreen(1018), .golden = "slider-ping-speed-fresh"},
    // In the dual-frequency group both screens first ask which frequency to adjust.
    {.name = "SensitivityAsksForTheFrequencyInTheDualFrequencyGroup",
     .seed = SeedDualFrequencyGroup,
     .keys = {{KeyMenu}},
     .row = "Sensitivity",
     .screen = SettingScreen(1003),
     .dialogAbove = true},
    {.name = "ShadebandAsksForTheFrequencyInTheDualFrequencyGroup",
     .seed = SeedDualFrequencyGroup,
     .keys = {{KeyMenu}},
     .row = "Shadeband",
     .screen = SettingScreen(1004),
     .dialogAbove = true},
    {.name = "ChartDataShownFromAStoredMainMenu",
     .seed = SeedMainMenu,
     .keys = {{KeyMenu}, {KeyMenu}},
     .row = "Chart Data Shown",
     .screen = SettingScreen(1002),
     .menusBelow = 1, .golden = "chart-data-shown"},
    {.name = "UpperAndLowerLimitsFromAStoredMainMenu",
     .seed = SeedMainMenu,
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
    settings.store = path.seed;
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
    // The GroupManager redraws 200 ms after a change.
    const bool drawn = path.golden == nullptr || RunHeadlessFor(RedrawSettleMs);
    const GreyImage frame = HeadlessFrame();
    RemoveHeadlessFiles();

    std::vector<ViewKey> expected(path.menusBelow, MenuWindowKey);
    expected.push_back(path.screen);
    if (path.dialogAbove) expected.push_back(ChoiceDialogKey);
    EXPECT_EQ(overlays, expected);
    if (path.golden == nullptr) return;
    ASSERT_TRUE(drawn);
    GreyImage golden;
    const std::string goldenPath = std::string(T7_SCREENS_GOLDEN_DIR) + "/" + path.golden + ".pgm";
    ASSERT_TRUE(ReadPgm(goldenPath, golden)) << "cannot read " << goldenPath;
    // The picture's background, outside the screen, is the level of its corner.
    const PixelBox screen = BoxNotAt(golden, golden.levels[0]);
    EXPECT_EQ(DifferencesWithin(screen, golden, frame), 0) << path.golden << " within " << screen;
    if (DifferencesWithin(screen, golden, frame) != 0)
        WritePgm(std::string(T7_FRAME_OUTPUT_DIR) + "/setup-screen-" + path.name + "-actual.pgm", frame);
}

INSTANTIATE_TEST_SUITE_P(Paths, SetupScreenPath, testing::ValuesIn(Paths),
                         [](const testing::TestParamInfo<ScreenPath>& info) { return info.param.name; });

}  // namespace

// WAYPOINT opens Sonar Alarms; RIGHT, DOWN, DOWN reach "Adjust Zone", whose ENTER opens the zone
// screen over a full chart; RIGHT selects "Lower", DOWN held moves it down, and EXIT twice closes
// both screens. Record 9 keeps the deeper zone, and after 300 pings the frame differs from a
// fresh run's only in the zone bar's column. The zone starts at 10 to 20 ft, inside the 30 ft that
// the automatic range shows at the start (a zone below it is pulled up onto the scale).
TEST(AdjustZone, DownHeldOnLowerMovesRecord9AndTheZoneBar)
{
    HeadlessSettings settings;
    settings.alarms = SonarAlarmSettings{};
    settings.alarms->zoneUpperDepth = 10.0f;
    settings.alarms->zoneLowerDepth = 20.0f;
    ASSERT_TRUE(StartHeadlessRun("", settings));
    ASSERT_TRUE(RunHeadlessUntilStarted());
    SonarAlarmSettings before;
    ASSERT_TRUE(RunOnHeadlessTask([&before] { EventGeneratorGetSonarAlarms(before); }));

    const HeadlessKeyStep open[] = {{KeyWaypoint}, {KeyRightArrow}, {KeyDownArrow}, {KeyDownArrow}, {KeyEnter}};
    ASSERT_TRUE(RunHeadlessKeys(open));
    const std::vector<ViewKey> adjusting = HeadlessOverlayKeys();
    const HeadlessKeyStep move[] = {{KeyRightArrow}, {KeyDownArrow, 700}, {KeyExit}, {KeyExit}};
    ASSERT_TRUE(RunHeadlessKeys(move));
    const std::vector<ViewKey> after = HeadlessOverlayKeys();
    SonarAlarmSettings stored;
    ASSERT_TRUE(RunOnHeadlessTask([&stored] { EventGeneratorGetSonarAlarms(stored); }));
    const bool ran = RunHeadlessPings(300);
    const GreyImage frame = HeadlessFrame();
    RemoveHeadlessFiles();

    EXPECT_EQ(adjusting, (std::vector<ViewKey>{SettingScreen(1010), FullChartKey, SettingScreen(1012)}));
    EXPECT_EQ(after, std::vector<ViewKey>{});
    EXPECT_GT(stored.zoneLowerDepth, before.zoneLowerDepth);
    EXPECT_EQ(stored.zoneUpperDepth, before.zoneUpperDepth);
    ASSERT_TRUE(ran) << "stopped at " << HeadlessTime() << " ms of virtual time";
    GreyImage golden;
    ASSERT_TRUE(ReadPgm(std::string(T7_GOLDEN_DIR) + "/headless-300.pgm", golden));
    const PixelBox changed = ChangedBox(golden, frame);
    EXPECT_FALSE(changed.Empty());
    EXPECT_GE(changed.left, ZoneBarLeft) << changed;
    EXPECT_LE(changed.right, ZoneBarRight) << changed;
    if (changed.left < ZoneBarLeft || changed.right > ZoneBarRight)
        WritePgm(std::string(T7_FRAME_OUTPUT_DIR) + "/adjust-zone-actual.pgm", frame);
}
