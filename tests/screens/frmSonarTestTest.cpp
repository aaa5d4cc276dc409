// The sonar test screen over the test page and alone: the stage keys and what each stage run
// stores and hands the engine, the digital check with its precedence and its dialog, the value
// refresh with its units and blinking, the temperature captures, the tuning plot's echo average,
// EXIT, the chart image the screen registers (refused, drawn, released), and no settings reload
// that feeds on itself.
#include <algorithm>
#include <cctype>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/screens/SonarTestFixture.h"
#include "ui/ChoiceDialog.h"
#include "ui/FieldEditor.h"
#include "ui/Slider.h"

namespace {

// Commands counted in the harness calls: EXIT is expected to end with one pop (4), and a settings
// reload is asked for with 13.
constexpr int CommandPop = 4;
constexpr int CommandReloadSettings = 13;

// Global, so the exit test zeroes it before each screen; `CountExitStep` raises it each time a
// page's exit step runs.
int exitSteps = 0;
// Handed to `world.Open` as the test page's step. It returns true so the sequence carries on, and
// counts each call.
bool CountExitStep(Screen&)
{
    ++exitSteps;
    return true;
}

SonarEngineState& Engine() { return SonarEngine::State(); }

// Row-major lookup, `y * width + x`, with no bounds check; on a 320-wide image (100, 250) is index
// 80100.
int At(const GreyImage& image, int x, int y) { return image.levels[static_cast<size_t>(y * image.width + x)]; }

// The screen painted as active on a black canvas.
GreyImage Painted(ScreenHarness& harness, frmSonarTest& screen)
{
    // Clearing to 0 first means pixels the screen leaves unpainted read the same in two captures,
    // so any difference between them comes from the screen.
    harness.ClearCanvas(0);
    screen.HandleEvent(ScreenEventPaintActive);
    return harness.Capture();
}

// The dialog the screen opened last, null when the last screen registered is no dialog.
ChoiceDialog* LastDialog(RecordingViewFactory& factory) { return dynamic_cast<ChoiceDialog*>(factory.shown.Get()); }

std::string FieldText(const frmSonarTest& screen, int slot)
{
    const auto* field = dynamic_cast<const FieldEditor*>(screen.ControlAt(slot));
    // A slot without a `FieldEditor` gives "(none)", which no expected text equals, so a wrong
    // slot fails instead of reading as empty.
    return field != nullptr ? Plain(field->GetText()) : "(none)";
}

// The slots whose controls take the focus.
std::vector<int> FocusableSlots(const frmSonarTest& screen)
{
    std::vector<int> slots;
    // Walks every slot up to `SonarTestSlotCount`, skipping empty ones, so the result lists the
    // focusable slots in slot order.
    for (int slot = 0; slot < SonarTestSlotCount; ++slot) {
        const Control* control = screen.ControlAt(slot);
        if (control != nullptr && control->selectable) slots.push_back(slot);
    }
    return slots;
}

TEST(SonarTest, EachStageHandsTheEngineItsParametersAndShowsItsTitle)
{
    struct Case {
        int16_t stage;
        const char* title;
        int16_t bLen, pingPeriod, gain, rcvInt, cCor, noiseWindow, sensitivity;
    };
    // Every stage but 7 hands the engine the same burst, ping period and gain, and differs only in
    // sensitivity. Stage 4's title reads -10% while the engine gets 0. Stage 7, with no PA, zeroes
    // burst length, ping period and gain.
    const Case cases[] = {
        {0, "Sonar Test Mode : 200KHz tuning", 200, 100, 67, 50, 0, 20, 100},
        {1, "200KHz Max Sens (98%)", 200, 100, 67, 50, 0, 20, 98},
        {2, "200KHz Max Diagnostic Sens (89%)", 200, 100, 67, 50, 0, 20, 89},
        {3, "200KHz MidRange Sens (44%)", 200, 100, 67, 50, 0, 20, 44},
        {4, "200KHz MinRange Sens (-10%)", 200, 100, 67, 50, 0, 20, 0},
        {5, "Sonar Test Mode : Digital", 200, 100, 67, 50, 0, 20, 100},
        {6, "Sonar Test Mode : Digital 2", 200, 100, 67, 50, 0, 20, 100},
        {7, "200KHz No PA - Max Sens (98%)", 0, 0, 0, 50, 0, 20, 98},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        TestPageWorld world(harness);
        SonarTestRef screen = world.Open<frmSonarTest>(CountExitStep);
        ASSERT_TRUE(screen);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.title);
            // Whatever the engine was given before, the stage gives it again.
            SonarSetTestParameters(false, false, 1, 1, 1, 1, 1, 1, 1);
            // Turning test mode off before each step means the `fixedGainTestMode` check below
            // proves the stage turned it on again.
            SonarSetTestMode(false);
            StepTo(*screen, c.stage);
            EXPECT_EQ(screen->stage, c.stage);
            EXPECT_EQ(Plain(screen->title), c.title);
            // The static title for language 0 matches the screen's title, so `StageTitle` alone
            // can be used to predict any stage's title.
            EXPECT_EQ(Plain(frmSonarTest::StageTitle(c.stage, 0)), c.title);
            const SonarEngineState& s = Engine();
            const ChannelTuning& tuning = s.tuning[0];
            EXPECT_TRUE(s.hardwarePingEnabled);
            EXPECT_TRUE(s.fixedGainTestMode);
            EXPECT_EQ(tuning.BLen, c.bLen);
            EXPECT_EQ(tuning.pingPeriod, c.pingPeriod);
            EXPECT_EQ(s.gain, c.gain);
            EXPECT_EQ(tuning.RcvInt, c.rcvInt);
            EXPECT_EQ(tuning.CCor, c.cCor);
            EXPECT_EQ(tuning.NoiseWindowLength, c.noiseWindow);
            EXPECT_EQ(s.sensitivity.sensitivity, c.sensitivity);
            // Stepping through the stages never moves the chart index off 0.
            EXPECT_EQ(screen->chartIndex, 0);
        }
        harness.TakeCalls();
    }));
}

