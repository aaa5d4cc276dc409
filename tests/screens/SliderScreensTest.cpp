// The four slider screens (sensitivity, shadeband, chart speed, ping speed) driven through
// Screen::HandleEvent on the harness task: their place and their slider, the values they show and
// store at each step, the sensitivity's engine limits and level events, the frequency question
// and its answers, and their texts measured in every language.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "graphics/TextLayout.h"
#include "kernel/KernelResult.h"
#include "kernel/Mutex.h"
#include "runtime/RecordStream.h"
#include "screens/frmSonarChartSpeed.h"
#include "screens/frmSonarPingSpeed.h"
#include "screens/frmSonarSensitivity.h"
#include "screens/frmSonarShadeband.h"
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "services/EventGeneratorServer.h"
#include "services/SensorMonitor.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarApplication.h"
#include "sonar/SonarChartView.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "tests/screens/SliderScreensFixture.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/ChoiceDialog.h"
#include "ui/MenuTexts.h"
#include "windowing/GroupManagerMessages.h"

namespace {

using Commands = std::vector<GroupManagerCall>;

// Counted in the calls the harness records: the ping-speed screen queues a reload with each step
// it stores, and the sensitivity screen queues an overlay refresh when a level event changes what
// it shows.
constexpr int CommandReloadSettings = 13;
constexpr int CommandRefreshOverlay = 22;

// Every screen here is held by a counted reference released through DestroyScreen; the alias only
// shortens that type.
template <class T>
using Ref = CountedRef<T, DestroyScreen>;

// A screen of class T, as the pane factory builds it for an overlay (the whole display), opened.
template <class T>
Ref<T> Open(ScreenHarness& harness, int32_t id)
{
    // Built with the setting type and middle key for id, with no area given to Params. The open
    // event is sent at once, so the returned screen has already read its record and, in the dual
    // group, already pushed its question.
    Ref<T> screen = new T(harness.Params(ViewKey{ViewTypeSetting, ViewKeyMiddle, id}));
    screen->HandleEvent(ScreenEventOpen);
    return screen;
}

// A screen of class T whose announced record is in reach of the test.
template <class T>
struct Announcing : T {
    using T::T;
    using T::NotifiedKey;
};

// How many recorded calls carry command. Used to check that a key press queues exactly one pop or
// reload, or none of a kind.
int Count(const Commands& commands, int command)
{
    int n = 0;
    for (const GroupManagerCall& call : commands) n += call.command == command ? 1 : 0;
    return n;
}

// The call a screen's own close is expected to record: command 4 with the setting view key of id.
// Contains compares it whole against each recorded call.
GroupManagerCall Pop(int32_t id) { return GroupManagerCall{4, {ViewTypeSetting, ViewKeyMiddle, id}}; }

// True when any recorded call compares equal to call under ==.
bool Contains(const Commands& commands, const GroupManagerCall& call)
{
    for (const GroupManagerCall& c : commands)
        if (c == call) return true;
    return false;
}

// Each cell's character is narrowed to a char, so labels and captions can be compared with plain
// literals such as "40%" or "50 kHz".
std::string Text(const TextString& text)
{
    std::string s;
    for (int i = 0; i < text.Length(); ++i) s += static_cast<char>(CellCharacter(*text.CellAt(i)));
    return s;
}

// A screen without a label reads as "-", which no expected value equals, so the check fails
// instead of dereferencing null.
std::string LabelOf(const SliderScreen& screen) { return screen.Label() ? Text(screen.Label()->text) : "-"; }

// A record counts as stored only when the read reports DataStorageDone. After StoreGroup's reset,
// this tells a record the screen wrote from one it never touched.
bool Stored(int key)
{
    RecordStream stream;
    return DataStorageReadRecord(key, 0, stream) == DataStorageDone;
}

// Writes a channel record for key with the given shadeband and noise rejection 3. The 3 is a
// marker for checking later that a step keeps the record's other values.
void StoreShadeband(int key, int16_t level)
{
    SonarChannelSettings settings;
    settings.shadeband = level;
    settings.noiseRejection = 3;
    RecordStream stream;
    WriteChannelSettings(stream, settings);
    DataStorageWriteRecord(key, 0, stream);
}

// Reads back through the sonar API, using channel 2's getter for its key and channel 1's getter
// for any other key.
int16_t StoredShadeband(int key)
{
    SonarChannelSettings settings;
    if (key == SonarChannel2SettingsKey)
        SonarGetChannel2Settings(settings);
    else
        SonarGetChannelSettings(settings);
    return settings.shadeband;
}

// The range record as the sonar API returns it at this moment, read fresh on each call.
SonarRangeRecord StoredRange()
{
    SonarRangeRecord range;
    SonarGetRange(range);
    return range;
}

// The monitor's level as a sensitivity notice leaves it, and the engine's own.
void SetLevels(int monitorLevel, int16_t engineLevel, int16_t floor)
{
    // Monitor and engine are each set under their own mutex. The inner block drops the monitor's
    // guard before the engine's is taken, so the two are never held together.
    SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
    {
        MutexGuard guard(monitor.mutex);
        monitor.sensitivity = monitorLevel;
    }
    SonarEngineState& engine = SonarEngine::State();
    MutexGuard guard(engine.mutex);
    // Automatic sensitivity on channel 0, with floor as its automatic floor. The sensitivity test
    // expects the engine never to go below it: floor 30 keeps the engine at 30 while the slider
    // goes on down to 28.
    engine.channelSettings[0].autoSensitivity = true;
    engine.tuning[0].automaticFloor = floor;
    engine.sensitivity.sensitivity = engineLevel;
}

// The engine's current sensitivity, read under the engine's mutex.
int16_t EngineLevel()
{
    SonarEngineState& engine = SonarEngine::State();
    MutexGuard guard(engine.mutex);
    return engine.sensitivity.sensitivity;
}

// The choice dialog the screen pushed, held and opened as the GroupManager would; the commands
// queued with it are dropped.
struct PushedDialog {
    // The handle the dialog came in, and the ChoiceDialog taken from it. dialog stays null when no
    // such push was queued or the pushed view is of another class.
    SharedHandle handle;
    ChoiceDialog* dialog = nullptr;
};

PushedDialog TakeDialog(ScreenHarness& harness)
{
    PushedDialog pushed;
    MessageRef message;
    // Drains the whole group-manager queue, so no message is left over for the next step. When
    // several dialogs were pushed, the last one is kept.
    while (harness.groupManager.Get(message) == KernelSuccess) {
        if (message->type == ServerGroupManager && message->command == GroupManagerPushViewCommand) {
            const auto& push = static_cast<const GroupManagerPushViewMessage&>(*message);
            // Only pushes under ChoiceDialogKey are taken; other pushes are dropped with the rest
            // of the queue.
            if (push.key == ChoiceDialogKey) {
                pushed.handle = push.view.view;
                pushed.dialog = dynamic_cast<ChoiceDialog*>(pushed.handle.Object());
            }
        }
    }
    // The GroupManager opens a view it is handed.
    if (pushed.dialog != nullptr) {
        pushed.dialog->HandleEvent(ScreenEventOpen);
        // The calls the dialog makes while opening are dropped, so later counts see only what the
        // answer queues.
        harness.TakeCalls();
    }
    return pushed;
}

std::string FocusedCaption(const ChoiceDialog& dialog)
{
    // Gives "-" when nothing is focused, so a missing default button fails the caption check.
    const Control* focused = dialog.FocusedControl();
    return focused != nullptr ? Text(focused->text) : "-";
}

// --- Place and slider of every screen --------------------------------------------------------

TEST(SliderScreens, StandAtTheLeftEdgeInEditModeWithTheirOwnSlider)
{
    // One screen class at one area: the slider's height and range, and the top-left corner the
    // screen should take.
    struct Case {
        const char* name;
        ScreenBuilder build;
        int32_t id;
        const TextGroup* title;
        int sliderHeight;
        int minimum, maximum, step;
        Point area, areaSize;
        Point expected;
    };
    // The full display, given as the area for the overlay cases.
    const Point display(320, 320);
    // The frequency screens keep the area's x and centre on its height; the speed screens centre
    // on the display and move to x 0.
    const Case cases[] = {
        {"sensitivity", BuildScreen<frmSonarSensitivity>, 1003, &MenuTexts[MenuTextSensitivity], 93, 0, 100, 1,
         Point(0, 0), display, Point(0, 93)},
        {"sensitivity in an area", BuildScreen<frmSonarSensitivity>, 1003, &MenuTexts[MenuTextSensitivity], 93, 0,
         100, 1, Point(10, 20), Point(200, 300), Point(10, 103)},
        {"shadeband in an area", BuildScreen<frmSonarShadeband>, 1004, &MenuTexts[MenuTextShadeband], 93, 0, 50, 1,
         Point(160, 0), Point(160, 160), Point(160, 13)},
        {"chart speed", BuildScreen<frmSonarChartSpeed>, 1006, &MenuTexts[MenuTextChartSpeed], 93, 0, 8, 1,
         Point(0, 0), display, Point(0, 93)},
        {"chart speed in an area", BuildScreen<frmSonarChartSpeed>, 1006, &MenuTexts[MenuTextChartSpeed], 93, 0, 8,
         1, Point(160, 0), Point(160, 160), Point(0, 93)},
        {"ping speed", BuildScreen<frmSonarPingSpeed>, 1018, &MenuTexts[MenuTextPingSpeed], 97, 0, 100, 25,
         Point(0, 0), display, Point(0, 93)},
    };
    // A screen 133 high centred on an area of height H starting at y0 lands at y0 + (H - 133) / 2,
    // rounded down. So a 320 display gives 93, the area at (10, 20) of 200×300 gives 20 + 83 =
    // 103, and the area at (160, 0) of 160×160 gives 13.
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        // Mode 3 group 0 keeps the frequency screens from asking their question, so each one opens
        // straight into editing.
        StoreGroup(3, 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Built through the case's builder, with the case's area passed to Params instead of
            // the default.
            Ref<Screen> built = c.build(harness.Params(ViewKey{ViewTypeSetting, ViewKeyMiddle, c.id}, c.area, c.areaSize));
            auto* screen = dynamic_cast<SliderScreen*>(built.Get());
            ASSERT_NE(screen, nullptr);
            screen->HandleEvent(ScreenEventOpen);
            EXPECT_EQ(screen->position, c.expected);
            EXPECT_EQ(screen->size, Point(63, 133));
            // bottomRight is the last pixel inside the screen: position plus size minus one on
            // each axis, so 62 and 132.
            EXPECT_EQ(screen->bottomRight, Point(c.expected.x + 62, c.expected.y + 132));
            EXPECT_TRUE(screen->titleVertical);
            EXPECT_TRUE(screen->title.Equals(c.title->String(LanguageEnglish)));
            EXPECT_TRUE(screen->singleControl);
            EXPECT_TRUE(screen->editMode);
            const VerticalSlider* slider = screen->Slider();
            ASSERT_NE(slider, nullptr);
            EXPECT_TRUE(slider->editing);
            // Slider and label are placed relative to the screen's corner: the slider 24 right and
            // 8 down, the label 24 right and 112 down. Only the slider's height differs between
            // cases, 97 for ping speed.
            EXPECT_EQ((std::vector<int>{slider->x, slider->y, slider->width, slider->height}),
                      (std::vector<int>{c.expected.x + 24, c.expected.y + 8, 27, c.sliderHeight}));
            EXPECT_EQ((std::vector<int>{slider->minimum, slider->maximum, slider->step}),
                      (std::vector<int>{c.minimum, c.maximum, c.step}));
            const TextLabel* label = screen->Label();
            ASSERT_NE(label, nullptr);
            EXPECT_EQ((std::vector<int>{label->x, label->y, label->width, label->height}),
                      (std::vector<int>{c.expected.x + 24, c.expected.y + 112, 31, 17}));
            EXPECT_EQ(label->alignment, TextLabelCentre);
            EXPECT_EQ(label->fontId, SliderScreenLabelFont);
            // The title slot holds no control; the title is the screen's own vertical title,
            // checked above.
            EXPECT_EQ(screen->ControlAt(SliderScreenTitleSlot), nullptr);
            // Drops the calls each screen queued so they do not mix into the next case.
            harness.TakeCalls();
        }
    }));
}

