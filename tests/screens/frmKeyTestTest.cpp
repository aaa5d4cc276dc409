// The key test over the test page: each key lights its own button while held and only that one,
// two held keys light both (the screen asks for the second key as it opens), the chord and EXIT's
// press light nothing, and EXIT's release runs the page's step before the screen completes.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screens/frmKeyTest.h"
#include "tests/screens/FactoryTestEndScreensFixture.h"

namespace {

using KeyTestRef = CountedRef<frmKeyTest, DestroyScreen>;

// The GroupManager command numbers these tests look for among the harness's recorded calls; a
// count is only meaningful while each matches the number the screen actually sends.
constexpr int CommandPop = 4;
constexpr int CommandRedraw = 10;
constexpr int CommandKeyRepeat = 14;
constexpr int CommandViewByte = 15;

// Walks the slots in ascending index order, so every expected vector below lists lit slots sorted
// by slot index.
std::vector<int> LitSlots(const frmKeyTest& screen)
{
    std::vector<int> lit;
    for (int slot = 0; slot < KeyTestSlotCount; ++slot)
        if (screen.Lit(slot)) lit.push_back(slot);
    return lit;
}

// ControlAt must return a control for the slot; the caption is compared as plain text.
std::string Caption(const frmKeyTest& screen, int slot) { return Plain(screen.ControlAt(slot)->text); }

// Shared by every test in the file and never reset on its own; the EXIT test clears it before each
// open, and its last pass, with no step, leaves it at zero.
int exitSteps = 0;
// Given to Open as the page's step; it only counts the call and returns true.
bool CountExitStep(Screen&)
{
    ++exitSteps;
    return true;
}

TEST(KeyTest, OpensWithoutFocusAsksForASecondHeldKeyAndCaptionsTheWaypointButtonAlarm)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        TestPageWorld world(harness);
        // Drains what building the world sent, so the calls checked next come from opening the
        // screen alone.
        harness.TakeCalls();
        KeyTestRef screen = world.Open<frmKeyTest>();
        ASSERT_TRUE(screen);
        const std::vector<GroupManagerCall> calls = harness.TakeCalls();
        // The request for a second held key names the screen's own key with a trailing 1; exactly
        // one such call is expected.
        const GroupManagerCall multiKey{CommandViewByte, {KeyTestKey.type, KeyTestKey.middle, KeyTestKey.id, 1}};
        EXPECT_EQ(std::count(calls.begin(), calls.end(), multiKey), 1) << testing::PrintToString(calls);
        EXPECT_EQ(CountCommand(calls, CommandKeyRepeat), 0) << "the arrows do not repeat";
        EXPECT_EQ(screen->FocusedControl(), nullptr);
        EXPECT_EQ(Plain(screen->title), "Key Test");
        EXPECT_EQ(Caption(*screen, KeyTestWaypointSlot), "ALRM");
        EXPECT_EQ(Caption(*screen, KeyTestUpSlot), "Up");
        EXPECT_EQ(Caption(*screen, KeyTestPowerSlot), "PWR");
        // Nothing is lit before any key has been pressed.
        EXPECT_TRUE(LitSlots(*screen).empty());
    }));
}

TEST(KeyTest, EachKeyLightsItsOwnButtonWhileHeld)
{
    struct Case {
        const char* key;
        int pressEvent;
        int slot;
    };
    // Each key's name for the trace, its press event and the one slot it should light.
    const Case cases[] = {
        {"UP", ScreenEventUpPress, KeyTestUpSlot},
        {"LEFT", ScreenEventLeftPress, KeyTestLeftSlot},
        {"RIGHT", ScreenEventRightPress, KeyTestRightSlot},
        {"DOWN", ScreenEventDownPress, KeyTestDownSlot},
        {"ZOUT", ScreenEventZoomOutPress, KeyTestZoomOutSlot},
        {"ZIN", ScreenEventZoomInPress, KeyTestZoomInSlot},
        {"PAGES", ScreenEventPagesPress, KeyTestPagesSlot},
        {"WAYPOINT", ScreenEventWaypointPress, KeyTestWaypointSlot},
        {"MENU", ScreenEventMenuPress, KeyTestMenuSlot},
        {"ENTER", ScreenEventEnterPress, KeyTestEnterSlot},
        {"POWER", ScreenEventPowerPress, KeyTestPowerSlot},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        TestPageWorld world(harness);
        KeyTestRef screen = world.Open<frmKeyTest>();
        ASSERT_TRUE(screen);
        // Drains the opening's calls so each press and release can be checked for exactly one
        // redraw.
        harness.TakeCalls();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            screen->HandleEvent(c.pressEvent);
            EXPECT_EQ(LitSlots(*screen), std::vector<int>{c.slot});
            EXPECT_EQ(CountCommand(harness.TakeCalls(), CommandRedraw), 1) << "the press";
            // Relies on each key's release event being its press event plus one.
            screen->HandleEvent(c.pressEvent + 1);
            EXPECT_TRUE(LitSlots(*screen).empty());
            EXPECT_EQ(CountCommand(harness.TakeCalls(), CommandRedraw), 1) << "the release";
            // The arrows are plain keys here, so no control ever takes focus.
            EXPECT_EQ(screen->FocusedControl(), nullptr) << "the arrows move nothing";
        }
        // Holding and releasing WAYPOINT leaves its caption as it was.
        EXPECT_EQ(Caption(*screen, KeyTestWaypointSlot), "ALRM");
    }));
}