TEST(SonarTest, AStageRunStoresTheTestRangeChannelsAndTransducers)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        TestPageWorld world(harness);
        // Each field starts away from what a stage run stores: chartSpeed 3 becomes 8, range 10 to
        // 200 becomes 0 to 60, autoRange and pingSpeed are cleared, and chartRunning is set. A
        // match below therefore proves a write.
        SonarRangeRecord before;
        before.chartRunning = false;
        before.chartSpeed = 3;
        before.rangeStart = 10.0f;
        before.rangeEnd = 200.0f;
        before.autoRange = true;
        before.pingSpeed = 0.5f;
        SonarSetRange(before);
        // Both channels start at shadeband 40 with auto sensitivity, noise rejection 3 and surface
        // clarity 2, all of which opening should overwrite with 25, false, 0 and 0.
        SonarSetChannelSettings(SonarChannelSettings{40, true, 3, 2});
        SonarSetChannel2Settings(SonarChannelSettings{40, true, 3, 2});
        // Transducer 0 here must become 2 in both the auto and the active record once the screen
        // opens.
        SonarSetAutoTransducerType(0);
        SonarTestRef screen = world.Open<frmSonarTest>(CountExitStep);
        ASSERT_TRUE(screen);

        const SonarRangeRecord range = StoredRange();
        EXPECT_TRUE(range.chartRunning);
        EXPECT_EQ(range.chartSpeed, 8);
        EXPECT_EQ(range.rangeStart, 0.0f);
        EXPECT_EQ(range.rangeEnd, 60.0f);
        EXPECT_FALSE(range.autoRange);
        EXPECT_EQ(range.pingSpeed, 0.0f);
        // The same four checks run over both channel records, through the two getters as function
        // pointers.
        for (auto get : {SonarGetChannelSettings, SonarGetChannel2Settings}) {
            SonarChannelSettings channel;
            get(channel);
            EXPECT_EQ(channel.shadeband, 25);
            EXPECT_FALSE(channel.autoSensitivity);
            EXPECT_EQ(channel.noiseRejection, 0);
            EXPECT_EQ(channel.surfaceClarity, 0);
        }
        int32_t transducer = -1;
        SonarGetAutoTransducerType(transducer);
        EXPECT_EQ(transducer, 2);
        SonarGetActiveTransducerType(transducer);
        EXPECT_EQ(transducer, 2);
        EXPECT_EQ(Engine().range.rangeEnd, 60.0f);
        harness.TakeCalls();
    }));
}

TEST(SonarTest, StageKeysWrapInTheSequenceAndStayOnTheTuningStageAlone)
{
    struct Case {
        const char* name;
        bool alone;
        int16_t from;
        int press;
        int16_t expected;
    };
    // Up counts down and down counts up, each wrapping between 0 and 7, and menu always returns to
    // 0. A screen opened alone answers every key with stage 0.
    const Case cases[] = {
        {"up from 0 wraps to 7", false, 0, ScreenEventUpPress, 7},
        {"up from 3", false, 3, ScreenEventUpPress, 2},
        {"down from 0", false, 0, ScreenEventDownPress, 1},
        {"down from 7 wraps to 0", false, 7, ScreenEventDownPress, 0},
        {"menu goes to 0", false, 4, ScreenEventMenuPress, 0},
        {"alone down stays at 0", true, 0, ScreenEventDownPress, 0},
        {"alone up stays at 0", true, 0, ScreenEventUpPress, 0},
        {"alone menu", true, 0, ScreenEventMenuPress, 0},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        TestPageWorld world(harness);
        SonarTestRef inSequence = world.Open<frmSonarTest>(CountExitStep);
        AloneSonarTest alone(harness);
        ASSERT_TRUE(inSequence && alone.screen);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            frmSonarTest& screen = c.alone ? *alone.screen : *inSequence;
            screen.stage = c.from;
            // Blanking the title means a matching title afterwards proves the stage ran again,
            // even when the key left the stage where it was.
            screen.title = TextString();
            harness.TakeCalls();
            Press(screen, c.press);
            EXPECT_EQ(screen.stage, c.expected);
            EXPECT_EQ(Plain(screen.title), Plain(frmSonarTest::StageTitle(c.expected, 0))) << "the stage ran";
            const std::vector<GroupManagerCall> calls = harness.TakeCalls();
            // Each key is expected to cause exactly one command 22 and no tone.
            EXPECT_EQ(CountCommand(calls, 22), 1) << "one redraw";
            EXPECT_EQ(harness.TakeTones(), 0);
        }
    }));
}

