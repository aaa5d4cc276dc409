/*
 * Runs a staged sonar test page, either standalone or as one step of a test sequence. RunStage
 * puts the engine in test mode with fixed channel settings and sends the current stage's nine
 * parameters. In the two digital stages it first checks the last readings against their windows
 * and reports the first failure in a dialog. Generator events refresh the depth, speed,
 * temperature and voltage fields and the latest ping's samples. Paint shows the echo plot in stage
 * 0, the calibrated note in the digital stages and the registered chart in the others. The up,
 * down and menu keys move between stages; zoom in captures temperatures; EXIT leaves test mode
 * only when the screen really leaves.
 */
#include "screens/frmSonarTest.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "graphics/DisplaySettings.h"
#include "graphics/DrawingConstants.h"
#include "runtime/FontPage.h"
#include "runtime/Rounding.h"
#include "runtime/Temperature.h"
#include "runtime/TextMarkup.h"
#include "screens/TestSequencer.h"
#include "services/EventGeneratorServer.h"
#include "services/UnitsSettings.h"
#include "sonar/SonarApi.h"
#include "ui/ChoiceDialog.h"
#include "ui/FieldEditor.h"
#include "ui/Slider.h"

// Indexed by SonarTestText, so the order of entries must follow that enum exactly. Each group has
// a single text, which is used for every language.
const TextGroup SonarTestTexts[SonarTestTextCount] = {
    {{Markup<"200kHz Duty">}},
    {{Markup<"50kHz Duty">}},
    {{Markup<"Sonar Test">}},
    {{Markup<"Digital Depth">}},
    {{Markup<"Water Temperature">}},
    {{Markup<"Water Speed">}},
    {{Markup<"Temp 2">}},
    {{Markup<"Voltage">}},
    {{Markup<"Sonar Test Mode : 200KHz tuning">}},
    {{Markup<"200KHz Max Sens (">}},
    {{Markup<"200KHz Max Diagnostic Sens (">}},
    {{Markup<"200KHz MidRange Sens (">}},
    {{Markup<"200KHz MinRange Sens (">}},
    {{Markup<"Sonar Test Mode : Digital">}},
    {{Markup<"200KHz No PA - Max Sens (">}},
    {{Markup<"%)">}},
    {{Markup<" 2">}},
    {{Markup<"Error">}},
    {{Markup<"Voltage out of spec">}},
    {{Markup<"Speed out of spec">}},
    {{Markup<"Depth out of spec">}},
    {{Markup<"Temp 1 & 2 out of spec">}},
    {{Markup<"Temp 1 out of spec">}},
    {{Markup<"Temp 2 out of spec">}},
    {{Markup<" Depth">}},
    {{Markup<" Speed">}},
    {{Markup<" Voltage">}},
    {{Markup<" Temp1">}},
    {{Markup<" Temp2">}},
    {{Markup<"Must calibrate from first digital screen first">}},
    {{Markup<"Analog Temp Calibrated">}},
};

