// The key paths to the hidden diagnostics pages in the headless virtual-time run of the whole
// firmware: the internal system information page from the main menu's software information
// dialog, the sonar debug page from the Sonar Alarms screen and from the full chart's
// automatic-range question, each by its hidden key sequence (read from the tables that arm them),
// and the sonar simulator page pushed from a task of the run. A wrong key in mid-sequence starts
// the sequence again. On the debug page "Show Parameters" and EXIT store record 16; on the
// simulator page ENTER on its box stores record 8. The KeyCodes are those of the emulator's keys:
// MENU is F2, WAYPOINT F3, ENTER Return, ZIN Z. Each case boots the kernel once, so runs in its
// own process.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screens/frmSonarAlarms.h"
#include "sonar/SonarApi.h"
#include "tests/host/HeadlessRun.h"
#include "ui/ChoiceDialog.h"
#include "ui/Screen.h"
#include "windowing/GroupManagerClient.h"
#include "windowing/KeyEventMessage.h"

void PrintTo(const ViewKey& key, std::ostream* out)
{
    *out << "{" << key.type << ", " << key.middle << ", " << key.id << "}";
}

namespace {

constexpr ViewKey SettingScreen(int32_t id) { return ViewKey{ViewTypeSetting, ViewKeyMiddle, id}; }
constexpr ViewKey SystemInformationKey = SettingScreen(6);
constexpr ViewKey SonarDebugKey = SettingScreen(1014);
constexpr ViewKey SonarSimulatorKey = SettingScreen(1017);
constexpr ViewKey SonarAlarmsScreenKey = SettingScreen(1010);

// The choice dialog's sequence that opens target, as key steps.
std::vector<HeadlessKeyStep> DialogSequenceTo(int32_t target)
{
    std::vector<HeadlessKeyStep> steps;
    for (const ChoiceDialogSequence& sequence : ChoiceDialogSequences) {
        if (sequence.targetViewId != target) continue;
        for (const int32_t* code = sequence.codes; *code >= 0; ++code) steps.push_back({*code});
    }
    return steps;
}

std::vector<HeadlessKeyStep> AlarmsSequence()
{
    std::vector<HeadlessKeyStep> steps;
    for (int32_t code : frmSonarAlarms::HiddenSequence) steps.push_back({code});
    return steps;
}

// The first half of the sequence, then a wrong key: a key of the same sequence (so one that does
// nothing where the sequence is pressed) other than the one due there and the first one.
std::vector<HeadlessKeyStep> HalfThenWrong(const std::vector<HeadlessKeyStep>& sequence)
{
    const size_t at = sequence.size() / 2;
    std::vector<HeadlessKeyStep> steps(sequence.begin(), sequence.begin() + at);
    for (const HeadlessKeyStep& step : sequence) {
        if (step.key != sequence[at].key && step.key != sequence[0].key) {
            steps.push_back(step);
            break;
        }
    }
    return steps;
}

std::vector<HeadlessKeyStep> SecondHalf(const std::vector<HeadlessKeyStep>& sequence)
{
    return std::vector<HeadlessKeyStep>(sequence.begin() + sequence.size() / 2, sequence.end());
}

std::vector<HeadlessKeyStep> Join(std::vector<HeadlessKeyStep> first, const std::vector<HeadlessKeyStep>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The main menu's software information dialog: the menu, UP from the first row to the last, ENTER.
const std::vector<HeadlessKeyStep> SoftwareInformation = {{KeyMenu}, {KeyMenu}, {KeyUpArrow}, {KeyEnter}};
// The full chart's automatic-range question: ZIN twice, then UP.
const std::vector<HeadlessKeyStep> RangeQuestion = {{KeyZoomIn}, {KeyZoomIn}, {KeyUpArrow}};
const std::vector<HeadlessKeyStep> SonarAlarms = {{KeyWaypoint}};

struct SequencePath {
    const char* name;
    std::vector<HeadlessKeyStep> opening;
    std::vector<HeadlessKeyStep> sequence;
    ViewKey below;
    ViewKey screen;
};

void PrintTo(const SequencePath& path, std::ostream* out) { *out << path.name; }

const SequencePath Paths[] = {
    {"SystemInformationFromTheSoftwareInformationDialog", SoftwareInformation, DialogSequenceTo(6), ChoiceDialogKey,
     SystemInformationKey},
    {"SonarDebugFromSonarAlarms", SonarAlarms, AlarmsSequence(), SonarAlarmsScreenKey, SonarDebugKey},
    {"SonarDebugFromTheRangeQuestion", RangeQuestion, DialogSequenceTo(1014), ChoiceDialogKey, SonarDebugKey},
};

ViewKey TopOverlay()
{
    const std::vector<ViewKey> overlays = HeadlessOverlayKeys();
    return overlays.empty() ? ViewKey{-1, -1, -1} : overlays.back();
}

void Start()
{
    ASSERT_TRUE(StartHeadlessRun(""));
    ASSERT_TRUE(RunHeadlessUntilStarted()) << "no group shown by " << HeadlessTime() << " ms of virtual time";
}

class DiagnosticSequencePath : public testing::TestWithParam<SequencePath> {};

TEST_P(DiagnosticSequencePath, PutsItsScreenOnTop)
{
    const SequencePath& path = GetParam();
    ASSERT_FALSE(path.sequence.empty());
    Start();
    ASSERT_TRUE(RunHeadlessKeys(path.opening));
    const ViewKey opened = TopOverlay();
    ASSERT_TRUE(RunHeadlessKeys(path.sequence));
    const ViewKey top = TopOverlay();
    RemoveHeadlessFiles();
    EXPECT_EQ(opened, path.below);
    EXPECT_EQ(top, path.screen);
}

TEST_P(DiagnosticSequencePath, AWrongKeyInMidSequenceMakesTheRestOpenNothing)
{
    const SequencePath& path = GetParam();
    const std::vector<HeadlessKeyStep> broken = HalfThenWrong(path.sequence);
    ASSERT_EQ(broken.size(), path.sequence.size() / 2 + 1) << "no wrong key found";
    Start();
    ASSERT_TRUE(RunHeadlessKeys(Join(path.opening, Join(broken, SecondHalf(path.sequence)))));
    const ViewKey top = TopOverlay();
    RemoveHeadlessFiles();
    EXPECT_EQ(top, path.below);
}

TEST_P(DiagnosticSequencePath, AfterAWrongKeyTheWholeSequenceOpensItsScreen)
{
    const SequencePath& path = GetParam();
    Start();
    ASSERT_TRUE(RunHeadlessKeys(Join(path.opening, Join(HalfThenWrong(path.sequence), path.sequence))));
    const ViewKey top = TopOverlay();
    RemoveHeadlessFiles();
    EXPECT_EQ(top, path.screen);
}

INSTANTIATE_TEST_SUITE_P(Paths, DiagnosticSequencePath, testing::ValuesIn(Paths),
                         [](const testing::TestParamInfo<SequencePath>& info) { return info.param.name; });

TEST(DiagnosticScreens, ShowParametersAndExitStoreTheDebugRecord)
{
    Start();
    ASSERT_TRUE(RunHeadlessKeys(Join(SonarAlarms, AlarmsSequence())));
    ASSERT_EQ(TopOverlay(), SonarDebugKey);
    // "Show Parameters" is the third box from the top.
    const std::vector<HeadlessKeyStep> keys = {{KeyDownArrow}, {KeyDownArrow}, {KeyEnter}, {KeyExit}};
    ASSERT_TRUE(RunHeadlessKeys(keys));
    SonarDebugSettings stored;
    ASSERT_TRUE(RunOnHeadlessTask([&stored] { SonarGetDebugSettings(stored); }));
    const std::vector<ViewKey> overlays = HeadlessOverlayKeys();
    RemoveHeadlessFiles();
    EXPECT_TRUE(stored.flags[SonarDebugShowParameters]);
    for (int flag : {SonarDebugUnfilteredChart, SonarDebugFishKeepColumn, SonarDebugOverridePeriod,
                     SonarDebugOverrideDisc, SonarDebugDisableDigital})
        EXPECT_FALSE(stored.flags[flag]) << "flag " << flag;
    EXPECT_EQ(overlays, std::vector<ViewKey>{}) << "the debug page closed";
}

TEST(DiagnosticScreens, ThePushedSimulatorPageStoresRecord8OnEnter)
{
    Start();
    ASSERT_TRUE(RunOnHeadlessTask([] { GroupManagerClient().PushOverlay(SonarSimulatorKey); }));
    ASSERT_TRUE(RunHeadlessFor(0));
    ASSERT_EQ(TopOverlay(), SonarSimulatorKey);
    const std::vector<HeadlessKeyStep> enter = {{KeyEnter}};
    ASSERT_TRUE(RunHeadlessKeys(enter));
    SimulatorSettings stored;
    ASSERT_TRUE(RunOnHeadlessTask([&stored] { SonarGetSimulator(stored); }));
    const ViewKey top = TopOverlay();
    RemoveHeadlessFiles();
    EXPECT_TRUE(stored.on);
    EXPECT_EQ(stored.chart, 0);
    EXPECT_EQ(top, SonarSimulatorKey);
}

}  // namespace
