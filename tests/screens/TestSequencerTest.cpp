// The factory test page on the harness: opening it pushes the key test over it at once, each EXIT
// pushes the next test screen before the old one is popped (an EXIT more before the pop opens
// nothing), and six EXITs come back to the key test; a first screen refused as the page opens is
// tried again by the page's EXIT; the sonar test state is stored again before every screen
// whatever the one before changed, while the sound settings and the units are stored only as the
// page opens.
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "screens/TestModePage.h"
#include "screens/TestSequencer.h"
#include "screens/frmBacklightAudioTest.h"
#include "screens/frmCardTest.h"
#include "screens/frmDisplayTest.h"
#include "screens/frmKeyTest.h"
#include "screens/frmSerialPortTest.h"
#include "screens/frmSonarTest.h"
#include "services/AudioClient.h"
#include "services/EventGeneratorRecords.h"
#include "services/UnitsSettings.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "tests/screens/SonarRangeWorld.h"

namespace {

constexpr int CommandPush = 3;
constexpr int CommandPop = 4;

const ViewKey Cycle[TestScreenCount] = {KeyTestKey,   DisplayTestKey,    BacklightAudioTestKey,
                                        SonarTestKey, SerialPortTestKey, CardTestKey};

// A push as {command, type, middle, id, focusable}, a pop as {command, type, middle, id}.
std::vector<std::vector<int>> OverlayCalls(const std::vector<GroupManagerCall>& calls)
{
    std::vector<std::vector<int>> overlays;
    for (const GroupManagerCall& call : calls) {
        if (call.command == CommandPush)
            overlays.push_back({CommandPush, call.payload[0], call.payload[1], call.payload[2], call.payload[6]});
        if (call.command == CommandPop)
            overlays.push_back({CommandPop, call.payload[0], call.payload[1], call.payload[2]});
    }
    return overlays;
}

std::vector<int> Pushed(const ViewKey& key) { return {CommandPush, key.type, key.middle, key.id, 1}; }
std::vector<int> Popped(const ViewKey& key) { return {CommandPop, key.type, key.middle, key.id}; }

// A test page whose children register with a recording factory. The GroupManager's part is played
// by hand: the test opens what was pushed and keeps the top screen until it is popped.
struct TestPageOnHarness {
    explicit TestPageOnHarness(ScreenHarness& harness)
    {
        ScreenCreateParams params = harness.Params(TestModePageKey);
        params.factory = &factory;
        page = new TestModePage(params);
    }

    // The last screen pushed, once opened.
    void OpenTop()
    {
        top = factory.shown;
        if (top) top->HandleEvent(ScreenEventOpen);
    }

    // EXIT pressed and released on the top screen, twice: the second as one that was queued
    // before the GroupManager popped the screen. The screen is let go as its pop releases it.
    void Exit()
    {
        ScreenRef leaving = top;
        top = nullptr;
        for (int exits = 0; exits < 2; ++exits) {
            leaving->HandleEvent(ScreenEventExitPress);
            leaving->HandleEvent(ScreenEventExitRelease);
        }
    }

    RecordingViewFactory factory;
    CountedRef<TestModePage, DestroyScreen> page;
    ScreenRef top;
};

TEST(TestSequencer, OpeningThePageShowsTheKeyTestAndEachExitPushesTheNextBeforeTheOldOneGoes)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        TestPageOnHarness world(harness);
        world.page->HandleEvent(ScreenEventOpen);
        EXPECT_EQ(OverlayCalls(harness.TakeCalls()), (std::vector<std::vector<int>>{Pushed(KeyTestKey)}));
        world.OpenTop();
        ASSERT_NE(dynamic_cast<frmKeyTest*>(world.top.Get()), nullptr);
        EXPECT_EQ(world.top->parent.Get(), world.page.Get());

        for (int step = 1; step <= TestScreenCount; ++step) {
            SCOPED_TRACE(step);
            const ViewKey leaving = Cycle[step - 1];
            const ViewKey next = Cycle[step % TestScreenCount];
            harness.TakeCalls();
            world.Exit();
            EXPECT_EQ(OverlayCalls(harness.TakeCalls()),
                      (std::vector<std::vector<int>>{Pushed(next), Popped(leaving)}));
            world.OpenTop();
            ASSERT_TRUE(world.top);
            EXPECT_TRUE(world.top->viewKey == next);
            EXPECT_EQ(world.top->parent.Get(), world.page.Get()) << "a child of the page";
        }
        EXPECT_NE(dynamic_cast<frmKeyTest*>(world.top.Get()), nullptr) << "the key test again after six";
    }));
}