// ENTER and EXIT both end the edit and close the screen: a pop, the value stored as it stood.
TEST(SliderScreens, EnterAndExitCloseOnceKeepingTheValue)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // Both closing keys go through the same sequence, each on a fresh store with its own
        // screen.
        for (int closing : {ScreenEventEnterPress, ScreenEventExitPress}) {
            SCOPED_TRACE(closing);
            StoreGroup(3, 0);
            StoreShadeband(SonarChannelSettingsKey, 20);
            Ref<frmSonarShadeband> screen = Open<frmSonarShadeband>(harness, 1004);
            // One step up first, from 20 to 21, so that keeping the value can be told apart from
            // restoring it. The step's calls are dropped.
            Press(*screen, ScreenEventUpPress);
            harness.TakeCalls();
            Press(*screen, closing);
            const Commands calls = harness.TakeCalls();
            // The closing calls hold exactly one pop, the screen's own, and no command 12.
            EXPECT_EQ(Count(calls, 4), 1);
            EXPECT_TRUE(Contains(calls, Pop(1004)));
            EXPECT_EQ(Count(calls, 12), 0);
            EXPECT_FALSE(screen->editMode);
            // The value still stands at 21 after EXIT: closing does not restore the value the
            // screen opened with.
            EXPECT_EQ(StoredShadeband(SonarChannelSettingsKey), 21);
        }
    }));
}