TEST(SonarTest, AloneTheTuningStageTakesTheLongNoiseWindowAndEditsTheDutySlider)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        AloneSonarTest alone(harness);
        ASSERT_TRUE(alone.screen);
        frmSonarTest& screen = *alone.screen;
        // Opened alone, the tuning stage sets a noise window of 72 where the sequence sets 20, and
        // opens with the duty slider focused, in edit mode, stepping by 1.
        EXPECT_EQ(Engine().tuning[0].NoiseWindowLength, 72);
        EXPECT_EQ(screen.focus, SonarTestDuty200Slot);
        EXPECT_EQ(screen.editMode, 1);
        auto* duty = dynamic_cast<Slider*>(screen.ControlAt(SonarTestDuty200Slot));
        ASSERT_NE(duty, nullptr);
        EXPECT_EQ(duty->editing, 1);
        EXPECT_EQ(duty->focused, 1);
        EXPECT_EQ(duty->step, 1);
        EXPECT_EQ(Plain(duty->text), "200kHz Duty");
        // The duty slider is the only focusable slot when the screen stands alone.
        EXPECT_EQ(FocusableSlots(screen), (std::vector<int>{SonarTestDuty200Slot}));
        // In edit mode the arrows move the slider, which tells the engine nothing.
        const int value = duty->GetValue();
        Press(screen, ScreenEventRightPress);
        EXPECT_EQ(duty->GetValue(), value + 1);
        EXPECT_EQ(Engine().tuning[0].NoiseWindowLength, 72);

        // Opening a sequenced screen afterwards puts the window back to 20 and leaves nothing
        // focused and no edit mode.
        TestPageWorld world(harness);
        SonarTestRef inSequence = world.Open<frmSonarTest>(CountExitStep);
        ASSERT_TRUE(inSequence);
        EXPECT_EQ(Engine().tuning[0].NoiseWindowLength, 20);
        EXPECT_EQ(inSequence->focus, -1);
        EXPECT_EQ(inSequence->editMode, 0);
        EXPECT_TRUE(FocusableSlots(*inSequence).empty());
        harness.TakeCalls();
    }));
}

struct CheckCase {
    const char* name;
    int16_t stage;
    SensorReadings readings;
    // Empty: the check passes.
    const char* message;
};

SensorReadings With(float depth, float knots, int32_t hundredths, float t1, float t2)
{
    // Fields not set here keep their `SensorReadings` defaults, including the validity flags and
    // blink.
    SensorReadings r;
    r.depth = depth;
    r.knots = knots;
    r.hundredthsOfVolts = hundredths;
    r.temperature1 = t1;
    r.temperature2 = t2;
    return r;
}

// Messages show each value in tenths, rounded: depth 51.25 gives 513 and 1285 hundredths of volts
// give 129. Failures are named in order voltage, speed, depth, then temperatures, so "voltage
// before depth" names voltage although depth 52 is out too. Speed 0 fails in stage 5 but passes in
// stage 6. In stage 6 the "depth" case's speed of 12 must pass, or speed would be named first.
const CheckCase CheckCases[] = {
    {"all good", 5, With(50.0f, 60.0f, 1350, 99.0f, 10.0f), ""},
    {"second stage, probes swapped, no speed", 6, With(50.0f, 0.0f, 1350, 10.0f, 99.0f), ""},
    {"depth window ends count", 5, With(49.0f, 59.5f, 1300, 95.5f, 13.5f), ""},
    {"voltage before depth", 5, With(52.0f, 60.0f, 1200, 99.0f, 10.0f),
     "Voltage out of spec\n520 Depth\n600 Speed\n120 Voltage\n990 Temp1\n100 Temp2"},
    {"voltage window end fails", 5, With(50.0f, 60.0f, 1285, 99.0f, 10.0f),
     "Voltage out of spec\n500 Depth\n600 Speed\n129 Voltage\n990 Temp1\n100 Temp2"},
    {"speed before depth", 5, With(48.0f, 0.0f, 1350, 99.0f, 10.0f),
     "Speed out of spec\n480 Depth\n0 Speed\n135 Voltage\n990 Temp1\n100 Temp2"},
    {"depth", 6, With(51.25f, 12.0f, 1350, 10.0f, 99.0f),
     "Depth out of spec\n513 Depth\n120 Speed\n135 Voltage\n100 Temp1\n990 Temp2"},
    {"both temperatures", 5, With(50.0f, 60.0f, 1350, 10.0f, 99.0f),
     "Temp 1 & 2 out of spec\n500 Depth\n600 Speed\n135 Voltage\n100 Temp1\n990 Temp2"},
    {"temperature 1", 5, With(50.0f, 60.0f, 1350, 103.0f, 10.0f),
     "Temp 1 out of spec\n500 Depth\n600 Speed\n135 Voltage\n1030 Temp1\n100 Temp2"},
    {"temperature 2 in the second stage", 6, With(50.0f, 60.0f, 1350, 10.0f, 94.95f),
     "Temp 2 out of spec\n500 Depth\n600 Speed\n135 Voltage\n100 Temp1\n950 Temp2"},
};

