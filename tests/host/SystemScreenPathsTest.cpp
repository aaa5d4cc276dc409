// The system setup screens in the headless virtual-time run of the whole firmware, driven by the
// emulator's keys (PAGES is F1, MENU F2, ENTER Return, EXIT Esc):
// - the main menu's rows put the display, sound and language screens on top;
// - a new language chosen there restarts everything in it, so the main menu opened again is
//   German;
// - the volume set on the sound screen is heard in the next key click: the click that follows
//   the screen is the golden click at full volume and silence at volume 0, in the run's WAV;
// - "Customize" in the page menu of "Digital Data" turns the readout pane chosen with the arrows
//   into the voltage readout, in the stored layout and on the display;
// - a stored "User" display mode without user colours shows as "User" on the display screen, and
//   opening and closing its list keeps it.
// The frames are compared with goldens in tests/host/golden/, replaced only on purpose with
// T7_WRITE_GOLDEN=1 SystemScreenPathsTest; a mismatch writes the frame and a difference image
// beside the test program. Each case boots the kernel once, so runs in its own process.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/DisplaySettings.h"
#include "screens/frmCustomize.h"
#include "screens/frmScreen.h"
#include "services/DataStorage.h"
#include "sonar/SonarDefaultLayout.h"
#include "tests/graphics/Pgm.h"
#include "tests/host/FrameGolden.h"
#include "tests/host/HeadlessRun.h"
#include "tests/host/MenuPaths.h"
#include "tests/host/TopScreen.h"
#include "tests/host/ViewPaths.h"
#include "tests/services/AudioRender.h"
#include "ui/DropDownList.h"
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
    ExpectFrameAsGolden("main-menu-german", frame);
}

// An unsigned 8-bit sample at the middle level: what the synthesis writes at zero amplitude.
constexpr uint8_t SilentSample = 128;
// The start-up envelope's 100 ms release, the last part of the golden click: a sound that has
// fallen silent gets no release tail, so a silent click is its rest and its tone alone.
constexpr std::size_t ReleaseTailBytes = 800;
// Long enough for a key click (1440 bytes, 180 ms) to end and the sound output to close, so the
// WAV's sizes are written.
constexpr uint32_t SoundEndMs = 500;

// Whether actual holds expected's samples; else its size and the first difference.
testing::AssertionResult SameSamples(const Samples& actual, const Samples& expected)
{
    const auto [differs, _] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (actual.size() == expected.size() && differs == actual.end()) return testing::AssertionSuccess();
    const std::size_t at = static_cast<std::size_t>(differs - actual.begin());
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << actual.size() << " samples against " << expected.size() << ", first difference at " << at;
    if (at < actual.size() && at < expected.size())
        failure << " (" << int{actual[at]} << " for " << int{expected[at]} << ")";
    return failure;
}

struct VolumeCase {
    const char* name;
    int lefts;  // LEFT presses on the volume slider, one step of 128 each from the stored 1024
    bool silent;
};

void PrintTo(const VolumeCase& c, std::ostream* out) { *out << c.name; }

const VolumeCase VolumeCases[] = {
    {"FullVolumeClicksAsTheGolden", 0, false},
    {"VolumeZeroClicksSilently", 8, true},
};

class SystemScreenVolume : public testing::TestWithParam<VolumeCase> {};