// --- Shadeband ---------------------------------------------------------------------------------

TEST(Shadeband, ShowsTheLevelInPerCentOfFiftyAndStoresEveryStep)
{
    struct Case {
        int16_t stored;
        const char* shown;
    };
    // The shown value is the level over 50 in per cent, rounded down: 20 gives 40 %, and 33 gives
    // 66 %.
    const Case cases[] = {{0, "0%"}, {20, "40%"}, {50, "100%"}, {33, "66%"}};
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.stored);
            StoreGroup(3, 0);
            StoreShadeband(SonarChannelSettingsKey, c.stored);
            Ref<frmSonarShadeband> screen = Open<frmSonarShadeband>(harness, 1004);
            EXPECT_EQ(screen->Slider()->GetValue(), c.stored);
            EXPECT_EQ(LabelOf(*screen), c.shown);
            // Group 0 with the selector clear edits the first frequency.
            EXPECT_FALSE(screen->secondFrequency);
        }

        // Each step is in key 6 at once, the record's other values kept; key 71 is not touched.
        StoreGroup(3, 0);
        StoreShadeband(SonarChannelSettingsKey, 20);
        Ref<frmSonarShadeband> screen = Open<frmSonarShadeband>(harness, 1004);
        struct Step {
            int key;
            int16_t level;
            const char* shown;
        };
        // Each step moves the level by the slider's step of 1, which is 2 % of 50.
        const Step steps[] = {{ScreenEventUpPress, 21, "42%"},
                              {ScreenEventUpPress, 22, "44%"},
                              {ScreenEventDownPress, 21, "42%"}};
        for (const Step& step : steps) {
            Press(*screen, step.key);
            // Checked straight after each press, so the value must be written as the step is
            // taken, not only on close.
            EXPECT_EQ(StoredShadeband(SonarChannelSettingsKey), step.level);
            EXPECT_EQ(LabelOf(*screen), step.shown);
        }
        SonarChannelSettings first;
        SonarGetChannelSettings(first);
        // Noise rejection, written as 3 before opening, survives every write of the shadeband.
        EXPECT_EQ(first.noiseRejection, 3);
        // Channel 2's record was cleared by the reset and never written, since only channel 1 is
        // being edited.
        EXPECT_FALSE(Stored(SonarChannel2SettingsKey));
        // Steps inside 0 to 50 give no tone.
        EXPECT_EQ(harness.TakeTones(), 0);
    }));
}

