// The serial port and card test screens over the test page: the loop-back frame as the link's
// send hook sees it, "Passed" only after an echo and the backlight blinking from then on; the
// card test's version line and backlight; EXIT running the page's step before completing; and
// ZOUT ending the factory test once, leaving the store with the demo record alone.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/DataStorage.h"
#include "services/EventGeneratorRecords.h"
#include "services/FlashImage.h"
#include "services/SystemMonitor.h"
#include "tests/screens/FactoryTestEndScreensFixture.h"
#include "ui/FieldEditor.h"

namespace {

using SerialTestRef = CountedRef<frmSerialPortTest, DestroyScreen>;
using CardTestRef = CountedRef<frmCardTest, DestroyScreen>;

// Counted among the harness's taken GroupManager calls to tell whether, and when, a test screen's
// overlay was popped.
constexpr int CommandPop = 4;

// The exact frame each send must hand the link's hook, compared whole with what RecordSend kept.
const std::vector<uint8_t> LoopBackBytes = {0xAA, 0x55, 0x04, 0x00, 0x00, 0x00, 0xBA, 0xBE, 0x77};

// Bumped by the power-off hook the ZOUT test installs; it is never reset, so that test relies on
// it starting at 0.
int powerOffs = 0;
void CountPowerOff() { ++powerOffs; }

// Filled by RecordExitStep so the EXIT test can check which page the step got and how often it
// ran.
Screen* exitStepPage = nullptr;
int exitSteps = 0;
int popsBeforeExitStep = 0;
ScreenHarness* exitHarness = nullptr;
// Takes the harness's calls at the moment the step runs, so popsBeforeExitStep counts only pops
// sent before it, and the test's later count sees only those after; exitHarness must be set before
// any EXIT release.
bool RecordExitStep(Screen& page)
{
    exitStepPage = &page;
    ++exitSteps;
    popsBeforeExitStep = CountCommand(exitHarness->TakeCalls(), CommandPop);
    return true;
}

// The caption of a port field, and what the field shows in its box.
std::string PortCaption(const frmSerialPortTest& screen, int slot) { return Plain(screen.ControlAt(slot)->text); }
// A control that is not a FieldEditor yields "(no field)", which can never equal the "" or
// "Passed" the tests expect.
std::string PortText(const frmSerialPortTest& screen, int slot)
{
    const auto* field = dynamic_cast<const FieldEditor*>(screen.ControlAt(slot));
    return field != nullptr ? Plain(field->GetText()) : "(no field)";
}

TEST(SerialPortTest, SendsTheLoopBackFrameOnTheHostLinkAtLoadAndOnUpDownAndMenu)
{
    struct Case {
        const char* name;
        int pressEvent;
    };
    const Case cases[] = {
        {"UP", ScreenEventUpPress},
        {"DOWN", ScreenEventDownPress},
        {"MENU", ScreenEventMenuPress},
    };
    // Captures by reference so the lambda can read the local cases table.
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        TestPageWorld world(harness);
        SerialTestRef screen = world.Open<frmSerialPortTest>();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->FocusedControl(), nullptr);
        EXPECT_TRUE(screen->subscribed);
        EXPECT_EQ(Plain(screen->title), "Serial Port Test");
        // The frame is sent once while the screen loads, before any key reaches it.
        ASSERT_EQ(sentFrames.size(), 1u) << "at Load";
        EXPECT_EQ(sentFrames[0].slot, 1);
        EXPECT_EQ(sentFrames[0].bytes, LoopBackBytes);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            sentFrames.clear();
            screen->HandleEvent(c.pressEvent);
            // UP and DOWN send at the press and nothing more at the release (the size stays 1
            // below without a clear); MENU sends only at its release, 0 then 1.
            EXPECT_EQ(sentFrames.size(), c.pressEvent == ScreenEventMenuPress ? 0u : 1u) << "on the press";
            // Takes each release code to be its press code plus one.
            screen->HandleEvent(c.pressEvent + 1);
            ASSERT_EQ(sentFrames.size(), 1u);
            EXPECT_EQ(sentFrames[0].slot, 1);
            EXPECT_EQ(sentFrames[0].bytes, LoopBackBytes);
        }
        sentFrames.clear();
        // Each of these keys is pressed and released; none may send a frame or sound an error
        // tone.
        for (int press : {ScreenEventLeftPress, ScreenEventRightPress, ScreenEventEnterPress, ScreenEventZoomOutPress,
                          ScreenEventZoomBothPress})
            Press(*screen, press);
        EXPECT_TRUE(sentFrames.empty()) << "the other keys send nothing";
        EXPECT_EQ(harness.TakeTones(), 0);
    }));
}