namespace {

// The size used when the page is opened as a step of a sequence.
constexpr Point ScreenSize{320, 320};
constexpr int Font = 11;
constexpr int8_t Edge = NeighbourEdge;
// All four events lead to RefreshValues.
constexpr int32_t Events[] = {EventDepth, EventTemperatures, EventSpeedDistance, EventChartColumn};

// Slot order. Both duty sliders use the same rectangle at 176, 24, and only one of them is made
// focusable, in standalone stage 0.
const ControlDescriptor Table[SonarTestSlotCount] = {
    {ControlKindSlider, SonarTestDuty200Slot, Edge, SonarTestDuty50Slot, Edge, Edge, 0, Font, 176, 24, 125, 41,
     &SonarTestTexts[SonarTestTextDuty200], nullptr},
    {ControlKindSlider, SonarTestDuty50Slot, Edge, Edge, Edge, Edge, 0, Font, 176, 24, 125, 41,
     &SonarTestTexts[SonarTestTextDuty50], nullptr},
    {ControlKindTitle, SonarTestTitleSlot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, &SonarTestTexts[SonarTestTextTitle], nullptr},
    {ControlKindTextField, SonarTestDepthSlot, Edge, Edge, Edge, Edge, 0, Font, 16, 24, 129, 49,
     &SonarTestTexts[SonarTestTextDepth], nullptr},
    {ControlKindTextField, SonarTestTemperature1Slot, Edge, Edge, Edge, Edge, 0, Font, 16, 88, 129, 49,
     &SonarTestTexts[SonarTestTextTemperature1], nullptr},
    {ControlKindTextField, SonarTestSpeedSlot, Edge, Edge, Edge, Edge, 0, Font, 16, 160, 129, 49,
     &SonarTestTexts[SonarTestTextSpeed], nullptr},
    {ControlKindTextField, SonarTestTemperature2Slot, Edge, Edge, Edge, Edge, 0, Font, 176, 88, 125, 49,
     &SonarTestTexts[SonarTestTextTemperature2], nullptr},
    {ControlKindTextField, SonarTestVoltageSlot, Edge, Edge, Edge, Edge, 0, Font, 176, 160, 125, 49,
     &SonarTestTexts[SonarTestTextVoltage], nullptr},
};

// Same order as the text pointers in RefreshValues: depth, temperature 1, speed, temperature 2,
// voltage.
constexpr int ValueSlots[] = {SonarTestDepthSlot, SonarTestTemperature1Slot, SonarTestSpeedSlot,
                              SonarTestTemperature2Slot, SonarTestVoltageSlot};
// Every slot except the title; these are the slots made unfocusable at the start of each stage.
constexpr int ControlSlots[] = {SonarTestDuty200Slot,      SonarTestDuty50Slot,  SonarTestDepthSlot,
                                SonarTestTemperature1Slot, SonarTestSpeedSlot,   SonarTestTemperature2Slot,
                                SonarTestVoltageSlot};

// One stage: its nine test parameters in call order and its title; a chart stage's title carries
// the sensitivity (the last parameter) and "%)".
struct Stage {
    // Passed in this order to SonarSetTestParameters, the first two as flags.
    int16_t parameters[9];
    SonarTestText title;
    bool sensitivityInTitle;
};

// Index of the noise window that a standalone stage 0 replaces.
constexpr int NoiseWindowParameter = 7;
// Index of the sensitivity that StageTitle appends to the titles of chart stages.
constexpr int SensitivityParameter = 8;
// The tuning start's noise window in stage 0.
constexpr int16_t AloneNoiseWindow = 72;

// The two rows titled SonarTestTextDigital carry the same parameters; StageTitle tells them apart
// by the " 2" suffix. The last row sets parameters 2 to 4 to 0.
constexpr Stage Stages[SonarTestStageCount] = {
    {{1, 0, 200, 100, 67, 50, 0, 20, 100}, SonarTestTextTuning, false},
    {{1, 0, 200, 100, 67, 50, 0, 20, 98}, SonarTestTextMaxSens, true},
    {{1, 0, 200, 100, 67, 50, 0, 20, 89}, SonarTestTextMaxDiagnosticSens, true},
    {{1, 0, 200, 100, 67, 50, 0, 20, 44}, SonarTestTextMidRangeSens, true},
    {{1, 0, 200, 100, 67, 50, 0, 20, -10}, SonarTestTextMinRangeSens, true},
    {{1, 0, 200, 100, 67, 50, 0, 20, 100}, SonarTestTextDigital, false},
    {{1, 0, 200, 100, 67, 50, 0, 20, 100}, SonarTestTextDigital, false},
    {{1, 0, 0, 0, 0, 50, 0, 20, 98}, SonarTestTextNoPaMaxSens, true},
};

// The selection of both frequencies.
constexpr int32_t BothFrequencies = 2;

// The windows of the digital check and of the captures.
constexpr float DepthLow = 49.0f;
// CheckDigitalValues treats the depth window as inclusive (49 and 51 pass). Every other window
// goes through Inside and excludes its bounds.
constexpr float DepthHigh = 51.0f;
constexpr float SpeedLow = 59.0f;
constexpr float SpeedHigh = 61.0f;
constexpr float VoltageLow = 12.85f;
constexpr float VoltageHigh = 14.15f;
// Centres of the probe checks. The half widths come from temperatureToleranceU (warm) and
// temperatureToleranceT (cold).
constexpr float WarmProbe = 99.0f;
constexpr float ColdProbe = 10.0f;
// Capture windows in the shown temperature unit, used by CaptureTemperatures.
constexpr float WarmCaptureLow = 95.0f;
constexpr float WarmCaptureHigh = 103.0f;
constexpr float ColdCaptureLow = 6.0f;
constexpr float ColdCaptureHigh = 14.0f;

// The plot of stage 0: the grid, the scale, and the echo columns from the chart's top row.
constexpr int PlotLeft = 2;
constexpr int PlotTop = 17;
constexpr int PlotBottom = 317;
constexpr int PlotRight = 317;
constexpr int GridSpacing = 20;
constexpr int GridLast = 300;
constexpr int LabelSpacing = 52;
constexpr int LabelLast = 314;
// Turns a label's pixel offset into the printed value. For lx 54: (54 − 2) × 0.18987341 ≈ 9.87,
// printed with no decimals.
constexpr double FeetPerPixel = 0.18987341;
// Plot columns drawn across, and the height in rows that a full sample reaches.
constexpr int PlotColumns = 316;
constexpr int PlotRows = 301;
// The average takes only columns from 49 on, and only samples above 5.
constexpr int AveragedFromColumn = 49;
constexpr uint8_t AveragedAbove = 5;
constexpr Point AveragePosition{80, 80};
constexpr Point CalibratedPosition{20, 260};
constexpr int GridColour = 1;
constexpr int LabelColour = 2;
constexpr int EchoColour = 2;
constexpr uint8_t DegreeSign = 0xB0;

// Digit count that the depth and speed texts are fitted to.
constexpr int16_t ValueDigits = 5;

SensorMonitor& Monitor() { return EventGeneratorServer::Instance().sensorMonitor; }

// Both bounds are excluded, so a speed of exactly 61.0 fails.
bool Inside(float value, float low, float high) { return value > low && value < high; }

TextString Text(SonarTestText text, int32_t language) { return SonarTestTexts[text].String(language); }

// Also returns the shown value through `shown`, so the checks compare in the same unit the field
// displays. The text has one decimal and a degree sign.
TextString TemperatureText(float celsius, bool fahrenheit, float& shown)
{
    shown = static_cast<float>(fahrenheit ? CelsiusToFahrenheit(celsius) : celsius);
    TextString text = TextString::FromDouble(shown, 1);
    text.AppendCell(MakeCell(DegreeSign));
    return text;
}

}  // namespace

