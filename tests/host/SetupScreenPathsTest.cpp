// The key paths to the sonar setup screens in the headless virtual-time run of the whole firmware:
// each case starts on a fresh settings file (with, where its path needs one, a stored main menu),
// presses its keys as the window thread sends them and expects its screen on top of the overlay
// stack, with the menu windows under it that the path leaves open. A menu row is chosen by its
// English title (tests/host/MenuPaths.h). The KeyCodes are those of the emulator's keys: MENU is
// F2, WAYPOINT F3, ENTER Return. A stored surface clarity the engine runs as off shows as "Off" on
// the Sonar Features page, and opening and closing its list leaves the filter off. Each case boots
// the kernel once, so runs in its own process.
#include <cstdint>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/RecordStream.h"
#include "screens/frmSonarFeatures.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorRecords.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "sonar/SonarRecords.h"
#include "tests/graphics/Pgm.h"
#include "tests/host/HeadlessRun.h"
#include "tests/host/MenuPaths.h"
#include "tests/host/TopScreen.h"
#include "ui/ChoiceDialog.h"
#include "ui/DropDownList.h"

void PrintTo(const ViewKey& key, std::ostream* out)
{
    *out << "{" << key.type << ", " << key.middle << ", " << key.id << "}";
}

namespace {

constexpr ViewKey FullChartKey{ViewTypeView, ViewKeyMiddle, 1001};
constexpr int SonarMode = 3;
constexpr int DualFrequencyGroup = 2;
// The full chart's zone bar column.
constexpr int ZoneBarLeft = 299;
constexpr int ZoneBarRight = 314;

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

// The stored main menu of the seeded cases: two rows that no default menu has.
constexpr int32_t SeededMainMenu[] = {1005, 1012};

void SeedTheMainMenu() { SeedMainMenu(SeededMainMenu); }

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
     .seed = SeedTheMainMenu,
     .keys = {{KeyMenu}, {KeyMenu}},
     .row = "Chart Data Shown",
     .screen = SettingScreen(1002),
     .menusBelow = 1, .golden = "chart-data-shown"},
    {.name = "UpperAndLowerLimitsFromAStoredMainMenu",
     .seed = SeedTheMainMenu,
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
        ASSERT_TRUE(ChooseMenuRow(path.row, path.holdDown));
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

// Fish depths off, so the engine runs the surface clarity as stored, and a first frequency record
// with a surface clarity of 9, which the engine has no level for, and a noise rejection of -4.
void SeedLevelsBeyondTheLists()
{
    SonarFeatureFlags flags;
    flags.fishDepths = false;
    RecordStream features;
    WriteFeatureFlags(features, flags);
    DataStorageWriteRecord(SonarFeatureFlagsKey, 0, features);
    SonarChannelSettings channel;
    channel.surfaceClarity = 9;
    channel.noiseRejection = -4;
    RecordStream settings;
    WriteChannelSettings(settings, channel);
    DataStorageWriteRecord(SonarChannelSettingsKey, 0, settings);
}

// The surface clarity filter's level in the engine, the stored setting as read, and the item the
// page's list shows (-1 without the page), read on the run's task.
struct ClaritySeen {
    int32_t running = -1;
    int32_t stored = -1;
    int shown = -1;
};

ClaritySeen SeenClarity()
{
    ClaritySeen seen;
    EXPECT_TRUE(RunOnHeadlessTask([&seen] {
        SonarChannelSettings channel;
        SonarGetChannelSettings(channel);
        seen.stored = channel.surfaceClarity;
        seen.running = SonarEngine::State().pingFilter.Level();
        WithTopScreen([&seen](Screen& screen) {
            if (dynamic_cast<frmSonarFeatures*>(&screen) == nullptr) return;
            const auto* list = dynamic_cast<DropDownList*>(screen.ControlAt(frmSonarFeatures::SlotSurfaceClarity));
            if (list != nullptr) seen.shown = list->GetIndex();
        });
    }));
    return seen;
}

TEST(SonarFeaturesPage, AClarityTheEngineRunsAsOffShowsOffAndOpeningItsListKeepsTheFilterOff)
{
    HeadlessSettings settings;
    settings.store = SeedLevelsBeyondTheLists;
    ASSERT_TRUE(StartHeadlessRun("", settings));
    ASSERT_TRUE(RunHeadlessUntilStarted());
    const std::vector<HeadlessKeyStep> menu = {{KeyMenu}};
    ASSERT_TRUE(RunHeadlessKeys(menu));
    ASSERT_TRUE(ChooseMenuRow("Sonar Features"));
    const ClaritySeen opened = SeenClarity();
    // The page opens on the surface clarity list: ENTER opens it, ENTER closes it.
    const std::vector<HeadlessKeyStep> openAndClose = {{KeyEnter}, {KeyEnter}};
    ASSERT_TRUE(RunHeadlessKeys(openAndClose));
    ASSERT_TRUE(RunHeadlessFor(RedrawSettleMs));
    const ClaritySeen closed = SeenClarity();
    RemoveHeadlessFiles();

    EXPECT_EQ(opened.running, 0);
    EXPECT_EQ(opened.shown, 0) << "the page shows \"Off\"";
    EXPECT_EQ(closed.shown, 0);
    EXPECT_EQ(closed.running, 0) << "the filter stays off";
    EXPECT_EQ(closed.stored, 0);
}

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