// Each send clears the flag first: an echo of an earlier frame seen before a send does not count.
TEST(SerialPortTest, ShowsPassedOnlyAfterAnEchoAndThenBlinksTheBacklightOnEachSend)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        TestPageWorld world(harness);
        GraphicsSetBacklight(1);
        SerialTestRef screen = world.Open<frmSerialPortTest>();
        ASSERT_TRUE(screen);

        // Three sends and paints with no echo seen, so nothing passes yet.
        for (int round = 0; round < 3; ++round) {
            screen->HandleEvent(ScreenEventPaintActive);
            Press(*screen, ScreenEventUpPress);
        }
        // This echo comes before the DOWN send, which clears the flag, so the paint after it must
        // not pass.
        EchoLoopBack();
        Press(*screen, ScreenEventDownPress);
        screen->HandleEvent(ScreenEventPaintActive);
        EXPECT_FALSE(screen->passed) << "no echo since the last send";
        EXPECT_EQ(PortText(*screen, SerialPortTestPort0Slot), "");
        EXPECT_EQ(Backlight(), 1);

        // An echo after the latest send: the paint passes, fills only Port 0 and toggles the
        // backlight from 1 to 0.
        EchoLoopBack();
        screen->HandleEvent(ScreenEventPaintActive);
        EXPECT_TRUE(screen->passed);
        EXPECT_EQ(PortText(*screen, SerialPortTestPort0Slot), "Passed");
        EXPECT_EQ(PortText(*screen, SerialPortTestPort1Slot), "");
        EXPECT_EQ(PortText(*screen, SerialPortTestPort2Slot), "");
        EXPECT_EQ(PortCaption(*screen, SerialPortTestPort0Slot), "Port 0") << "shown in the Port 0 field";
        EXPECT_EQ(PortCaption(*screen, SerialPortTestPort1Slot), "Port 1");
        EXPECT_EQ(PortCaption(*screen, SerialPortTestPort2Slot), "Port 2");
        EXPECT_EQ(Backlight(), 0) << "the pass toggles it";

        // From the pass on, each UP send toggles the light, 0 to 1, 0, 1, and the paint after it
        // leaves it as it is; MENU then takes it back to 0.
        for (uint8_t expected : {1, 0, 1}) {
            Press(*screen, ScreenEventUpPress);
            EXPECT_EQ(Backlight(), expected);
            screen->HandleEvent(ScreenEventPaintActive);
            EXPECT_EQ(Backlight(), expected) << "a later paint passes no second time";
        }
        Press(*screen, ScreenEventMenuPress);
        EXPECT_EQ(Backlight(), 0);
    }));
}

TEST(CardTest, ShowsTheVersionLineAndTogglesTheBacklightOnOpeningRefreshUpDownAndMenu)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        TestPageWorld world(harness);
        GraphicsSetBacklight(1);
        CardTestRef screen = world.Open<frmCardTest>();
        ASSERT_TRUE(screen);
        EXPECT_EQ(Plain(screen->title), "MMC Card Test");
        EXPECT_EQ(Plain(screen->VersionLine()), "Version 1.1.0 Build: PC-Win32");
        EXPECT_EQ(screen->FocusedControl(), nullptr);
        // The light was set to 1 before opening, so the refresh run at open leaves it at 0 and the
        // explicit refresh below brings it back to 1.
        EXPECT_EQ(Backlight(), 0) << "opening runs the refresh";
        screen->HandleEvent(ScreenEventRefresh);
        EXPECT_EQ(Backlight(), 1);
        // Tracks the light with an XOR per press: UP gives 0, DOWN 1, MENU 0.
        uint8_t expected = 1;
        for (int press : {ScreenEventUpPress, ScreenEventDownPress, ScreenEventMenuPress}) {
            Press(*screen, press);
            expected ^= 1;
            EXPECT_EQ(Backlight(), expected) << press;
        }
        for (int press : {ScreenEventLeftPress, ScreenEventRightPress, ScreenEventEnterPress, ScreenEventZoomBothPress})
            Press(*screen, press);
        EXPECT_EQ(Backlight(), expected) << "the other keys leave it";
        EXPECT_EQ(harness.TakeTones(), 0);
    }));
}