// Lets gtest print a failing parameter as its case name instead of the struct's bytes.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class SonarTestCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(SonarTestCheck, PassesWithTheBacklightOrNamesTheFirstFailure)
{
    const CheckCase& c = GetParam();
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        StorePlainUnits();
        TestPageWorld world(harness);
        SonarTestRef screen = world.Open<frmSonarTest>(CountExitStep);
        ASSERT_TRUE(screen);
        SetReadings(c.readings);
        Refresh(*screen);
        // The backlight level is taken after the opening's own stage run, so only the check
        // triggered by `StepTo` can change it.
        const uint8_t backlight = Backlight();
        harness.TakeCalls();
        StepTo(*screen, c.stage);

        ChoiceDialog* dialog = LastDialog(world.factory);
        if (std::string(c.message).empty()) {
            EXPECT_EQ(dialog, nullptr);
            EXPECT_NE(Backlight(), backlight) << "toggled";
        } else {
            EXPECT_EQ(Backlight(), backlight);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(Plain(dialog->message), c.message);
            EXPECT_EQ(Plain(dialog->title), "Error");
            EXPECT_EQ(dialog->imageId, ChoiceImageStop);
            EXPECT_EQ(dialog->cancelAllowed, 1);
            EXPECT_EQ(dialog->awaitedTimerMs, 0);
            for (const TextString& caption : dialog->captions) EXPECT_EQ(caption.Length(), 0);
            // Besides the dialog fields, exactly one command 3 is expected, pushing the dialog.
            EXPECT_EQ(CountCommand(harness.TakeCalls(), 3), 1) << "the dialog pushed";
        }
        // Whether the check passed or failed, the five value fields take the focus, in the order
        // depth, temperature 1, speed, temperature 2, voltage.
        EXPECT_EQ(FocusableSlots(*screen), (std::vector<int>{SonarTestDepthSlot, SonarTestTemperature1Slot,
                                                             SonarTestSpeedSlot, SonarTestTemperature2Slot,
                                                             SonarTestVoltageSlot}));
        // The next stage run takes the focus from them again.
        Press(*screen, ScreenEventDownPress);
        // From stage 5, down leads to stage 6, which keeps the fields focusable. From stage 6 it
        // leads to 7, which clears them.
        EXPECT_EQ(FocusableSlots(*screen).empty(), screen->stage != SonarTestSecondDigitalStage);
        harness.TakeCalls();
    }));
}

// Test names keep only letters and digits of the case name, so "voltage before depth" runs as
// "voltagebeforedepth"; the names in `CheckCases` differ in those characters, keeping each
// distinct.
INSTANTIATE_TEST_SUITE_P(Cases, SonarTestCheck, testing::ValuesIn(CheckCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p != '\0'; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

TEST(SonarTest, TheValuesAreShownInTheStoredUnits)
{
    struct Case {
        const char* name;
        int32_t speedUnit, temperatureUnit, depthUnit;
        const char *depth, *temperature1, *speed, *temperature2, *voltage;
        float shownDepth, shownSpeed, shownTemperature1;
    };
    // The same readings in each unit set. 50 ft shows as 50.0 ft, 8.3 fathoms (50 / 6) or 15.2 m
    // (50 x 0.3048). 10 knots shows as 11.5 mph, 10.0 knots or 18.5 km/h. 37 and -20 degrees
    // Celsius show as 98.6 and -4.0 in Fahrenheit. Voltage is always 1357 hundredths, or 13.57.
    const Case cases[] = {
        {"statute, Fahrenheit, feet", 0, 0, 0, "50.0", "98.6\xB0", "11.5", "-4.0\xB0", "13.57", 50.0f, 11.5078f, 98.6f},
        {"nautical, Celsius, fathoms", 1, 1, 1, "8.3", "37.0\xB0", "10.0", "-20.0\xB0", "13.57", 8.3333f, 10.0f, 37.0f},
        {"metric, Celsius, metres", 2, 1, 2, "15.2", "37.0\xB0", "18.5", "-20.0\xB0", "13.57", 15.24f, 18.52f, 37.0f},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        TestPageWorld world(harness);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            StoreUnits(c.speedUnit, c.temperatureUnit, c.depthUnit);
            SonarTestRef screen = world.Open<frmSonarTest>(CountExitStep);
            ASSERT_TRUE(screen);
            SetReadings(With(50.0f, 10.0f, 1357, 37.0f, -20.0f));
            Refresh(*screen);
            EXPECT_EQ(FieldText(*screen, SonarTestDepthSlot), c.depth);
            EXPECT_EQ(FieldText(*screen, SonarTestTemperature1Slot), c.temperature1);
            EXPECT_EQ(FieldText(*screen, SonarTestSpeedSlot), c.speed);
            EXPECT_EQ(FieldText(*screen, SonarTestTemperature2Slot), c.temperature2);
            EXPECT_EQ(FieldText(*screen, SonarTestVoltageSlot), c.voltage);
            // The screen's own members hold the converted values unrounded, not the field text, so
            // they are checked to 1e-3.
            EXPECT_NEAR(screen->depth, c.shownDepth, 1e-3);
            EXPECT_NEAR(screen->speed, c.shownSpeed, 1e-3);
            EXPECT_NEAR(screen->temperature1, c.shownTemperature1, 1e-3);
            EXPECT_NEAR(screen->voltage, 13.57f, 1e-5);
            harness.TakeCalls();
        }
    }));
}

