// The key paths to the hidden diagnostics pages in the headless virtual-time run of the whole
// firmware: the internal system information page from the main menu's software information
// dialog, the sonar debug page from the Sonar Alarms screen and from the full chart's
// automatic-range question, each by its hidden key sequence (read from the tables that arm them),
// and the sonar simulator page pushed from a task of the run. A wrong key in mid-sequence starts
// the sequence again. On the debug page "Show Parameters" and EXIT store record 16; on the
// simulator page ENTER on its box stores record 8. After "Show Parameters" the chart lists the
// engine's parameters: the frame is compared with tests/host/golden/sonar-debug-parameters.pgm,
// replaced only on purpose with T7_WRITE_GOLDEN=1 DiagnosticScreenPathsTest. The system
// information page's six labels show the live figures, and its plot gains a column for each
// sample the system monitor takes once a second, counted in the frame. The KeyCodes are those of
// the emulator's keys: MENU is F2, WAYPOINT F3, ENTER Return, ZIN Z. Each case boots the kernel
// once, so runs in its own process.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/MailboxRegistry.h"
#include "kernel/Mutex.h"
#include "runtime/ArenaHeap.h"
#include "screens/frmSonarAlarms.h"
#include "screens/frmSystemInformation.h"
#include "services/SharedHandle.h"
#include "services/SystemMonitor.h"
#include "sonar/SonarApi.h"
#include "tests/graphics/Pgm.h"
#include "tests/host/FrameGolden.h"
#include "tests/host/HeadlessRun.h"
#include "tests/host/TopScreen.h"
#include "ui/ChoiceDialog.h"
#include "ui/Screen.h"
#include "windowing/GroupManager.h"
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

TEST(DiagnosticScreens, ShowParametersAndExitStoreTheDebugRecordAndListTheParametersOnTheChart)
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
    // The page's close and the flag's change redraw the chart after their delay; the periodic
    // redraw comes within a second.
    ASSERT_TRUE(RunHeadlessFor(1200));
    const GreyImage frame = HeadlessFrame();
    RemoveHeadlessFiles();
    ExpectFrameAsGolden("sonar-debug-parameters", frame);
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

// The six figures in slot order of the page's labels: used then peak of the mailboxes, the handles
// and the heap.
constexpr std::array<int, 6> FigureSlots = {
    frmSystemInformation::SlotMailboxesUsed, frmSystemInformation::SlotMailboxPeak,
    frmSystemInformation::SlotHandlesUsed,   frmSystemInformation::SlotHandlePeak,
    frmSystemInformation::SlotHeapUsed,      frmSystemInformation::SlotHeapPeak};

void OpenSystemInformation()
{
    Start();
    ASSERT_TRUE(RunHeadlessKeys(Join(SoftwareInformation, DialogSequenceTo(SystemInformationScreenId))));
    ASSERT_EQ(TopOverlay(), SystemInformationKey);
}

TEST(DiagnosticScreens, SystemInformationLabelsShowTheFiguresReadAtQuiet)
{
    OpenSystemInformation();
    // The heap figure moves with every message, one of which is alive while the GroupManager
    // paints, so the page is painted here, at quiet, right after the figures are read.
    std::array<int, 6> figures{};
    std::array<int, 6> labels{};
    bool labelled = true;
    ASSERT_TRUE(RunOnHeadlessTask([&] {
        const bool open = WithTopScreen([&](Screen& screen) {
            figures = {MailboxRegistry::MailboxCount(), MailboxRegistry::PeakMailboxCount(),
                       HandleServerGetUsedCount(),      HandleServerGetPeakCount(),
                       HeapBytesInUse(),                HeapPeakBytes()};
            screen.HandleEvent(ScreenEventPaintActive);
            for (size_t i = 0; i < FigureSlots.size(); ++i) {
                const Control* label = screen.ControlAt(FigureSlots[i]);
                labelled = labelled && label != nullptr;
                if (label != nullptr) labels[i] = label->text.ToInt();
            }
        });
        labelled = labelled && open;
    }));
    RemoveHeadlessFiles();
    ASSERT_TRUE(labelled);
    EXPECT_EQ(labels, figures);
    EXPECT_GT(figures[0], 0) << "the run's tasks have mailboxes";
    EXPECT_GT(figures[4], 0) << "the run's servers hold heap blocks";
}

// The samples in the system monitor's ring.
int RingSamples()
{
    int16_t oldest = 0;
    int16_t newest = 0;
    SystemMonitor::GetHistoryIndices(oldest, newest);
    return (newest - oldest + SystemMonitorHistorySize) % SystemMonitorHistorySize;
}

// The plot's columns in frame: the base row's pixels from the box's right inset leftwards that
// differ from the empty plot at its left inset.
int PlotColumns(const GreyImage& frame)
{
    const ControlDescriptor& box = frmSystemInformation::Form[frmSystemInformation::SlotHistoryBox];
    const int right = box.x + box.width - 1;
    const int left = box.x;
    const int base = box.y + box.height - 1 - 2;
    const auto at = [&frame](int x, int y) { return frame.levels[static_cast<size_t>(y) * frame.width + x]; };
    int columns = 0;
    for (int x = right - 2; x >= left + 2 && at(x, base) != at(left + 2, base); --x) ++columns;
    return columns;
}

TEST(DiagnosticScreens, SystemInformationPlotGainsTenColumnsInTenSeconds)
{
    OpenSystemInformation();
    // Half a second on, the redraw after the last sample has come and the next sample has not.
    ASSERT_TRUE(RunHeadlessFor(500));
    int samplesBefore = 0;
    ASSERT_TRUE(RunOnHeadlessTask([&samplesBefore] { samplesBefore = RingSamples(); }));
    const int columnsBefore = PlotColumns(HeadlessFrame());
    ASSERT_TRUE(RunHeadlessFor(10000));
    int samplesAfter = 0;
    ASSERT_TRUE(RunOnHeadlessTask([&samplesAfter] { samplesAfter = RingSamples(); }));
    const int columnsAfter = PlotColumns(HeadlessFrame());
    RemoveHeadlessFiles();
    EXPECT_EQ(columnsBefore, samplesBefore);
    EXPECT_EQ(columnsAfter, samplesAfter);
    EXPECT_EQ(columnsAfter - columnsBefore, 10);
}

}  // namespace