// EXIT's release runs the page's step before the screen's own overlay is popped; without a step
// EXIT only completes the screen.
TEST(FactoryTestEndScreens, ExitRunsThePageStepThenCompletes)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        TestPageWorld world(harness);
        exitHarness = &harness;
        // Four rounds on the same page: each screen with RecordExitStep, then each with no step.
        for (TestScreenExit step : {RecordExitStep, static_cast<TestScreenExit>(nullptr)}) {
            for (int which = 0; which < 2; ++which) {
                SCOPED_TRACE(std::string(which == 0 ? "serial" : "card") + (step ? " with a step" : " alone"));
                ScreenRef screen = which == 0 ? ScreenRef(world.Open<frmSerialPortTest>(step).Get())
                                              : ScreenRef(world.Open<frmCardTest>(step).Get());
                ASSERT_TRUE(screen);
                exitSteps = 0;
                exitStepPage = nullptr;
                // Drops the calls from opening, so the single pop counted below comes from EXIT
                // alone.
                harness.TakeCalls();
                screen->HandleEvent(ScreenEventExitPress);
                EXPECT_EQ(exitSteps, 0) << "not on the press";
                screen->HandleEvent(ScreenEventExitRelease);
                EXPECT_EQ(exitSteps, step ? 1 : 0);
                if (step) {
                    EXPECT_EQ(exitStepPage, world.page.Get());
                    // No pop had been sent when the step ran; the one pop is counted after the
                    // release.
                    EXPECT_EQ(popsBeforeExitStep, 0);
                }
                EXPECT_TRUE(screen->completed);
                EXPECT_EQ(CountCommand(harness.TakeCalls(), CommandPop), 1);
            }
        }
    }));
}

// ZOUT's press code may come twice (at the press and again at the release): the wipe, the save
// and the power-off run once.
TEST(CardTest, ZoomOutEndsTheFactoryTestOnceLeavingOnlyTheDemoRecord)
{
    // A fresh flash image file for this run; std::remove just fails when no file is there yet.
    const std::string path = testing::TempDir() + "card-test-end.flash";
    std::remove(path.c_str());
    FlashImage::SetPath(path.c_str());
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        TestPageWorld world(harness);
        // Fills the store with a distance record, a run time and a named mode, so the end has
        // something to wipe.
        SystemMonitor::SetPowerOffHook(CountPowerOff);
        EventGeneratorSetDemoMode(false);
        StoreDistanceRecord(12.5);
        EventGeneratorStoreRunTime(RunTimeRecord{0.0, 3600});
        DataStorageSetModeName(6, TextString::FromCString("Test"), 0);
        int16_t modes = 0;
        DataStorageGetModeCount(modes);
        ASSERT_GT(modes, 0);

        CardTestRef screen = world.Open<frmCardTest>();
        ASSERT_TRUE(screen);
        // The first ZOUT press ends the factory test and calls the power-off hook once.
        screen->HandleEvent(ScreenEventZoomOutPress);
        EXPECT_EQ(powerOffs, 1);
        // A mode added after the end: a second wipe would bring the count from 1 back to 0.
        DataStorageSetModeName(5, TextString::FromCString("Later"), 0);
        screen->HandleEvent(ScreenEventZoomOutPress);
        screen->HandleEvent(ScreenEventZoomOutRelease);
        EXPECT_EQ(powerOffs, 1) << "the end runs once";
        DataStorageGetModeCount(modes);
        EXPECT_EQ(modes, 1) << "a second wipe would have deleted the later mode";
        // Drops that later mode so the count below sees only what the end left.
        DataStorageDeleteAllModes();

        int16_t records = 0;
        ASSERT_EQ(DataStorageGetRecordCount(records), DataStorageDone);
        ASSERT_EQ(records, 1);
        int key = -1;
        DataStorageGetRecordKeyAt(0, key);
        EXPECT_EQ(key, 85);
        // Demo mode was switched off before the end; it must be on again afterwards.
        bool demo = false;
        EventGeneratorGetDemoMode(demo);
        EXPECT_TRUE(demo);
        // Unhooks the counter so later tests' power-offs don't reach it.
        SystemMonitor::SetPowerOffHook(nullptr);
    }));
}

}  // namespace