// The standalone constructor, used with the factory's parameters and leaving the sequence members
// at their defaults.
frmSonarTest::frmSonarTest(const ScreenCreateParams& params) : Screen(params)
{
    eventList = Events;
    eventCount = static_cast<int16_t>(std::size(Events));
}

// The sequence constructor, at 0, 0 with the fixed size. With inSequence set, the stage keys wrap
// and EXIT passes `step` on.
frmSonarTest::frmSonarTest(Screen& page, TestScreenExit step)
    : Screen(page, SonarTestKey, Point(0, 0), ScreenSize, 1), exitStep(step), inSequence(1)
{
    eventList = Events;
    eventCount = static_cast<int16_t>(std::size(Events));
}

TextString frmSonarTest::StageTitle(int16_t stage, int32_t language)
{
    // Out-of-range stages use the nearest row; for example, −1 takes row 0.
    const Stage& row = Stages[std::clamp<int>(stage, 0, SonarTestStageCount - 1)];
    TextString title = Text(row.title, language);
    // Row 1 gives "200KHz Max Sens (" + 98 + "%)", that is "200KHz Max Sens (98%)".
    if (row.sensitivityInTitle) {
        title.AppendInt(row.parameters[SensitivityParameter]);
        title.Append(Text(SonarTestTextPercentClose, language));
    }
    if (stage == SonarTestSecondDigitalStage) title.Append(Text(SonarTestTextSecond, language));
    return title;
}

void frmSonarTest::Build()
{
    // Points the base at this object's arrays before BuildForm fills them.
    controls = slots;
    neighbours = rows;
    controlCount = SonarTestSlotCount;
    BuildForm(Table);
}

void frmSonarTest::Load()
{
    // Starts every run at stage 0. A reading of −1 marks a capture not yet taken, so `calibrated`
    // begins at 0.
    stage = 0;
    chartIndex = 0;
    chartSize = SonarTestChartSize;
    std::memset(samples, 0, sizeof samples);
    depth = speed = temperature1 = temperature2 = voltage = celsius1 = celsius2 = 0.0f;
    std::fill(std::begin(readings), std::end(readings), int16_t{-1});
    calibrated = 0;
    focus = -1;
}