TEST(SonarTest, InvalidReadingsBlinkWhileSpeedVoltageAndThePingAreAlwaysTaken)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        StorePlainUnits();
        TestPageWorld world(harness);
        SonarTestRef screen = world.Open<frmSonarTest>(CountExitStep);
        ASSERT_TRUE(screen);
        SetReadings(With(50.0f, 60.0f, 1350, 99.0f, 10.0f));
        Refresh(*screen);

        // Depth and temperatures are marked invalid at blink phase 0, so those fields are expected
        // blank. Speed and voltage have no validity flag here and always show.
        SensorReadings invalid = With(20.0f, 5.0f, 1210, 30.0f, 40.0f);
        invalid.depthValid = false;
        invalid.temperaturesValid = false;
        invalid.blink = 0;
        SetReadings(invalid);
        std::vector<uint8_t> ping(SonarTestSampleCount, 0);
        ping[0] = 9;
        ping[1279] = 200;
        SetPing(ping);
        // Each of the three events is expected to refresh the same way, taking the whole
        // 1280-sample ping.
        for (int event : {EventChartColumn, EventTemperatures, EventSpeedDistance}) {
            SCOPED_TRACE(event);
            screen->DeliverEvent(event);
            EXPECT_EQ(FieldText(*screen, SonarTestDepthSlot), "");
            EXPECT_EQ(FieldText(*screen, SonarTestTemperature1Slot), "");
            EXPECT_EQ(FieldText(*screen, SonarTestTemperature2Slot), "");
            EXPECT_EQ(FieldText(*screen, SonarTestSpeedSlot), "5.0");
            EXPECT_EQ(FieldText(*screen, SonarTestVoltageSlot), "12.10");
            // While invalid, the screen keeps the last valid depth and temperature 1 (50 and 99),
            // the values the digital check reads.
            EXPECT_EQ(screen->depth, 50.0f) << "the value the check reads stays the last valid one";
            EXPECT_EQ(screen->temperature1, 99.0f);
            EXPECT_EQ(screen->samples[0], 9);
            EXPECT_EQ(screen->samples[1279], 200);
        }

        // At blink phase 1 the invalid values show again.
        invalid.blink = 1;
        SetReadings(invalid);
        // A 100-sample ping must zero samples 100 onward, clearing the 200 left at 1279.
        SetPing(std::vector<uint8_t>(100, 7));
        Refresh(*screen);
        EXPECT_EQ(FieldText(*screen, SonarTestDepthSlot), "20.0");
        EXPECT_EQ(FieldText(*screen, SonarTestTemperature1Slot), "30.0\xB0");
        EXPECT_EQ(FieldText(*screen, SonarTestTemperature2Slot), "40.0\xB0");
        EXPECT_EQ(screen->samples[99], 7);
        EXPECT_EQ(screen->samples[100], 0) << "a short ping leaves nothing of the one before";
        EXPECT_EQ(screen->samples[1279], 0);
        harness.TakeCalls();
    }));
}