TEST(Shadeband, TheSelectorChoosesTheSecondFrequencyOutsideTheDualGroup)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // Group 1 with the selector set: no question is asked outside the dual group, yet channel
        // 2 is the one edited.
        StoreGroup(3, 1, true);
        StoreShadeband(SonarChannelSettingsKey, 10);
        StoreShadeband(SonarChannel2SettingsKey, 30);
        Ref<frmSonarShadeband> screen = Open<frmSonarShadeband>(harness, 1004);
        EXPECT_TRUE(screen->secondFrequency);
        EXPECT_FALSE(screen->questionPending);
        // Channel 2's 30 of 50 is shown as 60 %, not channel 1's 10.
        EXPECT_EQ(LabelOf(*screen), "60%");
        Press(*screen, ScreenEventUpPress);
        EXPECT_EQ(StoredShadeband(SonarChannel2SettingsKey), 31);
        // Channel 1's record keeps its 10.
        EXPECT_EQ(StoredShadeband(SonarChannelSettingsKey), 10);
    }));
}

// --- Sensitivity -------------------------------------------------------------------------------

TEST(Sensitivity, StepsMoveTheEngineAndAStepPastItsFloorGivesOneTone)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        StoreGroup(3, 0);
        // Monitor and engine at 31 with the floor at 30, so one step down reaches the floor
        // exactly.
        SetLevels(31, 31, 30);
        Ref<frmSonarSensitivity> screen = Open<frmSonarSensitivity>(harness, 1003);
        EXPECT_EQ(screen->Slider()->GetValue(), 31);
        EXPECT_EQ(LabelOf(*screen), "31%");
        // The screen must be subscribed for the level events delivered further down.
        EXPECT_TRUE(screen->subscribed);
        harness.TakeCalls();

        // Down to the floor: taken, and key 77 stored by the engine.
        Press(*screen, ScreenEventDownPress);
        // The engine takes the step and stores key 77 on its own side; a step the engine can take
        // gives no tone.
        EXPECT_EQ(EngineLevel(), 30);
        EXPECT_TRUE(Stored(SonarSensitivityStateKey));
        EXPECT_EQ(harness.TakeTones(), 0);

        // Held past it: the engine stays at the floor, each step the slider takes past it gives
        // one tone, and the slider stays where the keys took it.
        for (int step = 0; step < 2; ++step) {
            // Only presses are sent while the key is held. Each one moves the slider one below the
            // floor, to 29 and then 28, and gives one tone, while the engine keeps 30.
            screen->HandleEvent(ScreenEventDownPress);
            EXPECT_EQ(EngineLevel(), 30);
            EXPECT_EQ(harness.TakeTones(), 1);
        }
        // The release gives no tone; the slider is left at 28, two below the engine's level.
        screen->HandleEvent(ScreenEventDownRelease);
        EXPECT_EQ(harness.TakeTones(), 0);
        EXPECT_EQ(screen->Slider()->GetValue(), 28);

        // The level event puts slider, label and shown value back at the monitor's level, and
        // asks for the screen to be drawn again.
        SetLevels(30, 30, 30);
        // With the monitor back at 30, the event resyncs slider, label and shownValue to it and
        // queues one overlay refresh.
        screen->DeliverEvent(SensitivityLevelEvent);
        EXPECT_EQ(screen->Slider()->GetValue(), 30);
        EXPECT_EQ(screen->shownValue, 30);
        EXPECT_EQ(LabelOf(*screen), "30%");
        EXPECT_EQ(Count(harness.TakeCalls(), CommandRefreshOverlay), 1);

        // From there a step up is one step for the engine.
        Press(*screen, ScreenEventUpPress);
        // From 30, one step up reaches 31 at the engine, with no tone.
        EXPECT_EQ(EngineLevel(), 31);
        EXPECT_EQ(harness.TakeTones(), 0);

        // An event that changes nothing draws nothing; other events are not the screen's.
        SetLevels(31, 31, 30);
        // This event moves the display from 30 to 31, and its refresh is dropped. The second,
        // identical event changes nothing and so queues no refresh, and event number 2 is ignored.
        screen->DeliverEvent(SensitivityLevelEvent);
        EXPECT_EQ(LabelOf(*screen), "31%");
        harness.TakeCalls();
        screen->DeliverEvent(SensitivityLevelEvent);
        screen->DeliverEvent(2);
        EXPECT_EQ(Count(harness.TakeCalls(), CommandRefreshOverlay), 0);

        // At 100 the slider itself refuses.
        SetLevels(100, 100, 30);
        // At 100 the slider is at its maximum, so the step up is refused with one tone and the
        // engine stays at 100.
        screen->DeliverEvent(SensitivityLevelEvent);
        harness.TakeCalls();
        Press(*screen, ScreenEventUpPress);
        EXPECT_EQ(harness.TakeTones(), 1);
        EXPECT_EQ(EngineLevel(), 100);
    }));
}