void frmSonarTest::OnRefresh()
{
    // The units are reloaded on every refresh; RefreshValues converts with this copy.
    LoadUnitsRecord(owner, units);
    for (int slot : {SonarTestDuty200Slot, SonarTestDuty50Slot})
        if (auto* slider = dynamic_cast<Slider*>(ControlAt(slot))) slider->SetStep(1);
    // The current stage is applied again on every refresh.
    RunStage();
}

void frmSonarTest::SetFocusable(int slot, bool on)
{
    // An empty slot is skipped.
    Control* control = ControlAt(slot);
    if (control == nullptr) return;
    control->selectable = on ? 1 : 0;
    // A control is editable only if it is also focusable.
    control->editable = on && control->AsFocusable() != nullptr ? 1 : 0;
}

void frmSonarTest::MakeValuesUnfocusable()
{
    // Ends the focused control's edit before focus is taken away, so no control is left editing.
    if (editMode) {
        if (FocusableControl* edited = FocusedControl() != nullptr ? FocusedControl()->AsFocusable() : nullptr)
            edited->Edit(false);
        editMode = 0;
    }
    for (int slot : ControlSlots) {
        SetFocusable(slot, false);
        if (SelectableControl* control = ControlAt(slot) != nullptr ? ControlAt(slot)->AsSelectable() : nullptr)
            control->focused = 0;
    }
    focus = -1;
}