TEST(SonarTest, ZinCapturesTheTemperaturesInsideTheStagesWindows)
{
    struct Case {
        const char* name;
        int32_t temperatureUnit;
        // A stage-5 capture of 99 and 10 degrees Celsius first.
        bool capturedBefore;
        int16_t stage;
        float celsius1, celsius2;
        int tones;
        // The four captured values in tenths of a degree Celsius: the first digital stage's
        // temperature 1 and 2, then the second digital stage's temperature 1 and 2, with -1 for
        // none.
        std::vector<int16_t> readings;
        const char* dialog;
        uint8_t calibrated;
        // The pairs held before the press, when not as the capture above left them.
        std::vector<int16_t> held = {};
    };
    // Stage 5 wants temperature 1 warm and 2 cold: 96 and 99 pass while 95 is refused with a tone.
    // Stage 6 wants them the other way round and refuses a warm 103. A stage-6 capture whose first
    // pair is incomplete still stores its pair but opens the dialog and leaves calibration at 0. A
    // complete first pair plus a stage-6 capture sets it to 1.
    const Case cases[] = {
        {"first digital stage", 1, false, 5, 99.0f, 10.0f, 0, {990, 100, -1, -1}, "", 0},
        {"any other stage takes the first pair", 1, false, 2, 96.0f, 13.9f, 0, {960, 139, -1, -1}, "", 0},
        {"warm probe too cold", 1, false, 5, 95.0f, 10.0f, 1, {-1, -1, -1, -1}, "", 0},
        {"probes swapped in the first stage", 1, false, 5, 10.0f, 99.0f, 1, {-1, -1, -1, -1}, "", 0},
        {"second stage before the first", 1, false, 6, 10.0f, 99.0f, 0, {-1, -1, 100, 990},
         "Must calibrate from first digital screen first", 0},
        {"second stage after the first", 1, true, 6, 6.5f, 102.9f, 0, {990, 100, 65, 1029}, "", 1},
        {"second stage refuses the first stage's probes", 1, true, 6, 99.0f, 10.0f, 1, {990, 100, -1, -1}, "", 0},
        {"second stage refuses a warm probe above its window", 1, true, 6, 10.0f, 103.0f, 1, {990, 100, -1, -1}, "",
         0},
        {"second stage with the first stage's temperature 2 still missing", 1, false, 6, 10.0f, 99.0f, 0,
         {990, -1, 100, 990}, "Must calibrate from first digital screen first", 0, {990, -1, -1, -1}},
        {"second stage with the first stage's temperature 1 still missing", 1, false, 6, 10.0f, 99.0f, 0,
         {-1, 100, 100, 990}, "Must calibrate from first digital screen first", 0, {-1, 100, -1, -1}},
        {"windows in Fahrenheit, readings in Celsius", 0, false, 5, 37.2f, -12.2f, 0, {372, -122, -1, -1}, "", 0},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        TestPageWorld world(harness);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            StoreUnits(1, c.temperatureUnit, 0);
            SonarTestRef screen = world.Open<frmSonarTest>(CountExitStep);
            ASSERT_TRUE(screen);
            if (c.capturedBefore) {
                SetReadings(With(50.0f, 60.0f, 1350, 99.0f, 10.0f));
                Refresh(*screen);
                // Leaves the first pair at 990 and 100 for the cases that need it.
                Press(*screen, ScreenEventZoomInPress);
            }
            // Overwrites the captured values as held before the press, putting -1 in a first-stage
            // slot to mark it missing.
            if (!c.held.empty()) std::copy(c.held.begin(), c.held.end(), std::begin(screen->readings));
            screen->stage = c.stage;
            SetReadings(With(0.0f, 0.0f, 0, c.celsius1, c.celsius2));
            Refresh(*screen);
            // Releasing the last shown view lets `LastDialog` see only a dialog this press opened.
            world.factory.shown.Release();
            harness.TakeCalls();
            Press(*screen, ScreenEventZoomInPress);
            EXPECT_EQ(harness.TakeTones(), c.tones);
            EXPECT_EQ(std::vector<int16_t>(std::begin(screen->readings), std::end(screen->readings)), c.readings);
            EXPECT_EQ(screen->calibrated, c.calibrated);
            ChoiceDialog* dialog = LastDialog(world.factory);
            if (std::string(c.dialog).empty()) {
                EXPECT_EQ(dialog, nullptr);
            } else {
                ASSERT_NE(dialog, nullptr);
                EXPECT_EQ(Plain(dialog->message), c.dialog);
                EXPECT_EQ(Plain(dialog->title), "Error");
                EXPECT_EQ(dialog->imageId, ChoiceImageStop);
            }
            if (c.tones > 0) {
                Press(*screen, ScreenEventZoomInPress);
                // A second press on the same refused readings sounds its own tone and changes
                // nothing more.
                EXPECT_EQ(harness.TakeTones(), 1) << "every refused press has its tone";
            }
            harness.TakeCalls();
        }
    }));
}