// A next screen the heap or the factory refuses keeps every test screen where it is, with one
// error tone an EXIT, the sonar test still in its test mode; the next EXIT opens that same screen.
TEST(TestSequencer, ARefusedNextScreenKeepsTheCurrentOneWithTheErrorTone)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        TestPageOnHarness world(harness);
        world.page->HandleEvent(ScreenEventOpen);
        world.OpenTop();
        for (int step = 1; step <= TestScreenCount; ++step) {
            SCOPED_TRACE(step);
            const ViewKey current = Cycle[step - 1];
            ScreenRef staying = world.top;
            ASSERT_TRUE(staying);
            harness.TakeCalls();
            world.factory.refuse = true;
            world.Exit();
            world.factory.refuse = false;
            const std::vector<GroupManagerCall> refused = harness.TakeCalls();
            EXPECT_EQ(OverlayCalls(refused), std::vector<std::vector<int>>{}) << "nothing pushed or popped";
            EXPECT_EQ(CountCommand(refused, GroupManagerErrorToneCommand), 2) << "one tone for each EXIT";
            EXPECT_FALSE(staying->completed);
            EXPECT_EQ(world.page->counter, step % TestScreenCount) << "the cycle waits";
            if (current == SonarTestKey) {
                EXPECT_TRUE(SonarEngine::State().fixedGainTestMode);
            }

            world.top = staying;
            world.Exit();
            EXPECT_EQ(OverlayCalls(harness.TakeCalls()),
                      (std::vector<std::vector<int>>{Pushed(Cycle[step % TestScreenCount]), Popped(current)}));
            world.OpenTop();
        }
    }));
}

// The first step refused as the page opens leaves the page alone on the display: the refusal and
// each EXIT that is refused again give the error tone, and each EXIT tries the step again until
// the key test opens; after that the page's EXIT takes no step of its own.
TEST(TestSequencer, ARefusedFirstScreenGivesTheErrorToneAndTheNextExitTriesAgain)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        TestPageOnHarness world(harness);
        world.factory.refuse = true;
        world.page->HandleEvent(ScreenEventOpen);
        const std::vector<GroupManagerCall> opened = harness.TakeCalls();
        EXPECT_EQ(OverlayCalls(opened), std::vector<std::vector<int>>{});
        EXPECT_EQ(CountCommand(opened, GroupManagerErrorToneCommand), 1) << "the refusal is heard";
        EXPECT_EQ(world.page->counter, 0);

        world.page->HandleEvent(ScreenEventExitPress);
        world.page->HandleEvent(ScreenEventExitRelease);
        const std::vector<GroupManagerCall> retried = harness.TakeCalls();
        EXPECT_EQ(OverlayCalls(retried), std::vector<std::vector<int>>{});
        EXPECT_EQ(CountCommand(retried, GroupManagerErrorToneCommand), 1) << "one tone for the EXIT";
        EXPECT_EQ(world.page->counter, 0) << "the cycle waits";

        world.factory.refuse = false;
        world.page->HandleEvent(ScreenEventExitPress);
        world.page->HandleEvent(ScreenEventExitRelease);
        const std::vector<GroupManagerCall> opening = harness.TakeCalls();
        EXPECT_EQ(OverlayCalls(opening), (std::vector<std::vector<int>>{Pushed(KeyTestKey)}));
        EXPECT_EQ(CountCommand(opening, GroupManagerErrorToneCommand), 0);
        EXPECT_EQ(world.page->counter, 1);

        // An EXIT that reaches the page before the key test is shown opens nothing more.
        world.page->HandleEvent(ScreenEventExitPress);
        world.page->HandleEvent(ScreenEventExitRelease);
        EXPECT_EQ(OverlayCalls(harness.TakeCalls()), std::vector<std::vector<int>>{});
        EXPECT_EQ(world.page->counter, 1);
        world.OpenTop();
        ASSERT_NE(dynamic_cast<frmKeyTest*>(world.top.Get()), nullptr);
    }));
}

// A setting the test state covers: moved away from its test value, and checked for it.
struct TestSetting {
    const char* name;
    std::function<void()> disturb;
    std::function<void()> expectTestValue;
};