// --- The frequency question --------------------------------------------------------------------

TEST(FrequencyQuestion, IsAskedOnlyInGroupTwoOfModeThree)
{
    struct Case {
        int mode;
        int group;
        bool asked;
    };
    // Only (3, 2) asks. With mode -1, StoreGroup skips setting any mode, so no current mode is
    // stored.
    const Case cases[] = {{3, 2, true}, {3, 1, false}, {3, 3, false}, {2, 2, false}, {-1, 0, false}};
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            for (int32_t id : {SonarSensitivityScreenId, SonarShadebandScreenId}) {
                SCOPED_TRACE(testing::Message() << "mode " << c.mode << " group " << c.group << " screen " << id);
                StoreGroup(c.mode, c.group);
                // Levels at 50, so the sensitivity screen opens on a known value in every case.
                SetLevels(50, 50, 0);
                // Both screens are held as Ref<Screen> and must also be FrequencySliderScreen,
                // whose questionPending and secondFrequency are checked.
                Ref<Screen> built = id == SonarSensitivityScreenId
                                        ? Ref<Screen>(Open<frmSonarSensitivity>(harness, id).Get())
                                        : Ref<Screen>(Open<frmSonarShadeband>(harness, id).Get());
                auto* screen = dynamic_cast<FrequencySliderScreen*>(built.Get());
                ASSERT_NE(screen, nullptr);
                PushedDialog pushed = TakeDialog(harness);
                // A dialog is pushed exactly when the screen waits on the question. In no case is
                // the second frequency picked before an answer.
                EXPECT_EQ(pushed.dialog != nullptr, c.asked);
                EXPECT_EQ(screen->questionPending, c.asked);
                EXPECT_FALSE(screen->secondFrequency);
                // While the question is pending the screen paints nothing.
                harness.ClearCanvas(Untouched);
                // The canvas is cleared to Untouched and captured. An unchanged capture after the
                // paint means the screen drew nothing, which must hold only while the question is
                // pending.
                const GreyImage before = harness.Capture();
                screen->HandleEvent(ScreenEventPaintActive);
                EXPECT_EQ(harness.Capture().levels == before.levels, c.asked);
            }
        }
    }));
}