// The tuning plot's average takes the samples above 5 drawn from column 49 on: column k draws
// sample k x 1280 / 316, so columns 48, 49, 50 and 315 draw samples 194, 198, 202 and 1275. The
// first sample taken fills the average.
TEST(SonarTest, TheTuningPlotAveragesTheEchoesAbove5FromColumn49On)
{
    struct Sample {
        int index;
        uint8_t value;
    };
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        float average;
    };
    // Sample 194 falls on column 48 and is skipped. A value of 5 is skipped while 6 counts. With
    // nothing taken, the average reads 0.
    const Case cases[] = {
        {"column 49 is the first", {{198, 100}}, 100.0f},
        {"column 48 is left out", {{194, 50}, {198, 100}}, 100.0f},
        {"the last column, 315", {{1275, 80}}, 80.0f},
        {"a sample of 5 is left out, 6 is taken", {{198, 5}, {202, 6}}, 6.0f},
        {"none taken: 0", {{194, 200}, {198, 5}}, 0.0f},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        StorePlainUnits();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // A fresh screen for each case, so every average starts empty and its first taken
            // sample fills it.
            AloneSonarTest alone(harness);
            ASSERT_TRUE(alone.screen);
            std::vector<uint8_t> ping(SonarTestSampleCount, 0);
            for (const Sample& sample : c.samples) ping[sample.index] = sample.value;
            SetReadings(SensorReadings{});
            SetPing(ping);
            Refresh(*alone.screen);
            // The average is read after a paint, since it takes the samples the tuning plot draws.
            Painted(harness, *alone.screen);
            EXPECT_FLOAT_EQ(alone.screen->echoAverage.AverageScaled(), c.average);
            harness.TakeCalls();
        }
    }));
}

TEST(SonarTest, ExitLeavesTestModeAndRunsThePagesStepOnlyInTheSequence)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        TestPageWorld world(harness);
        AloneSonarTest alone(harness);
        SonarTestRef inSequence = world.Open<frmSonarTest>(CountExitStep);
        ASSERT_TRUE(alone.screen && inSequence);
        // The same exit is checked on both screens, which differ only in whether the test page's
        // step runs.
        for (frmSonarTest* screen : {inSequence.Get(), alone.screen.Get()}) {
            SCOPED_TRACE(screen->inSequence ? "in sequence" : "alone");
            exitSteps = 0;
            SonarSetTestMode(true);
            harness.TakeCalls();
            screen->HandleEvent(ScreenEventExitPress);
            // The press leaves test mode on; only the release clears it, runs the step in sequence
            // and pops.
            EXPECT_TRUE(Engine().fixedGainTestMode) << "nothing on the press";
            screen->HandleEvent(ScreenEventExitRelease);
            EXPECT_FALSE(Engine().fixedGainTestMode);
            EXPECT_EQ(exitSteps, screen->inSequence ? 1 : 0);
            const std::vector<GroupManagerCall> calls = harness.TakeCalls();
            ASSERT_EQ(CountCommand(calls, CommandPop), 1);
            // The pop, with its arguments 1, 8 and 1015, is the last call the release makes.
            EXPECT_EQ(calls.back(), (GroupManagerCall{CommandPop, {1, 8, 1015}}));
        }
        // ENTER, ZOUT and the chord do nothing at all.
        for (int press : {ScreenEventEnterPress, ScreenEventZoomOutPress, ScreenEventZoomBothPress}) {
            const int16_t stage = inSequence->stage;
            Press(*inSequence, press);
            EXPECT_EQ(inSequence->stage, stage);
        }
        // No command at all came from those three keys.
        EXPECT_TRUE(harness.TakeCalls().empty());
    }));
}

// The GroupManager's side of a settings reload: each command 13 refreshes the screen once.
// Returns how many reloads came, stopping after limit rounds.
int ReloadRounds(ScreenHarness& harness, frmSonarTest& screen, int limit)
{
    // Plays the GroupManager's part: each round collects the reloads asked for since the last,
    // answers each with one refresh, and stops on a round asking none. The limit stops a reload
    // that keeps asking for more from looping for ever; such a loop shows as a large count
    // instead.
    int reloads = 0;
    for (int round = 0; round < limit; ++round) {
        const int asked = CountCommand(harness.TakeCalls(), CommandReloadSettings);
        if (asked == 0) break;
        reloads += asked;
        for (int i = 0; i < asked; ++i) screen.HandleEvent(ScreenEventRefresh);
    }
    return reloads;
}

TEST(SonarTest, AStageRunBringsNoSettingsReloadThatRunsItAgain)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        TestPageWorld world(harness);
        SonarTestRef screen = world.Open<frmSonarTest>(CountExitStep);
        ASSERT_TRUE(screen);
        // No stage run, and no refresh in any stage, may ask for a reload.
        for (int16_t stage = 0; stage < SonarTestStageCount; ++stage) {
            StepTo(*screen, stage);
            EXPECT_EQ(ReloadRounds(harness, *screen, 10), 0) << "stage " << stage;
            screen->HandleEvent(ScreenEventRefresh);
            EXPECT_EQ(ReloadRounds(harness, *screen, 10), 0) << "refresh in stage " << stage;
            // Drops the dialog a digital stage may have opened, so it does not carry into the next
            // stage.
            world.factory.shown.Release();
        }
        // Closes this screen before a new one is opened under transducer 0.
        screen->HandleEvent(ScreenEventExitRelease);
        harness.TakeCalls();

        // A selection other than both frequencies: the engine switches once and asks for one
        // reload; the stage that reload runs again asks for none.
        SonarSetAutoTransducerType(0);
        harness.TakeCalls();
        screen = world.Open<frmSonarTest>(CountExitStep);
        ASSERT_TRUE(screen);
        // Exactly one reload: the engine's switch asks once, and the stage that reload runs asks
        // for nothing more.
        EXPECT_EQ(ReloadRounds(harness, *screen, 10), 1);
    }));
}