// The sound screen: DOWN twice to the volume slider, LEFT as the case says, EXIT back to the main
// menu. The WAV as it stands once that has gone quiet ends every sound before, so what a key
// pressed then adds is its click alone.
TEST_P(SystemScreenVolume, TheKeyClickAfterTheScreenIsPlayedAtTheVolumeSetThere)
{
    Start();
    OpenFromTheMainMenu("Sounds");
    Press(KeyDownArrow, 2);
    Press(KeyLeftArrow, GetParam().lefts);
    Press(KeyExit);
    ASSERT_TRUE(RunHeadlessFor(SoundEndMs));
    const std::vector<ViewKey> overlays = HeadlessOverlayKeys();
    Samples before;
    const bool beforeRead = ReadWav(HeadlessSoundPath(), before);
    Press(KeyDownArrow);
    ASSERT_TRUE(RunHeadlessFor(SoundEndMs));
    Samples after;
    const bool afterRead = ReadWav(HeadlessSoundPath(), after);
    RemoveHeadlessFiles();

    EXPECT_EQ(overlays, std::vector<ViewKey>{MenuWindowKey});
    ASSERT_TRUE(beforeRead) << "the sound before the click has not closed";
    ASSERT_TRUE(afterRead) << "the click's sound has not closed";
    ASSERT_GE(after.size(), before.size());
    ASSERT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << "the WAV changed before the click";
    const Samples click(after.begin() + static_cast<long>(before.size()), after.end());
    Samples golden;
    ASSERT_TRUE(ReadWav(std::string(T7_SERVICES_GOLDEN_DIR) + "/key-click.wav", golden));
    ASSERT_FALSE(golden.empty());
    ASSERT_GT(golden.size(), ReleaseTailBytes);
    const Samples expected = GetParam().silent ? Samples(golden.size() - ReleaseTailBytes, SilentSample) : golden;
    EXPECT_TRUE(SameSamples(click, expected));
}

INSTANTIATE_TEST_SUITE_P(Volumes, SystemScreenVolume, testing::ValuesIn(VolumeCases),
                         [](const testing::TestParamInfo<VolumeCase>& info) { return info.param.name; });

// "Digital Data", group 3 of the sonar mode: the depth over five readouts down the left edge
// (panes 1 to 5, the last one the voltage) beside a chart.
constexpr int DigitalDataGroup = 3;
constexpr int32_t VoltageViewId = 2006;
// The pane the arrows reach: the page menu's "Customize" starts the selection on the first
// readout (pane 1), and DOWN moves it to the one below.
constexpr int16_t CustomisedPane = 2;
constexpr ViewKey CustomizeScreenKey = SettingScreen(CustomizeScreenId);
// Pings since the start before the frame is taken.
constexpr uint32_t FramePings = 100;

struct StoredPane {
    ViewKey key;
    Point position;
    Point size;
    bool operator==(const StoredPane&) const = default;
};

void PrintTo(const StoredPane& pane, std::ostream* out)
{
    *out << "{" << pane.key.type << ", " << pane.key.middle << ", " << pane.key.id << "} at " << pane.position.x
         << ", " << pane.position.y << " size " << pane.size.x << " x " << pane.size.y;
}

// The panes of group of the sonar mode as stored. Task only (DataStorage).
std::vector<StoredPane> StoredGroup(int group)
{
    std::vector<StoredPane> panes;
    int16_t count = 0;
    if (DataStorageGetPaneCount(SonarMode, group, count) != DataStorageDone) return panes;
    for (int16_t i = 0; i < count; ++i) {
        StoredPane pane;
        int16_t flags = 0;
        if (DataStorageGetPane(SonarMode, group, i, pane.key, pane.position, pane.size, flags) == DataStorageDone)
            panes.push_back(pane);
    }
    return panes;
}

GreyImage Cropped(const GreyImage& frame, Point position, Point size)
{
    GreyImage out;
    out.width = size.x;
    out.height = size.y;
    for (int y = position.y; y < position.y + size.y; ++y) {
        for (int x = position.x; x < position.x + size.x; ++x) out.levels.push_back(frame.levels[y * frame.width + x]);
    }
    return out;
}