// Key 6 and 71 hold 10 and 30, the sensitivity is at 50: what each answer leaves the screen
// editing, what a step up then stores, and what EXIT on the question leaves.
TEST(FrequencyQuestion, TheAnswerChoosesTheFrequencyAndExitClosesUnchanged)
{
    // Exit stands for EXIT pressed on the question; Fifty and TwoHundred stand for the two
    // buttons.
    enum Answer { Exit, Fifty, TwoHundred };
    struct Case {
        const char* name;
        bool selector;
        Answer answer;
        const char* focused;  // the default button
    };
    // The default button follows the selector: 200 kHz when it is clear, 50 kHz when it is set.
    const Case cases[] = {
        {"EXIT", false, Exit, "200 kHz"},
        {"50 kHz", false, Fifty, "200 kHz"},
        {"200 kHz", true, TwoHundred, "50 kHz"},
        {"50 kHz with the selector set", true, Fifty, "50 kHz"},
        {"EXIT with the selector set", true, Exit, "50 kHz"},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The shadeband screen; with EXIT coming, no record of either frequency, to see that
            // none is written.
            StoreGroup(3, 2, c.selector);
            // With EXIT no record is written beforehand, so any record found afterwards would be
            // the screen's.
            if (c.answer != Exit) {
                StoreShadeband(SonarChannel2SettingsKey, 30);
                StoreShadeband(SonarChannelSettingsKey, 10);
            }
            Ref<Announcing<frmSonarShadeband>> shadeband =
                Open<Announcing<frmSonarShadeband>>(harness, SonarShadebandScreenId);
            PushedDialog pushed = TakeDialog(harness);
            ASSERT_NE(pushed.dialog, nullptr);
            EXPECT_EQ(FocusedCaption(*pushed.dialog), c.focused);
            EXPECT_TRUE(pushed.dialog->title.Equals(ChartViewTexts[ChartTextQuestionTitle].String(LanguageEnglish)));
            EXPECT_EQ(Text(pushed.dialog->captions[0]), "50 kHz");
            EXPECT_EQ(Text(pushed.dialog->captions[1]), "200 kHz");
            EXPECT_EQ(pushed.dialog->imageId, ChoiceImageQuestion);

            // The answer through the dialog's own keys.
            if (c.answer == Exit) {
                Press(*pushed.dialog, ScreenEventExitPress);
            } else {
                // From the focused button, one LEFT or RIGHT press moves to the other button
                // before ENTER: on 50 kHz wanting 200, RIGHT; on 200 kHz wanting 50, LEFT.
                const bool onFifty = FocusedCaption(*pushed.dialog) == "50 kHz";
                if (onFifty != (c.answer == Fifty))
                    Press(*pushed.dialog, onFifty ? ScreenEventRightPress : ScreenEventLeftPress);
                Press(*pushed.dialog, ScreenEventEnterPress);
            }
            Commands calls = harness.TakeCalls();
            // The dialog always closes itself. The shadeband screen closes too only on EXIT, and
            // otherwise stops waiting.
            EXPECT_TRUE(Contains(calls, Pop(ChoiceDialogId)));
            EXPECT_EQ(Contains(calls, Pop(SonarShadebandScreenId)), c.answer == Exit);
            EXPECT_EQ(shadeband->questionPending, c.answer == Exit);
            if (c.answer == Exit) {
                // EXIT leaves the screen completed, with neither channel record written.
                EXPECT_TRUE(shadeband->completed);
                EXPECT_FALSE(Stored(SonarChannelSettingsKey));
                EXPECT_FALSE(Stored(SonarChannel2SettingsKey));
            } else {
                // 50 kHz is the second frequency, channel 2's record. With answer 50 kHz, 30 of 50
                // is shown as 60 % and a step stores 31 there, leaving channel 1 at 10. With
                // answer 200 kHz, 20 % is shown and 11 is stored in channel 1.
                const bool second = c.answer == Fifty;
                EXPECT_EQ(shadeband->secondFrequency, second);
                EXPECT_EQ(shadeband->NotifiedKey(), second ? SonarChannel2SettingsKey : SonarChannelSettingsKey);
                EXPECT_EQ(LabelOf(*shadeband), second ? "60%" : "20%");
                Press(*shadeband, ScreenEventUpPress);
                EXPECT_EQ(StoredShadeband(SonarChannel2SettingsKey), second ? 31 : 30);
                EXPECT_EQ(StoredShadeband(SonarChannelSettingsKey), second ? 10 : 11);
            }

            // The sensitivity screen: the engine's level moves only for 200 kHz.
            StoreGroup(3, 2, c.selector);
            // A fresh store and levels at 50 before the sensitivity screen asks the same question.
            SetLevels(50, 50, 0);
            Ref<frmSonarSensitivity> sensitivity = Open<frmSonarSensitivity>(harness, SonarSensitivityScreenId);
            PushedDialog asked = TakeDialog(harness);
            ASSERT_NE(asked.dialog, nullptr);
            // Opening alone writes nothing to key 77.
            EXPECT_FALSE(Stored(SonarSensitivityStateKey));
            // The answer is handed straight to the screen rather than through the dialog: 0 for
            // EXIT, otherwise the answer constant of the chosen frequency.
            const int answer = c.answer == Exit ? 0 : c.answer == Fifty ? FrequencyAnswerSecond : FrequencyAnswerFirst;
            sensitivity->NotifyDialogResult(answer);
            calls = harness.TakeCalls();
            EXPECT_EQ(Contains(calls, Pop(SonarSensitivityScreenId)), c.answer == Exit);
            if (c.answer == Exit) {
                EXPECT_FALSE(Stored(SonarSensitivityStateKey));
                EXPECT_EQ(EngineLevel(), 50);
            } else {
                EXPECT_EQ(LabelOf(*sensitivity), "50%");
                Press(*sensitivity, ScreenEventUpPress);
                EXPECT_EQ(sensitivity->shownValue, 51);
                // The slider and shownValue move to 51 either way. Only a 200 kHz answer steps the
                // engine and stores key 77; 50 kHz leaves the engine at 50.
                EXPECT_EQ(EngineLevel(), c.answer == Fifty ? 50 : 51);
                EXPECT_EQ(Stored(SonarSensitivityStateKey), c.answer == TwoHundred);
                EXPECT_EQ(harness.TakeTones(), 0);
            }
        }
    }));
}

