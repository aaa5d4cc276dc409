// The system setup screens in the headless virtual-time run of the whole firmware, driven by the
// emulator's keys: the main menu's rows put the display, sound and language screens on top; a
// new language chosen there restarts everything in it, so the main menu opened again is German
// (its frame against tests/host/golden/main-menu-german.pgm, replaced only on purpose with
// T7_WRITE_GOLDEN=1 SystemScreenPathsTest). Each case boots the kernel once, so runs in its own
// process.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/graphics/Pgm.h"
#include "tests/host/HeadlessRun.h"
#include "tests/host/MenuPaths.h"
#include "windowing/GroupManagerClient.h"

namespace {

void Start(const HeadlessSettings& settings = {})
{
    ASSERT_TRUE(StartHeadlessRun("", settings));
    ASSERT_TRUE(RunHeadlessUntilStarted()) << "no group shown by " << HeadlessTime() << " ms of virtual time";
}

// MENU MENU opens the main menu; its row titled row is chosen with ENTER.
void OpenFromTheMainMenu(const std::string& row)
{
    const HeadlessKeyStep menus[] = {{KeyMenu}, {KeyMenu}};
    ASSERT_TRUE(RunHeadlessKeys(menus));
    ASSERT_TRUE(ChooseMenuRow(row));
}

void Press(int32_t key, int times = 1)
{
    const std::vector<HeadlessKeyStep> steps(times, HeadlessKeyStep{key});
    ASSERT_TRUE(RunHeadlessKeys(steps));
}

struct SystemPath {
    const char* name;
    const char* row;
    int32_t screen;
};

void PrintTo(const SystemPath& path, std::ostream* out) { *out << path.name; }

const SystemPath Paths[] = {
    {"Screen", "Screen", 4},
    {"Sounds", "Sounds", 5},
    {"SetLanguage", "Set Language", 11},
};

class SystemScreenPath : public testing::TestWithParam<SystemPath> {};

TEST_P(SystemScreenPath, PutsItsScreenOnTopOfTheMainMenu)
{
    Start();
    OpenFromTheMainMenu(GetParam().row);
    const std::vector<ViewKey> overlays = HeadlessOverlayKeys();
    RemoveHeadlessFiles();
    EXPECT_EQ(overlays, (std::vector<ViewKey>{MenuWindowKey, SettingScreen(GetParam().screen)}));
}

INSTANTIATE_TEST_SUITE_P(Paths, SystemScreenPath, testing::ValuesIn(Paths),
                         [](const testing::TestParamInfo<SystemPath>& info) { return info.param.name; });

TEST(SystemScreenPaths, ChoosingDeutschRestartsInGermanAndTheMainMenuComesBackInIt)
{
    Start();
    OpenFromTheMainMenu("Set Language");
    Press(KeyDownArrow, 2);
    Press(KeyEnter);
    ASSERT_TRUE(RunHeadlessFor(1000));
    int32_t stored = -1;
    ASSERT_TRUE(RunOnHeadlessTask([&stored] { LoadLanguage(stored); }));
    EXPECT_EQ(stored, LanguageGerman);
    EXPECT_EQ(HeadlessOverlayKeys(), std::vector<ViewKey>{}) << "the restart removes the screen and the menus";

    const HeadlessKeyStep menus[] = {{KeyMenu}, {KeyMenu}};
    ASSERT_TRUE(RunHeadlessKeys(menus));
    const GreyImage frame = HeadlessFrame();
    RemoveHeadlessFiles();
    const std::string golden = std::string(T7_GOLDEN_DIR) + "/main-menu-german.pgm";
    const char* write = std::getenv("T7_WRITE_GOLDEN");
    if (write != nullptr && std::string(write) == "1") {
        ASSERT_TRUE(WritePgm(golden, frame));
        return;
    }
    GreyImage expected;
    ASSERT_TRUE(ReadPgm(golden, expected)) << "cannot read " << golden;
    EXPECT_EQ(CountDifferences(expected, frame), 0) << "the frame differs from " << golden;
}

}  // namespace
