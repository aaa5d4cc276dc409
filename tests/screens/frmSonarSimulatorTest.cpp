// The Sonar Simulator page on the screen harness: its place, what it reads from record 8, the
// one box that takes the focus, what a change stores and sends, and every text fitting its
// control in every language.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screens/frmSonarSimulator.h"
#include "sonar/SonarApi.h"
#include "tests/screens/FormTextFit.h"
#include "tests/screens/SetupScreenFixture.h"

namespace {

using S = frmSonarSimulator;
using SimulatorRef = CountedRef<frmSonarSimulator, DestroyScreen>;

constexpr ViewKey SimulatorKey{ViewTypeSetting, ViewKeyMiddle, SonarSimulatorScreenId};
// The key every test here opens the page under: a setting view, the middle key and the simulator's
// screen id.
constexpr int CommandReloadSettings = 13;
// Command numbers `Count` looks for in the harness calls. A change to the first box is expected to
// send 13 once, and a refused key to send 12 once.
constexpr int CommandErrorTone = 12;

// Casts without checking, so it is only for slots that hold a `CheckBox`, such as
// `SlotSimulatorOn` and `SlotSimulatePosition`.
CheckBox& Box(Screen& screen, int slot) { return static_cast<CheckBox&>(*screen.ControlAt(slot)); }

// Reads the simulator record back as it is stored now, so a test sees what the screen wrote rather
// than what its boxes show.
SimulatorSettings Stored()
{
    SimulatorSettings settings;
    SonarGetSimulator(settings);
    return settings;
}

// Counts every call carrying the command, duplicates included; an empty list gives 0.
int Count(const std::vector<GroupManagerCall>& calls, int command)
{
    int n = 0;
    for (const GroupManagerCall& call : calls) n += call.command == command ? 1 : 0;
    return n;
}

// The asked x of 25 and width of 200 are replaced by x 0 and a 320 by 137 size. The top is y +
// (height - 137) / 2 - 15: at y 0, height 320 that is 0 + 91 - 15 = 76; at 40, 200 it is 40 + 31 -
// 15 = 56; at 0, 137 it is -15.
TEST(SonarSimulator, StandsAtTheLeftRaisedAboveTheMiddleOfItsPlace)
{
    struct Case {
        int y;
        int height;
        int top;
    };
    const Case cases[] = {{0, 320, 76}, {40, 200, 56}, {0, 137, -15}};
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SimulatorRef screen = new frmSonarSimulator(
                harness.Params(SimulatorKey, Point(25, static_cast<int16_t>(c.y)), Point(200, static_cast<int16_t>(c.height))));
            EXPECT_EQ(screen->position, Point(0, static_cast<int16_t>(c.top))) << c.y << " " << c.height;
            EXPECT_EQ(screen->size, Point(320, 137));
            // Construction alone leaves exactly one event in the screen's list, number 25.
            EXPECT_EQ(screen->eventCount, 1);
            EXPECT_EQ(screen->eventList[0], 25);
        }
    }));
}

TEST(SonarSimulator, CheckingTheFirstBoxStoresChartZeroAndReloads)
{
    struct Case {
        bool on;
        bool simulatePosition;
    };
    // All four combinations of the two flags, so the press is shown to flip only `on` whatever
    // either box held.
    const Case cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.on ? "on" : "off") + (c.simulatePosition ? " simulating" : ""));
            SimulatorSettings start;
            start.on = c.on;
            // A chart of -1 is what neither opening nor the press would store, so reading it back
            // proves no write and reading 0 proves one.
            start.chart = -1;
            start.simulatePosition = c.simulatePosition;
            SonarSetSimulator(start);
            SimulatorRef screen = OpenScreen<frmSonarSimulator>(harness, SimulatorKey);
            EXPECT_EQ(Box(*screen, S::SlotSimulatorOn).ticked, c.on ? 1 : 0);
            EXPECT_EQ(Box(*screen, S::SlotSimulatePosition).ticked, c.simulatePosition ? 1 : 0);
            EXPECT_EQ(Stored().chart, -1) << "opening stores nothing";
            // Drops the calls made while opening, so the count after the press holds only what the
            // press sent.
            harness.TakeCalls();

            Press(*screen, ScreenEventEnterPress);
            const SimulatorSettings stored = Stored();
            EXPECT_EQ(stored.on, !c.on);
            EXPECT_EQ(stored.chart, 0);
            EXPECT_EQ(stored.simulatePosition, c.simulatePosition);
            EXPECT_EQ(Count(harness.TakeCalls(), CommandReloadSettings), 1);
        }
    }));
}

TEST(SonarSimulator, OnlyTheFirstBoxTakesTheFocus)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        SonarSetSimulator(SimulatorSettings());
        SimulatorRef screen = OpenScreen<frmSonarSimulator>(harness, SimulatorKey);
        EXPECT_EQ(screen->focus, S::SlotSimulatorOn);
        for (int slot : {S::SlotChartUsed, S::SlotSimulatePosition}) {
            const Control& control = *screen->ControlAt(slot);
            // Both other slots are neither selectable nor editable, yet stay active, so they are
            // drawn at full strength.
            EXPECT_EQ(std::vector<int>({control.selectable, control.editable}), std::vector<int>({0, 0})) << slot;
            EXPECT_EQ(control.active, 1) << "slot " << slot << " is not drawn greyed";
        }
        EXPECT_EQ(static_cast<DropDownList&>(*screen->ControlAt(S::SlotChartUsed)).list.itemCount, 0);
        harness.TakeCalls();
        // Down, up, down and right each leave the focus on the first box, and each is expected to
        // sound one error tone, four in all.
        for (int key : {ScreenEventDownPress, ScreenEventUpPress, ScreenEventDownPress, ScreenEventRightPress}) {
            Press(*screen, key);
            EXPECT_EQ(screen->focus, S::SlotSimulatorOn) << "key " << key;
        }
        EXPECT_EQ(Count(harness.TakeCalls(), CommandErrorTone), 4);
        // A settings refresh keeps it so.
        screen->HandleEvent(ScreenEventRefresh);
        Press(*screen, ScreenEventDownPress);
        EXPECT_EQ(screen->focus, S::SlotSimulatorOn);
        harness.TakeCalls();
    }));
}

TEST(SonarSimulator, TextsFitInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        for (int language = 0; language < LanguageCount; ++language) {
            SimulatorRef screen = OpenScreen<frmSonarSimulator>(harness, SimulatorKey, language);
            // `UnfittedCaptions` lists the form's captions over all `SlotCount` slots that do not
            // fit their control; an empty list means all fit in this language.
            EXPECT_EQ(UnfittedCaptions(*screen, S::Form, S::SlotCount), std::vector<std::string>{});
            ExpectTextsFit(*screen);
        }
        harness.TakeCalls();
    }));
}

}  // namespace