// A question that cannot be shown is not waited for: the selector's frequency is edited at once.
TEST(FrequencyQuestion, AQuestionThatCannotBeShownIsNotWaitedFor)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        StoreGroup(3, 2, true);
        StoreShadeband(SonarChannel2SettingsKey, 25);
        // The factory refuses to build the dialog only while this screen opens.
        harness.factory.refuse = true;
        Ref<frmSonarShadeband> screen = Open<frmSonarShadeband>(harness, SonarShadebandScreenId);
        harness.factory.refuse = false;
        EXPECT_EQ(TakeDialog(harness).dialog, nullptr);
        // With no dialog there is nothing to wait for: the selector, set here, decides, and
        // channel 2 is edited at once, with 25 of 50 shown as 50 %.
        EXPECT_FALSE(screen->questionPending);
        EXPECT_TRUE(screen->secondFrequency);
        EXPECT_EQ(LabelOf(*screen), "50%");
        EXPECT_EQ(screen->Slider()->GetValue(), 25);
        // EXIT without a step leaves the stored 25.
        Press(*screen, ScreenEventExitPress);
        EXPECT_EQ(StoredShadeband(SonarChannel2SettingsKey), 25);
    }));
}

// --- Chart speed and ping speed ----------------------------------------------------------------

TEST(ChartSpeed, ShowsPerCentOfEightAndStoresEveryStepInTheRecordAsItIsNow)
{
    struct Case {
        int16_t stored;
        const char* shown;
    };
    // The speed over 8 in per cent, rounded down: 1 gives 12.5 and so 12 %, 3 gives 37 %, and 7
    // gives 87 %.
    const Case cases[] = {{0, "0%"}, {1, "12%"}, {3, "37%"}, {7, "87%"}, {8, "100%"}};
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.stored);
            StoreRange(c.stored, 0.0f);
            Ref<frmSonarChartSpeed> screen = Open<frmSonarChartSpeed>(harness, SonarChartSpeedScreenId);
            EXPECT_EQ(screen->Slider()->GetValue(), c.stored);
            EXPECT_EQ(LabelOf(*screen), c.shown);
        }

        // Another writer changes the range while the screen is open: a step keeps that change.
        StoreRange(3, 0.0f);
        Ref<frmSonarChartSpeed> screen = Open<frmSonarChartSpeed>(harness, SonarChartSpeedScreenId);
        // Another writer changes rangeEnd and autoRange after the screen has opened. The step must
        // write its speed into the record as it is now, not into the copy read at opening.
        SonarRangeRecord range = StoredRange();
        range.rangeEnd = 57.76f;
        range.autoRange = false;
        SonarSetRange(range);
        Press(*screen, ScreenEventUpPress);
        const SonarRangeRecord stored = StoredRange();
        // The speed goes from 3 up to 4, shown as 4 of 8, which is 50 %.
        EXPECT_EQ(stored.chartSpeed, 4);
        EXPECT_FLOAT_EQ(stored.rangeEnd, 57.76f);
        EXPECT_FALSE(stored.autoRange);
        EXPECT_EQ(LabelOf(*screen), "50%");
        Press(*screen, ScreenEventDownPress);
        EXPECT_EQ(StoredRange().chartSpeed, 3);
        harness.TakeCalls();
        // EXIT pops the screen and keeps the last stored speed, 3.
        Press(*screen, ScreenEventExitPress);
        EXPECT_TRUE(Contains(harness.TakeCalls(), Pop(SonarChartSpeedScreenId)));
        EXPECT_EQ(StoredRange().chartSpeed, 3);
    }));
}