TEST(KeyTest, TwoHeldKeysLightBothAndReleasingOneKeepsTheOther)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        TestPageWorld world(harness);
        KeyTestRef screen = world.Open<frmKeyTest>();
        ASSERT_TRUE(screen);
        screen->HandleEvent(ScreenEventUpPress);
        screen->HandleEvent(ScreenEventWaypointPress);
        // Both stay lit at once, listed in slot order.
        EXPECT_EQ(LitSlots(*screen), (std::vector<int>{KeyTestUpSlot, KeyTestWaypointSlot}));
        screen->HandleEvent(ScreenEventUpRelease);
        EXPECT_EQ(LitSlots(*screen), std::vector<int>{KeyTestWaypointSlot});
        screen->HandleEvent(ScreenEventWaypointRelease);
        EXPECT_TRUE(LitSlots(*screen).empty());
    }));
}

TEST(KeyTest, TheChordTheSpareKeyAndExitsPressLightNothing)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        TestPageWorld world(harness);
        // Opened with the counting step, so a step run by EXIT's press would show in exitSteps.
        KeyTestRef screen = world.Open<frmKeyTest>(CountExitStep);
        ASSERT_TRUE(screen);
        // LEFT is held throughout, so each later press can be seen neither adding a lit slot nor
        // clearing LEFT's.
        screen->HandleEvent(ScreenEventLeftPress);
        // Drains LEFT's redraw, so the check after the loop sees only what the three presses sent.
        harness.TakeCalls();
        for (int press : {ScreenEventZoomBothPress, ScreenEventSparePress, ScreenEventExitPress}) {
            SCOPED_TRACE(press);
            screen->HandleEvent(press);
            EXPECT_EQ(LitSlots(*screen), std::vector<int>{KeyTestLeftSlot}) << "a held key stays lit";
            // EXIT gets no release here, since that would run the step and complete the screen.
            if (press != ScreenEventExitPress) screen->HandleEvent(press + 1);
            EXPECT_EQ(LitSlots(*screen), std::vector<int>{KeyTestLeftSlot});
        }
        // Not even a redraw goes out for these presses.
        EXPECT_TRUE(harness.TakeCalls().empty());
        EXPECT_EQ(exitSteps, 0);
        EXPECT_FALSE(screen->completed);
    }));
}

// The page's step runs before the screen's own overlay is popped; without a step EXIT only
// completes the screen.
TEST(KeyTest, ExitsReleaseRunsThePageStepThenCompletes)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        TestPageWorld world(harness);
        // The cast gives the null entry the step's type so the braced list has one element type;
        // the second pass opens the screen without a step.
        for (TestScreenExit step : {CountExitStep, static_cast<TestScreenExit>(nullptr)}) {
            SCOPED_TRACE(step ? "with a step" : "alone");
            KeyTestRef screen = world.Open<frmKeyTest>(step);
            ASSERT_TRUE(screen);
            // Cleared on each pass so the first pass's count cannot leak into the second.
            exitSteps = 0;
            harness.TakeCalls();
            Press(*screen, ScreenEventExitPress);
            EXPECT_EQ(exitSteps, step ? 1 : 0);
            EXPECT_TRUE(screen->completed);
            EXPECT_TRUE(LitSlots(*screen).empty());
            // One pop is expected whether or not a step ran.
            EXPECT_EQ(CountCommand(harness.TakeCalls(), CommandPop), 1);
        }
    }));
}

}  // namespace
