// The paths a user takes to the readout, overlay and flasher views in the headless virtual-time
// run of the whole firmware, each from a fresh settings file with the keys as the window thread
// sends them (PAGES is F1, MENU F2, ENTER Return, EXIT Esc):
// - PAGES, DOWN, DOWN, ENTER puts "Digital Data" on the display. Its frames after a number of
//   pings, one in each blink phase, come from two processes of ViewPathsTool started side by side
//   and must both equal the goldens byte for byte.
// - MENU on the chart, "Overlay Data", the Water Speed row, ENTER, EXIT: the full chart's record
//   84 holds the field last, and with the menu closed too the chart draws it under the others.
// - A stored sonar group holding the flasher, chosen with PAGES, shows the dial.
// The frames of the last two are compared in the test (T7_WRITE_GOLDEN=1 ViewPathsTest replaces
// their goldens, on purpose); a mismatch writes the frame and a difference image beside the test
// program. Each case boots the kernel once, so runs in its own process.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "services/DataStorage.h"
#include "services/StoredRecord.h"
#include "sonar/OverlayDataList.h"
#include "sonar/SonarDefaultLayout.h"
#include "tests/graphics/Pgm.h"
#include "tests/host/FrameGolden.h"
#include "tests/host/HeadlessRun.h"
#include "tests/host/MenuPaths.h"
#include "tests/host/ViewPaths.h"
#include "ui/Screen.h"
#include "windowing/KeyEventMessage.h"

extern char** environ;

namespace {

constexpr ViewKey MenuWindowKey{ViewTypeSetting, ViewKeyMiddle, 0};
constexpr ViewKey OverlayDataShownKey{ViewTypeSetting, ViewKeyMiddle, 21};
// The overlay slot of the full chart, group 0 of the sonar mode.
constexpr int FullChartSlot = 6;

// The stored group of the flasher case: one flasher dial over the whole display.
constexpr int FlasherGroup = 4;
constexpr ViewKey FlasherKey{ViewTypeView, ViewKeyMiddle, 1006};
constexpr int16_t FlasherGroupTag = 50;

// Pings since the start before a frame of the overlay and flasher cases is taken.
constexpr uint32_t FramePings = 100;

std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

pid_t SpawnTool(const std::string& offPath, const std::string& onPath)
{
    std::string tool = T7_VIEW_PATHS_TOOL;
    char* argv[] = {tool.data(), const_cast<char*>(offPath.c_str()), const_cast<char*>(onPath.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    return pid;
}

int ExitStatus(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The list stored as record 84 of slot, and whether it was there and whole. Task only.
bool StoredOverlayList(int slot, std::vector<OverlayDataItem>& items)
{
    OverlayDataList list;
    const bool whole = LoadRecord(OverlayDataRecordKey, slot, list, ReadOverlayDataList);
    items.clear();
    for (int i = 0; i < list.Count(); ++i) items.push_back(list.At(i));
    return whole;
}

// The row of field in the overlay screen's list: the stored items first, then the fields they
// lack in field order.
int OverlayRowOf(const std::vector<OverlayDataItem>& items, int32_t field)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].field == field) return static_cast<int>(i);
    }
    int row = static_cast<int>(items.size());
    for (int32_t f = 0; f < field; ++f) {
        bool shown = false;
        for (const OverlayDataItem& item : items) shown = shown || item.field == f;
        if (!shown) ++row;
    }
    return row;
}

TEST(ViewPaths, DigitalDataFromTwoProcessesGivesTheGoldenFramesInBothBlinkPhases)
{
    char directory[] = "/tmp/t7-view-paths-test-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string phases[2] = {"off", "on"};
    std::string outputs[2][2];
    for (int run = 0; run < 2; ++run) {
        for (int phase = 0; phase < 2; ++phase)
            outputs[run][phase] = std::string(directory) + "/run" + std::to_string(run + 1) + "-" + phases[phase] + ".pgm";
    }
    const pid_t first = SpawnTool(outputs[0][0], outputs[0][1]);
    const pid_t second = SpawnTool(outputs[1][0], outputs[1][1]);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(ExitStatus(first), 0);
    EXPECT_EQ(ExitStatus(second), 0);

    for (int phase = 0; phase < 2; ++phase) {
        const std::string goldenPath = std::string(T7_GOLDEN_DIR) + "/digital-data-blink-" + phases[phase] + ".pgm";
        const std::vector<char> golden = FileBytes(goldenPath);
        ASSERT_FALSE(golden.empty()) << "cannot read " << goldenPath;
        for (int run = 0; run < 2; ++run) {
            if (FileBytes(outputs[run][phase]) == golden) continue;
            GreyImage image;
            if (!ReadPgm(outputs[run][phase], image)) {
                ADD_FAILURE() << "run " << run + 1 << " wrote no frame of the " << phases[phase] << " phase";
                continue;
            }
            const std::string stem = std::string(T7_FRAME_OUTPUT_DIR) + "/digital-data-blink-" + phases[phase] +
                                     "-run" + std::to_string(run + 1);
            const std::string failure = CompareWithGoldenFile(goldenPath, image, stem);
            ADD_FAILURE() << "run " << run + 1 << ": "
                          << (failure.empty() ? "its file differs from " + goldenPath : failure);
        }
    }
    for (const auto& run : outputs) {
        for (const std::string& output : run) unlink(output.c_str());
    }
    rmdir(directory);
}