TEST(PingSpeed, StepsOfAQuarterFromMinusOneToOne)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // Where a stored speed puts the slider.
        struct Shown {
            float stored;
            int slider;
            const char* shown;
        };
        // A stored speed s from -1 to 1 maps to slider (s + 1) × 50: -1 gives 0, 0 gives 50, 0.3
        // gives 65, and 1 gives 100.
        const Shown shown[] = {{-1.0f, 0, "0%"}, {0.0f, 50, "50%"}, {0.3f, 65, "65%"}, {1.0f, 100, "100%"}};
        for (const Shown& c : shown) {
            SCOPED_TRACE(c.stored);
            StoreRange(8, c.stored);
            Ref<frmSonarPingSpeed> screen = Open<frmSonarPingSpeed>(harness, SonarPingSpeedScreenId);
            EXPECT_EQ(screen->Slider()->GetValue(), c.slider);
            EXPECT_EQ(LabelOf(*screen), c.shown);
            // Opening leaves the stored speed exactly as given, not rounded to the slider.
            EXPECT_FLOAT_EQ(StoredRange().pingSpeed, c.stored);
        }

        // Up through the whole range: each step stored in key 7 with the settings reloaded.
        StoreRange(5, -1.0f);
        // Starting at -1 with chart speed 5. Each slider step of 25 adds 25 / 50 = 0.5 to the
        // speed: -0.5, 0, 0.5, 1.
        Ref<frmSonarPingSpeed> screen = Open<frmSonarPingSpeed>(harness, SonarPingSpeedScreenId);
        harness.TakeCalls();
        struct Step {
            float speed;
            const char* shown;
        };
        const Step steps[] = {{-0.5f, "25%"}, {0.0f, "50%"}, {0.5f, "75%"}, {1.0f, "100%"}};
        for (const Step& step : steps) {
            SCOPED_TRACE(step.shown);
            Press(*screen, ScreenEventUpPress);
            EXPECT_FLOAT_EQ(StoredRange().pingSpeed, step.speed);
            // The chart speed in the same record stays at 5 through every step.
            EXPECT_EQ(StoredRange().chartSpeed, 5);
            EXPECT_EQ(LabelOf(*screen), step.shown);
            const Commands calls = harness.TakeCalls();
            // Exactly one reload command with each step, and no command 12.
            EXPECT_EQ(Count(calls, CommandReloadSettings), 1);
            EXPECT_EQ(Count(calls, 12), 0);
        }
        // At 1.0 the slider is at its maximum of 100: the step up is refused with one tone and the
        // speed stays 1.0. A step down then stores 0.5.
        Press(*screen, ScreenEventUpPress);
        EXPECT_EQ(harness.TakeTones(), 1);
        EXPECT_FLOAT_EQ(StoredRange().pingSpeed, 1.0f);
        Press(*screen, ScreenEventDownPress);
        EXPECT_FLOAT_EQ(StoredRange().pingSpeed, 0.5f);
    }));
}

// --- Texts in every language -------------------------------------------------------------------

int Width(int font, const TextString& text) { return MeasureText(*FontByNumber(font), text).x; }

// Measures every text the slider screens and their question show, in every language, against the
// room it is drawn in.
TEST(SliderScreenTexts, FitTheirTitleBarsLabelsAndQuestionsInEveryLanguage)
{
    // The vertical title runs up from 5 above the screen's bottom to 3 below its top.
    constexpr int TitleRoom = SliderScreenHeight - 1 - 5 - 3 + 1;
    // The font number that both the vertical titles and the dialog's title are measured in.
    constexpr int TitleFont = 9;
    // The choice dialog: buttons max(41, widest caption) + 10 wide with the caption fitted 5
    // narrower, the message wrapped at 258 beside the icon's 58 pixels.
    constexpr int DialogFont = 11;
    // Each slider screen's title must fit the vertical room in every language.
    const MenuText titles[] = {MenuTextSensitivity, MenuTextShadeband, MenuTextChartSpeed, MenuTextPingSpeed};
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        // Mode 3 group 2, so each opening of either frequency screen pushes the question measured
        // below.
        StoreGroup(3, 2);
        for (int language = 0; language < LanguageCount; ++language) {
            SCOPED_TRACE(language);
            for (MenuText title : titles)
                EXPECT_LE(Width(TitleFont, MenuTexts[title].String(language)), TitleRoom)
                    << MenuTexts[title].Text(LanguageEnglish);

            for (int32_t id : {SonarSensitivityScreenId, SonarShadebandScreenId}) {
                ScreenCreateParams params = harness.Params(ViewKey{ViewTypeSetting, ViewKeyMiddle, id});
                params.language = language;
                Ref<Screen> screen = id == SonarSensitivityScreenId ? Ref<Screen>(new frmSonarSensitivity(params))
                                                                    : Ref<Screen>(new frmSonarShadeband(params));
                screen->HandleEvent(ScreenEventOpen);
                PushedDialog pushed = TakeDialog(harness);
                ASSERT_NE(pushed.dialog, nullptr);
                const ChoiceDialog& dialog = *pushed.dialog;
                // The dialog is at most the display's 320 wide, and its title fits with 7 pixels
                // to spare.
                EXPECT_LE(dialog.size.x, 320) << id;
                EXPECT_LE(Width(TitleFont, dialog.title), dialog.size.x - 7) << id;
                for (int i = 0; i < dialog.ButtonCount(); ++i) {
                    const Control* button = dialog.ControlAt(i);
                    ASSERT_NE(button, nullptr);
                    EXPECT_EQ(button->fontId, DialogFont) << id;
                    // A button whose text differs from its caption was changed by the fitting, for
                    // example wrapped.
                    EXPECT_TRUE(button->text.Equals(dialog.captions[i])) << id << " button " << i << " is wrapped";
                }
                // EXIT's release goes to the dialog, and the calls are dropped before the next
                // screen opens.
                pushed.dialog->HandleEvent(ScreenEventExitRelease);
                harness.TakeCalls();
            }
        }
        // The widest value in the label's font.
        EXPECT_LE(Width(SliderScreenLabelFont, TextString::FromCString("100%")), 31 - 1);
    }));
}

}  // namespace