void frmSonarTest::RunStage()
{
    // Every stage starts with nothing focusable. The digital stages make the value fields
    // focusable again in CheckDigitalValues.
    MakeValuesUnfocusable();

    StoreTestRange(true);

    // The same fixed settings go to both channels: shadeband 25, no automatic sensitivity, no
    // noise rejection and no surface clarity. The other fields keep their defaults.
    SonarChannelSettings channel;
    channel.shadeband = 25;
    channel.autoSensitivity = false;
    channel.noiseRejection = 0;
    channel.surfaceClarity = 0;
    SonarSetChannelSettings(channel);
    SonarSetChannel2Settings(channel);

    SonarSetTestMode(true);
    SonarSetAutoTransducerType(BothFrequencies);

    // Checks the values from the last refresh before the new parameters are sent.
    if (stage == SonarTestDigitalStage || stage == SonarTestSecondDigitalStage) CheckDigitalValues();
    int16_t p[9];
    std::copy(std::begin(Stages[stage].parameters), std::end(Stages[stage].parameters), p);
    // A standalone stage 0 uses a noise window of 72 instead of the row's 20.
    if (stage == 0 && !inSequence) p[NoiseWindowParameter] = AloneNoiseWindow;
    SonarSetTestParameters(p[0] != 0, p[1] != 0, p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
    title = StageTitle(stage, language);
    // A standalone stage 0 opens with the 200 duty slider focused. editMode records whether its
    // edit started.
    if (stage == 0 && !inSequence) {
        SetFocusable(SonarTestDuty200Slot, true);
        focus = SonarTestDuty200Slot;
        if (auto* slider = dynamic_cast<Slider*>(ControlAt(SonarTestDuty200Slot))) {
            slider->focused = 1;
            editMode = slider->Edit(true) ? 1 : 0;
        }
    }

    // The chart is registered only while the first image is empty; the second image is released
    // first so that both start fresh.
    chartIndex = 0;
    if (chartImages[0].IsEmpty()) {
        chartImages[1].Release();
        SonarRegisterChart(chartSize, 0, 0, false, false, owner, chartImages[0]);
    }
}

void frmSonarTest::CheckDigitalValues()
{
    // Half widths of the cold (t) and warm (u) temperature windows.
    const float t = static_cast<float>(temperatureToleranceT);
    const float u = static_cast<float>(temperatureToleranceU);
    const bool depthGood = depth >= DepthLow && depth <= DepthHigh;
    // The second digital stage does not check speed.
    const bool speedGood = stage == SonarTestSecondDigitalStage || Inside(speed, SpeedLow, SpeedHigh);
    const bool voltageGood = Inside(voltage, VoltageLow, VoltageHigh);
    // In the first digital stage, probe 1 must read warm and probe 2 cold. In the second stage
    // they are swapped.
    const bool warmFirst = stage == SonarTestDigitalStage;
    const bool temperature1Good = warmFirst ? Inside(temperature1, WarmProbe - u, WarmProbe + u)
                                            : Inside(temperature1, ColdProbe - t, ColdProbe + t);
    const bool temperature2Good = warmFirst ? Inside(temperature2, ColdProbe - t, ColdProbe + t)
                                            : Inside(temperature2, WarmProbe - u, WarmProbe + u);

    // SonarTestTextCount stands for "no failure".
    SonarTestText failure = SonarTestTextCount;
    // Only the first failing check is named, in this order: voltage, speed, depth, then
    // temperatures.
    if (!voltageGood)
        failure = SonarTestTextVoltageOut;
    else if (!speedGood)
        failure = SonarTestTextSpeedOut;
    else if (!depthGood)
        failure = SonarTestTextDepthOut;
    else if (!temperature1Good && !temperature2Good)
        failure = SonarTestTextBothTemperaturesOut;
    else if (!temperature1Good)
        failure = SonarTestTextTemperature1Out;
    else if (!temperature2Good)
        failure = SonarTestTextTemperature2Out;

    if (failure == SonarTestTextCount) {
        // A pass gives no dialog; the backlight toggles instead.
        GraphicsToggleBacklight();
    } else {
        TextString message = Text(failure, language);
        const struct {
            float value;
            SonarTestText unit;
        } lines[] = {
            {depth, SonarTestTextDepthValue},
            {speed, SonarTestTextSpeedValue},
            {voltage, SonarTestTextVoltageValue},
            {temperature1, SonarTestTextTemperature1Value},
            {temperature2, SonarTestTextTemperature2Value},
        };
        // Each value follows on its own line in tenths, rounded; for example, a depth of 50.04
        // appends "500 Depth".
        for (const auto& line : lines) {
            message.AppendChar('\n');
            message.AppendInt(RoundFloatToInt(line.value * 10.0f));
            message.Append(Text(line.unit, language));
        }
        ShowError(message);
    }
    // The value fields become focusable whether the check passed or failed.
    for (int slot : ValueSlots) SetFocusable(slot, true);
}

void frmSonarTest::ShowError(const TextString& message)
{
    // A stop dialog with no timer that can be cancelled, with button 0 as the default.
    ChoiceDialogParams params;
    params.parent = this;
    params.title = Text(SonarTestTextError, language);
    params.message = message;
    params.imageId = ChoiceImageStop;
    params.awaitedTimerMs = 0;
    params.cancelAllowed = 1;
    params.defaultButton = 0;
    OpenChoiceDialog(params);
}

void frmSonarTest::OnGeneratorEvent(int event)
{
    switch (event) {
    case EventChartColumn:
    case EventDepth:
    case EventTemperatures:
    case EventSpeedDistance: RefreshValues(); break;
    default: break;
    }
}

void frmSonarTest::RefreshValues()
{
    bool blink = false;
    int32_t hundredths = 0;
    {
        EventGeneratorServer& generator = EventGeneratorServer::Instance();
        // The generator's mutex is held only to copy the blink state and the supply voltage.
        MutexGuard guard(generator.mutex);
        blink = generator.blinkState != 0;
        hundredths = generator.supplyVoltage;
    }
    const float depthFactor = UnitsDepthFactor(units.values[UnitsDepth]);
    const double speedFactor = UnitsSpeedFactor(units.values[UnitsSpeedDistance]);
    // A temperature unit value of 0 means Fahrenheit.
    const bool fahrenheit = units.values[UnitsTemperature] == 0;
    TextString depthText;
    TextString speedText;
    TextString temperature1Text;
    TextString temperature2Text;
    {
        SensorMonitor& monitor = Monitor();
        MutexGuard guard(monitor.mutex);
        // Updated only when the reading is valid or during the blink phase. Otherwise `depth`
        // keeps its last value and the field gets an empty text. The temperatures below follow the
        // same rule.
        if (monitor.depthAValid || blink) {
            depth = monitor.depthA * depthFactor;
            depthText = TextString::FromNumberFitted(depth, ValueDigits, 1);
        }
        // Speed is taken on every refresh, valid or not.
        speed = static_cast<float>(monitor.speed * speedFactor);
        speedText = TextString::FromNumberFitted(speed, ValueDigits, 1);
        if (monitor.temperatures[0].valid || blink) {
            celsius1 = monitor.temperatures[0].temperature;
            temperature1Text = TemperatureText(celsius1, fahrenheit, temperature1);
        }
        if (monitor.temperatures[1].valid || blink) {
            celsius2 = monitor.temperatures[1].temperature;
            temperature2Text = TemperatureText(celsius2, fahrenheit, temperature2);
        }
        const PingRecord& ping = monitor.pings[0];
        // The count is held to 0 .. SonarTestSampleCount and is 0 when the ping has no samples.
        // The remaining bytes are zeroed, so an older, longer ping leaves nothing behind.
        const int count = ping.samples ? std::clamp<int>(ping.sampleCount, 0, SonarTestSampleCount) : 0;
        if (count > 0) std::memcpy(samples, ping.samples.Get(), static_cast<size_t>(count));
        std::memset(samples + count, 0, static_cast<size_t>(SonarTestSampleCount - count));
    }
    // Hundredths of a volt: 1350 becomes 13.50.
    voltage = static_cast<float>(hundredths * 0.01);
    const TextString voltageText = TextString::FromDouble(voltage, 2);

    // Must match the order of ValueSlots.
    const TextString* texts[] = {&depthText, &temperature1Text, &speedText, &temperature2Text, &voltageText};
    for (int i = 0; i < static_cast<int>(std::size(ValueSlots)); ++i)
        if (auto* field = dynamic_cast<FieldEditor*>(ControlAt(ValueSlots[i]))) field->SetText(*texts[i]);
}

void frmSonarTest::CaptureTemperatures()
{
    // Readings are kept in tenths of a degree Celsius; 21.34 becomes 213.
    const int16_t reading1 = RoundFloatToShort(celsius1 * 10.0f);
    const int16_t reading2 = RoundFloatToShort(celsius2 * 10.0f);
    // The second digital stage captures probe 1 cold and probe 2 warm. Outside either window, the
    // key is refused and nothing is kept.
    if (stage == SonarTestSecondDigitalStage) {
        if (!Inside(temperature1, ColdCaptureLow, ColdCaptureHigh) ||
            !Inside(temperature2, WarmCaptureLow, WarmCaptureHigh)) {
            RefuseKey();
            return;
        }
        toneGiven = 0;
        readings[SonarTestStage6Temperature1] = reading1;
        readings[SonarTestStage6Temperature2] = reading2;
        // The second-stage readings are kept even when the first stage's are missing; the dialog
        // only asks for that stage first.
        if (readings[SonarTestStage5Temperature1] == -1 || readings[SonarTestStage5Temperature2] == -1) {
            ShowError(Text(SonarTestTextCalibrateFirst, language));
        }
    } else {
        if (!Inside(temperature1, WarmCaptureLow, WarmCaptureHigh) ||
            !Inside(temperature2, ColdCaptureLow, ColdCaptureHigh)) {
            RefuseKey();
            return;
        }
        toneGiven = 0;
        readings[SonarTestStage5Temperature1] = reading1;
        readings[SonarTestStage5Temperature2] = reading2;
    }
    // Set once all four readings have been captured.
    calibrated = std::none_of(std::begin(readings), std::end(readings), [](int16_t r) { return r == -1; }) ? 1 : 0;
}

void frmSonarTest::StepStage(int16_t next)
{
    stage = next;
    RunStage();
    RequestOverlayRedraw();
}

void frmSonarTest::OnUpKey(bool pressed)
{
    if (!pressed) return;
    const int16_t before = static_cast<int16_t>(stage - 1);
    // From stage 0, the up key wraps to the last stage in a sequence and stays at 0 when
    // standalone.
    StepStage(before >= 0 ? before : inSequence ? static_cast<int16_t>(SonarTestStageCount - 1) : int16_t{0});
}

void frmSonarTest::OnDownKey(bool pressed)
{
    if (!pressed) return;
    const int16_t after = static_cast<int16_t>(stage + 1);
    // When standalone, the down key always returns to 0. In a sequence, it wraps from the last
    // stage to 0.
    StepStage(after < SonarTestStageCount && inSequence ? after : int16_t{0});
}

void frmSonarTest::OnMenuKey(bool pressed)
{
    // The menu key restarts at stage 0 when it is released.
    if (!pressed) StepStage(0);
}

void frmSonarTest::OnZoomInKey(bool pressed)
{
    // Pressing clears the tone flag, and releasing captures the temperatures.
    if (pressed)
        toneGiven = 0;
    else
        CaptureTemperatures();
}

void frmSonarTest::OnExitKey(bool pressed)
{
    // An EXIT queued before the GroupManager popped the screen must not open a second screen.
    if (pressed || completed) return;
    // Test mode is switched off before the exit attempt and switched back on below if the screen
    // stays.
    SonarSetTestMode(false);
    // The exit step is passed on only in a sequence.
    if (!TakeTestScreenExit(*this, inSequence ? exitStep : nullptr)) {
        // Still the sonar test: the engine stays in its test mode until an EXIT that leaves.
        SonarSetTestMode(true);
        return;
    }
    Complete();
}

// The enter and zoom-out keys, alone or both zoom keys together, do nothing on this page.
void frmSonarTest::OnEnterKey(bool) {}

void frmSonarTest::OnZoomOutKey(bool) {}

void frmSonarTest::OnZoomBothKeys(bool) {}

void frmSonarTest::OnClose()
{
    // Both chart images are given back before the base closes.
    chartImages[0].Release();
    chartImages[1].Release();
    Screen::OnClose();
}

void frmSonarTest::Paint()
{
    // Nothing is drawn without a surface.
    if (!surface) return;
    Surface& s = *surface;
    PaintFrame(true);
    switch (stage) {
    case 0: PaintEchoPlot(s); break;
    case SonarTestDigitalStage:
    case SonarTestSecondDigitalStage:
        if (calibrated)
            s.DrawText(position.x + CalibratedPosition.x, position.y + CalibratedPosition.y,
                       Text(SonarTestTextCalibrated, language), 0, 0);
        break;
    default: {
        // The index is held to the two images.
        const SharedHandle& image = chartImages[std::clamp<int32_t>(chartIndex, 0, 1)];
        if (!image.IsEmpty())
            SonarDrawChart(s, position.Add(Point(PlotLeft, PlotTop)), chartSize, Point(0, 0), 0, image);
        break;
    }
    }
    PaintControls();
}

void frmSonarTest::PaintEchoPlot(Surface& s)
{
    const int x = position.x;
    const int y = position.y;
    s.SetColour(ColourRoleForeground, GridColour);
    s.SetColour(ColourRoleTextBody, LabelColour);
    // Sixteen vertical lines at offsets 0 to 300, and sixteen horizontal lines from y + 0 to y +
    // 300.
    for (int gx = 0; gx <= GridLast; gx += GridSpacing) s.DrawVerticalLine(x + gx, y + PlotTop, y + PlotBottom);
    for (int gy = 0; gy <= GridLast; gy += GridSpacing) s.DrawHorizontalLine(x + PlotLeft, y + gy, x + PlotRight);
    // Seven labels, at lx 2, 54, …, 314.
    for (int lx = PlotLeft; lx <= LabelLast; lx += LabelSpacing)
        s.DrawText(x + lx, y + PlotTop, TextString::FromDouble((lx - PlotLeft) * FeetPerPixel, 0), 0, 0);

    s.SetColour(ColourRoleForeground, EchoColour);
    for (int k = 0; k < PlotColumns; ++k) {
        // Spreads SonarTestSampleCount samples over 316 columns, taking for each column the sample
        // at or below its share.
        const uint8_t sample = samples[k * SonarTestSampleCount / PlotColumns];
        // The sample is doubled, capped at 255 and scaled to 301 rows. A sample of 100 gives 200 ×
        // 301 / 256 = 235 rows, so the line starts at 317 − 235 = 82.
        const int top = PlotBottom - std::min(2 * sample, 255) * PlotRows / 256;
        s.DrawVerticalLine(x + k + PlotLeft, y + top, y + PlotBottom);
        // Each paint adds more samples to echoAverage.
        if (k >= AveragedFromColumn && sample > AveragedAbove) echoAverage.AddScaled(sample);
    }
    s.DrawText(x + AveragePosition.x, y + AveragePosition.y,
               TextString::FromInt(static_cast<int32_t>(echoAverage.AverageScaled()), false), 0, 0);
}
