// The backlight and audio test over the test page: the stored volume with the sounds switched on
// at opening, LEFT and RIGHT stepping it and storing every step, one error tone a press at the
// ends, and EXIT putting the stored backlight and display settings back on the display before
// the page's step.
#include <vector>

#include <gtest/gtest.h>

#include "graphics/DisplaySettings.h"
#include "screens/frmBacklightAudioTest.h"
#include "services/AudioClient.h"
#include "tests/screens/FactoryTestEndScreensFixture.h"
#include "ui/Slider.h"

namespace {

using AudioTestRef = CountedRef<frmBacklightAudioTest, DestroyScreen>;

// Command number counted once on EXIT, the pop of the test screen.
constexpr int CommandPop = 4;

AudioSettings StoredAudio()
{
    AudioSettings settings;
    AudioGetSettings(settings);
    return settings;
}

// Sounds off and style 2 differ from what opening sets, so the opening test can see keySounds and
// alarmSounds become 1 and alarmStyle 0.
void StoreAudio(uint16_t volume)
{
    AudioSettings settings;
    settings.keySounds = 0;
    settings.alarmSounds = 0;
    settings.volume = volume;
    settings.alarmStyle = 2;
    AudioSetSettings(settings);
}

int SliderValue(const frmBacklightAudioTest& screen)
{
    // Gives -1 when the slot holds no Slider, so the value checks fail rather than dereference
    // null.
    const auto* slider = dynamic_cast<const Slider*>(screen.ControlAt(BacklightAudioTestVolumeSlot));
    return slider != nullptr ? slider->GetValue() : -1;
}

// Filled through the display sinks installed by the EXIT test and cleared per pass, so they hold
// only what EXIT sends.
std::vector<int16_t> contrasts;
std::vector<uint8_t> backlights;
void RecordContrast(int16_t contrast) { contrasts.push_back(contrast); }
void RecordBacklight(uint8_t on) { backlights.push_back(on); }

int exitSteps = 0;
int contrastsAtExitStep = 0;
// Records how many contrasts had reached the display by the time the page's step ran, and lets the
// step go on.
bool RecordExitStep(Screen&)
{
    ++exitSteps;
    contrastsAtExitStep = static_cast<int>(contrasts.size());
    return true;
}

TEST(BacklightAudioTest, OpensOnTheStoredVolumeWithTheSoundsOn)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        TestPageWorld world(harness);
        StoreAudio(510);
        AudioTestRef screen = world.Open<frmBacklightAudioTest>();
        ASSERT_TRUE(screen);
        EXPECT_EQ(Plain(screen->title), "Backlight/Audio Test");
        EXPECT_EQ(Plain(screen->ControlAt(BacklightAudioTestVolumeSlot)->text), "Audio Volume");
        EXPECT_EQ(screen->FocusedControl(), screen->ControlAt(BacklightAudioTestVolumeSlot));
        EXPECT_EQ(screen->volume, 510);
        EXPECT_EQ(SliderValue(*screen), 510);
        const AudioSettings stored = StoredAudio();
        EXPECT_EQ(stored.keySounds, 1);
        EXPECT_EQ(stored.alarmSounds, 1);
        EXPECT_EQ(stored.volume, 510);
        EXPECT_EQ(stored.alarmStyle, 0);
    }));
}

TEST(BacklightAudioTest, LeftAndRightStepTheVolumeStoreItAndAreRefusedAtTheEnds)
{
    struct Case {
        const char* name;
        uint16_t start;
        int pressEvent;
        int expected;
        int tones;
    };
    // A step is 102, clamped to 0 to 1024. For example, 980 + 102 = 1082 gives 1024 and 50 - 102
    // gives 0; a press already at an end gives one tone.
    const Case cases[] = {
        {"up one step", 408, ScreenEventRightPress, 510, 0},
        {"down one step", 408, ScreenEventLeftPress, 306, 0},
        {"up to the top from above the last step", 980, ScreenEventRightPress, 1024, 0},
        {"up from just below the last step", 918, ScreenEventRightPress, 1020, 0},
        {"up at the top", 1024, ScreenEventRightPress, 1024, 1},
        {"down from the top", 1024, ScreenEventLeftPress, 922, 0},
        {"down to the bottom from within a step", 50, ScreenEventLeftPress, 0, 0},
        {"down at the bottom", 0, ScreenEventLeftPress, 0, 1},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        TestPageWorld world(harness);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            StoreAudio(c.start);
            AudioTestRef screen = world.Open<frmBacklightAudioTest>();
            ASSERT_TRUE(screen);
            harness.TakeCalls();
            Press(*screen, c.pressEvent);
            EXPECT_EQ(screen->volume, c.expected);
            EXPECT_EQ(SliderValue(*screen), c.expected);
            EXPECT_EQ(StoredAudio().volume, c.expected);
            EXPECT_EQ(harness.TakeTones(), c.tones);
        }
    }));
}