TEST(SystemScreenPaths, CustomizeOnDigitalDataTurnsTheChosenReadoutIntoTheVoltage)
{
    Start();
    std::vector<HeadlessKeyStep> toGroup;
    ASSERT_TRUE(RunOnHeadlessTask([&toGroup] { toGroup = ModeWindowKeysTo(DigitalDataGroup); }));
    ASSERT_FALSE(toGroup.empty()) << "the mode window does not list group " << DigitalDataGroup;
    ASSERT_TRUE(RunHeadlessKeys(toGroup));
    std::vector<StoredPane> before;
    ASSERT_TRUE(RunOnHeadlessTask([&before] { before = StoredGroup(DigitalDataGroup); }));
    ASSERT_GT(static_cast<int>(before.size()), CustomisedPane);
    int shownRow = -1;
    for (int row = 0; row < CustomizeChoiceCount; ++row) {
        if (CustomizeChoices[row].viewId == before[CustomisedPane].key.id) shownRow = row;
    }
    ASSERT_GE(shownRow, 0) << "pane " << CustomisedPane << " is no readout";
    int voltageRow = -1;
    for (int row = 0; row < CustomizeChoiceCount; ++row) {
        if (CustomizeChoices[row].viewId == VoltageViewId) voltageRow = row;
    }
    ASSERT_GT(voltageRow, shownRow);

    Press(KeyMenu);
    ASSERT_TRUE(ChooseMenuRow("Customize"));
    Press(KeyDownArrow);
    Press(KeyEnter);
    const std::vector<ViewKey> opened = HeadlessOverlayKeys();
    Press(KeyDownArrow, voltageRow - shownRow);
    Press(KeyEnter);
    const std::vector<ViewKey> chosen = HeadlessOverlayKeys();
    // The screen hands the selection back on the new pane; EXIT ends it.
    Press(KeyExit);
    std::vector<StoredPane> after;
    int group = -1;
    ASSERT_TRUE(RunOnHeadlessTask([&after, &group] {
        after = StoredGroup(DigitalDataGroup);
        DataStorageGetCurrentGroup(SonarMode, group);
    }));
    const bool ran = RunHeadlessPings(FramePings) && RunIntoBlinkPhase(true);
    const std::vector<ViewKey> closed = HeadlessOverlayKeys();
    const GreyImage frame = HeadlessFrame();
    RemoveHeadlessFiles();

    EXPECT_EQ(opened, std::vector<ViewKey>{CustomizeScreenKey});
    EXPECT_EQ(chosen, std::vector<ViewKey>{});
    EXPECT_EQ(group, DigitalDataGroup);
    std::vector<StoredPane> expected = before;
    expected[CustomisedPane].key = ViewKey{ViewTypeView, ViewKeyMiddle, VoltageViewId};
    EXPECT_EQ(after, expected);
    ASSERT_TRUE(ran) << "stopped at " << HeadlessTime() << " ms of virtual time";
    EXPECT_EQ(closed, std::vector<ViewKey>{});
    const StoredPane& pane = before[CustomisedPane];
    ExpectFrameAsGolden("customize-voltage-pane", Cropped(frame, pane.position, pane.size));
}

TEST(SystemScreenPaths, AStoredUserModeShowsAsUserAndOpeningItsListKeepsIt)
{
    constexpr int16_t UserMode = 3;
    Start();
    ASSERT_TRUE(RunOnHeadlessTask([] {
        ColourCodeList none;
        GraphicsSetUserColours(none);
        DisplaySettings settings;
        GraphicsLoadDisplaySettings(settings);
        settings.colourScheme = UserMode;
        GraphicsSaveDisplaySettings(settings);
    }));
    OpenFromTheMainMenu("Screen");
    // From the contrast slider down to the mode list; ENTER opens it, ENTER closes it.
    Press(KeyDownArrow, 2);
    Press(KeyEnter, 2);
    // The list's item and how many it offers: "User" is the fourth.
    int shown = -1;
    int offered = 0;
    ASSERT_TRUE(RunOnHeadlessTask([&shown, &offered] {
        WithTopScreen([&shown, &offered](Screen& screen) {
            const auto* modes = dynamic_cast<DropDownList*>(screen.ControlAt(frmScreen::SlotDisplayMode));
            if (modes == nullptr) return;
            shown = modes->GetIndex();
            offered = modes->list.itemCount;
        });
    }));
    Press(KeyExit, 2);
    DisplaySettings stored;
    ASSERT_TRUE(RunOnHeadlessTask([&stored] { GraphicsLoadDisplaySettings(stored); }));
    const std::vector<ViewKey> closed = HeadlessOverlayKeys();
    RemoveHeadlessFiles();
    EXPECT_EQ(offered, frmScreen::DisplayModeCount);
    EXPECT_EQ(shown, UserMode);
    EXPECT_EQ(stored.colourScheme, UserMode);
    EXPECT_EQ(closed, std::vector<ViewKey>{});
}

}  // namespace