const std::vector<TestSetting>& TestSettings()
{
    static const std::vector<TestSetting> settings = {
        {"range",
         [] {
             SonarRangeRecord range;
             range.chartRunning = true;
             range.chartSpeed = 3;
             range.rangeStart = 10.0f;
             range.rangeEnd = 200.0f;
             range.autoRange = true;
             range.pingSpeed = 0.5f;
             SonarSetRange(range);
         },
         [] {
             const SonarRangeRecord range = StoredRange();
             EXPECT_FALSE(range.chartRunning);
             EXPECT_EQ(range.chartSpeed, 8);
             EXPECT_EQ(range.rangeStart, 0.0f);
             EXPECT_EQ(range.rangeEnd, 60.0f);
             EXPECT_FALSE(range.autoRange);
             EXPECT_EQ(range.pingSpeed, 0.0f);
         }},
        {"debug",
         [] {
             SonarDebugSettings debug;
             for (bool& flag : debug.flags) flag = true;
             SonarSetDebugSettings(debug);
         },
         [] {
             SonarDebugSettings debug;
             SonarGetDebugSettings(debug);
             for (int i = 0; i < SonarDebugFlagCount; ++i) EXPECT_FALSE(debug.flags[i]) << "flag " << i;
         }},
        {"features", [] { SonarSetFeatureFlags(SonarFeatureFlags{true, true, true, true}); },
         [] {
             SonarFeatureFlags flags;
             SonarGetFeatureFlags(flags);
             EXPECT_FALSE(flags.automaticChartFeatures);
             EXPECT_FALSE(flags.secondFrequency);
             EXPECT_FALSE(flags.fishId);
             EXPECT_FALSE(flags.fishDepths);
         }},
        {"calibration", [] { EventGeneratorSetCalibration(SensorCalibration{2.5f, -7}); },
         [] {
             SensorCalibration calibration;
             EventGeneratorGetCalibration(calibration);
             EXPECT_EQ(calibration.keelOffset, 0.0f);
             EXPECT_EQ(calibration.speedCalibration, 0);
         }},
        {"colour scheme", [] { SonarSetColourScheme(2); },
         [] {
             int32_t scheme = -1;
             SonarGetColourScheme(scheme);
             EXPECT_EQ(scheme, 0);
         }},
    };
    return settings;
}

void DisturbTestSettings()
{
    for (const TestSetting& setting : TestSettings()) setting.disturb();
}

void ExpectTestSettings()
{
    for (const TestSetting& setting : TestSettings()) {
        SCOPED_TRACE(setting.name);
        setting.expectTestValue();
    }
}

TEST(TestSequencer, TheSonarTestStateIsStoredAgainBeforeEveryScreen)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        TestPageOnHarness world(harness);
        DisturbTestSettings();
        world.page->HandleEvent(ScreenEventOpen);
        {
            SCOPED_TRACE("the key test as the page opens");
            ExpectTestSettings();
        }
        world.OpenTop();
        for (int step = 1; step <= TestScreenCount; ++step) {
            SCOPED_TRACE(step);
            DisturbTestSettings();
            world.Exit();
            ExpectTestSettings();
            world.OpenTop();
            ASSERT_TRUE(world.top);
        }
    }));
}

struct SoundsAndUnits {
    AudioSettings audio;
    UnitsRecord units;
};

SoundsAndUnits StoredSoundsAndUnits()
{
    SoundsAndUnits stored;
    AudioGetSettings(stored.audio);
    LoadUnitsRecord(MailboxAddress(0, 0), stored.units);
    return stored;
}

void StoreSoundsAndUnits(const SoundsAndUnits& values)
{
    AudioSetSettings(values.audio);
    SaveUnitsRecord(MailboxAddress(0, 0), values.units);
}

void ExpectSoundsAndUnits(const SoundsAndUnits& expected)
{
    const SoundsAndUnits stored = StoredSoundsAndUnits();
    EXPECT_EQ(stored.audio.keySounds, expected.audio.keySounds);
    EXPECT_EQ(stored.audio.alarmSounds, expected.audio.alarmSounds);
    EXPECT_EQ(stored.audio.volume, expected.audio.volume);
    EXPECT_EQ(stored.audio.alarmStyle, expected.audio.alarmStyle);
    EXPECT_EQ(std::vector<int32_t>(std::begin(stored.units.values), std::end(stored.units.values)),
              std::vector<int32_t>(std::begin(expected.units.values), std::end(expected.units.values)));
}

TEST(TestSequencer, TheSoundSettingsAndTheUnitsAreStoredOnlyAsThePageOpens)
{
    const SoundsAndUnits before{AudioSettings{0, 0, 300, 2}, UnitsRecord{{2, 1, 1, 1, 2, 0}}};
    const SoundsAndUnits opened{AudioSettings{1, 1, 1024, 0}, UnitsRecord{{0, 0, 0, 0, 0, 1}}};
    const SoundsAndUnits changed{AudioSettings{0, 1, 512, 1}, UnitsRecord{{1, 0, 0, 1, 1, 1}}};
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        TestPageOnHarness world(harness);
        StoreSoundsAndUnits(before);
        world.page->HandleEvent(ScreenEventOpen);
        ExpectSoundsAndUnits(opened);
        world.OpenTop();
        // Checked before the next screen opens: the backlight-audio test stores sounds of its own.
        for (int step = 1; step <= TestScreenCount; ++step) {
            SCOPED_TRACE(step);
            StoreSoundsAndUnits(changed);
            world.Exit();
            ExpectSoundsAndUnits(changed);
            world.OpenTop();
            ASSERT_TRUE(world.top);
        }
    }));
}

}  // namespace