// Held past the end, the key is refused once a press; every step on the way is stored.
TEST(BacklightAudioTest, StepsFromBottomToTopStoringEachAndRefusingOnceAPress)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        TestPageWorld world(harness);
        StoreAudio(0);
        AudioTestRef screen = world.Open<frmBacklightAudioTest>();
        ASSERT_TRUE(screen);
        harness.TakeCalls();
        // From 0, ten steps of 102 reach 1020, and the eleventh is clamped to 1024.
        const int expected[] = {102, 204, 306, 408, 510, 612, 714, 816, 918, 1020, 1024};
        for (int volume : expected) {
            screen->HandleEvent(ScreenEventRightPress);
            EXPECT_EQ(StoredAudio().volume, volume);
            screen->HandleEvent(ScreenEventRightRelease);
        }
        EXPECT_EQ(harness.TakeTones(), 0);
        // Two presses with no release between them give only one tone.
        screen->HandleEvent(ScreenEventRightPress);
        screen->HandleEvent(ScreenEventRightPress);
        screen->HandleEvent(ScreenEventRightRelease);
        EXPECT_EQ(harness.TakeTones(), 1) << "one tone a press";
        // A fresh press at the top is refused again with its own tone, and the volume stays 1024.
        Press(*screen, ScreenEventRightPress);
        EXPECT_EQ(harness.TakeTones(), 1);
        EXPECT_EQ(StoredAudio().volume, 1024);
    }));
}

TEST(BacklightAudioTest, UpDownAndMenuOnlyRedraw)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        TestPageWorld world(harness);
        StoreAudio(612);
        AudioTestRef screen = world.Open<frmBacklightAudioTest>();
        ASSERT_TRUE(screen);
        harness.TakeCalls();
        // Each of these keys causes a single overlay refresh and nothing else.
        for (int press : {ScreenEventUpPress, ScreenEventDownPress, ScreenEventMenuPress}) {
            SCOPED_TRACE(press);
            Press(*screen, press);
            const std::vector<GroupManagerCall> calls = harness.TakeCalls();
            ASSERT_EQ(calls.size(), 1u) << testing::PrintToString(calls);
            EXPECT_EQ(calls[0].command, GroupManagerRefreshOverlayCommand);
            EXPECT_EQ(screen->volume, 612);
        }
        // These keys leave no call, the volume unchanged and the screen open.
        for (int press : {ScreenEventEnterPress, ScreenEventZoomOutPress, ScreenEventZoomBothPress})
            Press(*screen, press);
        EXPECT_TRUE(harness.TakeCalls().empty()) << "the other keys do nothing";
        EXPECT_EQ(StoredAudio().volume, 612);
        EXPECT_FALSE(screen->completed);
    }));
}

// What the operator changed on the display in the meantime goes: the stored contrast and the
// backlight as it stands reach the display before the page opens the next screen.
TEST(BacklightAudioTest, ExitReappliesTheStoredDisplaySettingsThenRunsThePageStep)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        TestPageWorld world(harness);
        DisplaySettings display;
        // A stored contrast of 7 and the backlight on are what EXIT must send back to the display.
        display.contrast = 7;
        GraphicsSaveDisplaySettings(display);
        GraphicsSetBacklight(1);
        DisplaySinks sinks;
        sinks.setContrast = RecordContrast;
        sinks.setBacklightOn = RecordBacklight;
        SetDisplaySinks(sinks);
        // Runs once with an exit step and once with none, to check the settings are applied either
        // way.
        for (TestScreenExit step : {RecordExitStep, static_cast<TestScreenExit>(nullptr)}) {
            SCOPED_TRACE(step ? "with a step" : "alone");
            AudioTestRef screen = world.Open<frmBacklightAudioTest>(step);
            ASSERT_TRUE(screen);
            // Cleared after opening, so only what EXIT sends is counted.
            contrasts.clear();
            backlights.clear();
            exitSteps = 0;
            harness.TakeCalls();
            screen->HandleEvent(ScreenEventExitPress);
            // The settings go out on the release, not on the press.
            EXPECT_TRUE(contrasts.empty()) << "not on the press";
            screen->HandleEvent(ScreenEventExitRelease);
            EXPECT_EQ(contrasts, std::vector<int16_t>{7});
            // Only the last backlight value sent matters, and it must be on; -1 marks that none
            // was sent.
            EXPECT_EQ(backlights.empty() ? -1 : backlights.back(), 1);
            EXPECT_EQ(exitSteps, step ? 1 : 0);
            if (step) {
                EXPECT_EQ(contrastsAtExitStep, 1) << "the settings come before the step";
            }
            EXPECT_TRUE(screen->completed);
            EXPECT_EQ(CountCommand(harness.TakeCalls(), CommandPop), 1);
        }
        // Installs empty sinks so no later test records into these vectors.
        SetDisplaySinks(DisplaySinks());
    }));
}

}  // namespace