TEST(SonarTest, TheChartStagesDrawTheRegisteredImageWhichGoesWithTheScreen)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        SharedHandle base = RegisterBaseChart();
        ASSERT_FALSE(base.IsEmpty());
        // The base chart is the engine's only image, so each opening should bring the count to 2
        // and closing should bring it back.
        ASSERT_EQ(EngineImages(), 1);
        TestPageWorld world(harness);
        // Six openings in turn: if a screen's image outlived it, the count would climb past 2.
        for (int opening = 0; opening < 6; ++opening) {
            SCOPED_TRACE(opening);
            SonarTestRef screen = world.Open<frmSonarTest>(CountExitStep);
            ASSERT_TRUE(screen);
            ASSERT_FALSE(screen->chartImages[0].IsEmpty());
            EXPECT_TRUE(screen->chartImages[1].IsEmpty());
            EXPECT_EQ(EngineImages(), 2);
            const SharedHandle image = screen->chartImages[0];
            // A digital stage gives the bare picture, with no chart, to compare the chart stage
            // against.
            StepTo(*screen, SonarTestDigitalStage);
            world.factory.shown.Release();
            const GreyImage bare = Painted(harness, *screen);
            StepTo(*screen, 1);
            EXPECT_EQ(screen->chartImages[0], image) << "a stage run keeps the image it has";
            const GreyImage chart = Painted(harness, *screen);
            // Below the fields: the base's bands (stretched when the stage's range came), four of
            // its rows to one of the copy's, from column 2 to 317.
            EXPECT_NE(At(chart, 100, 250), At(bare, 100, 250));
            EXPECT_NE(At(chart, 100, 230), At(chart, 100, 300)) << "two bands";
            EXPECT_EQ(At(chart, 2, 250), At(chart, 100, 250));
            EXPECT_EQ(At(chart, 317, 250), At(chart, 100, 250));
            // Columns 1 and 318 and row 318 are outside the copy and stay as bare.
            EXPECT_EQ(At(chart, 1, 250), At(bare, 1, 250));
            EXPECT_EQ(At(chart, 318, 250), At(bare, 318, 250));
            EXPECT_EQ(At(chart, 100, 318), At(bare, 100, 318));

            harness.TakeCalls();
            // Releasing the factory's handle and the shown view closes the screen, which empties
            // its image slot. The local `image` still holds the registration.
            world.factory.handle.Release();
            world.factory.shown.Release();
            EXPECT_TRUE(screen->chartImages[0].IsEmpty());
            EXPECT_EQ(EngineImages(), 2) << "the copy above still holds it";
        }
    }));
}

TEST(SonarTest, ARefusedChartImageIsNeverDrawnAndTheNextStageTriesAgain)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        SharedHandle base = RegisterBaseChart();
        // The engine's other three images.
        SharedHandle others[3];
        // Three more registrations give four images, and the screen's own request is then refused.
        for (SharedHandle& other : others)
            SonarRegisterChart(Point(8, 8), 0, 0, true, false, MailboxAddress(5, 5), other);
        ASSERT_EQ(EngineImages(), 4);
        TestPageWorld world(harness);
        SonarTestRef screen = world.Open<frmSonarTest>(CountExitStep);
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->chartImages[0].IsEmpty());

        // The refused chart leaves the chart stage as bare as a digital one.
        StepTo(*screen, SonarTestDigitalStage);
        world.factory.shown.Release();
        const GreyImage bare = Painted(harness, *screen);
        StepTo(*screen, 1);
        EXPECT_TRUE(screen->chartImages[0].IsEmpty());
        const GreyImage refused = Painted(harness, *screen);
        // Samples rows 215 to 319 in steps of 7 and every fifth column; a refused chart must leave
        // them all as bare.
        for (int y = 215; y < 320; y += 7)
            for (int x = 0; x < 320; x += 5) ASSERT_EQ(At(refused, x, y), At(bare, x, y)) << x << ", " << y;

        // Freeing one image drops the count to 3, and the stage run the down key starts registers
        // again, bringing it to 4.
        others[0].Release();
        ASSERT_EQ(EngineImages(), 3);
        Press(*screen, ScreenEventDownPress);
        EXPECT_FALSE(screen->chartImages[0].IsEmpty());
        EXPECT_EQ(EngineImages(), 4);

        harness.TakeCalls();
        world.factory.handle.Release();
        world.factory.shown.Release();
        // Closing the screen frees its image, back to 3.
        EXPECT_EQ(EngineImages(), 3) << "released at close";
    }));
}

}  // namespace