TEST(ViewPaths, WaterSpeedChosenInOverlayDataIsStoredLastAndDrawnOverTheChart)
{
    ASSERT_TRUE(StartHeadlessRun(""));
    ASSERT_TRUE(RunHeadlessUntilStarted());
    const HeadlessKeyStep menu[] = {{KeyMenu}};
    ASSERT_TRUE(RunHeadlessKeys(menu));
    ASSERT_TRUE(ChooseMenuRow("Overlay Data"));
    const std::vector<ViewKey> opened = HeadlessOverlayKeys();
    // The screen has stored the slot's default list by now.
    std::vector<OverlayDataItem> before;
    bool beforeWhole = false;
    ASSERT_TRUE(RunOnHeadlessTask([&] { beforeWhole = StoredOverlayList(FullChartSlot, before); }));

    std::vector<HeadlessKeyStep> choose(OverlayRowOf(before, OverlayFieldWaterSpeed), HeadlessKeyStep{KeyDownArrow});
    choose.push_back({KeyEnter});
    choose.push_back({KeyExit});
    ASSERT_TRUE(RunHeadlessKeys(choose));
    const std::vector<ViewKey> afterExit = HeadlessOverlayKeys();
    std::vector<OverlayDataItem> after;
    bool afterWhole = false;
    ASSERT_TRUE(RunOnHeadlessTask([&] { afterWhole = StoredOverlayList(FullChartSlot, after); }));
    const HeadlessKeyStep closeMenu[] = {{KeyExit}};
    // The speed is invalid (the simulator sends none), so it shows in the blink's on phase.
    const bool ran = RunHeadlessKeys(closeMenu) && RunHeadlessPings(FramePings) && RunIntoBlinkPhase(true);
    const std::vector<ViewKey> closed = HeadlessOverlayKeys();
    const GreyImage frame = HeadlessFrame();
    RemoveHeadlessFiles();

    EXPECT_EQ(opened, (std::vector<ViewKey>{MenuWindowKey, OverlayDataShownKey}));
    ASSERT_TRUE(beforeWhole);
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(afterExit, std::vector<ViewKey>{MenuWindowKey});
    ASSERT_TRUE(afterWhole);
    std::vector<OverlayDataItem> expected = before;
    expected.push_back({OverlayFieldWaterSpeed, OverlaySizeSmall});
    EXPECT_EQ(after, expected);
    ASSERT_TRUE(ran) << "stopped at " << HeadlessTime() << " ms of virtual time";
    EXPECT_EQ(closed, std::vector<ViewKey>{});
    ExpectFrameAsGolden("overlay-water-speed", frame);
}

// Group 4 of the sonar mode, named, holding the flasher over the whole display; the sonar
// application adds its default groups beside it.
void SeedFlasherGroup()
{
    int16_t index = 0;
    DataStorageAddPane(SonarMode, FlasherGroup, FlasherKey, Point(0, 0), FullDisplay, 0, index);
    DataStorageSetGroupName(SonarMode, FlasherGroup, TextString::FromCString("Flasher"), FlasherGroupTag);
    DataStorageCloseGroup(SonarMode, FlasherGroup);
}

TEST(ViewPaths, AStoredFlasherGroupChosenWithPagesShowsTheDial)
{
    HeadlessSettings settings;
    settings.store = SeedFlasherGroup;
    ASSERT_TRUE(StartHeadlessRun("", settings));
    ASSERT_TRUE(RunHeadlessUntilStarted());
    std::vector<HeadlessKeyStep> keys;
    ASSERT_TRUE(RunOnHeadlessTask([&keys] { keys = ModeWindowKeysTo(FlasherGroup); }));
    ASSERT_FALSE(keys.empty()) << "the mode window does not list group " << FlasherGroup;
    ASSERT_TRUE(RunHeadlessKeys(keys));
    int group = -1;
    ASSERT_TRUE(RunOnHeadlessTask([&group] { DataStorageGetCurrentGroup(SonarMode, group); }));
    const std::vector<ViewKey> overlays = HeadlessOverlayKeys();
    const bool ran = RunHeadlessPings(FramePings);
    const GreyImage frame = HeadlessFrame();
    RemoveHeadlessFiles();

    EXPECT_EQ(group, FlasherGroup);
    EXPECT_EQ(overlays, std::vector<ViewKey>{});
    ASSERT_TRUE(ran) << "stopped at " << HeadlessTime() << " ms of virtual time";
    ExpectFrameAsGolden("flasher-group", frame);
}

}  // namespace
