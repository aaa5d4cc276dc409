// frmSonarTest {1, 8, 1015}: the factory test's sonar check, 320 x 320. It drives the sonar
// engine through eight fixed stages, each with its own test parameters and title: stage 0 plots
// the echo strength of the latest ping over a depth grid for tuning, stages 1 to 4 and 7 show the
// sonar chart at fixed sensitivities, and stages 5 and 6 (the digital stages) check the measured
// depth, speed, temperatures and voltage against fixed windows, toggling the backlight when all
// pass and naming the first failure in an "Error" dialog otherwise. Every stage change and every
// settings refresh runs the stage again: the range, the channel settings and the transducer
// selection stored for the test, test mode on, the stage's parameters, and the chart image
// registered with the engine when the screen holds none.
//
// In the test sequence (a child of the test page) UP and DOWN wrap over all eight stages and EXIT
// runs the page's step; alone (the tuning start) only stage 0 is used, with a longer noise window
// and its "200kHz Duty" slider in edit mode. EXIT takes the engine out of test mode.
//
// ZIN in a digital stage captures the two temperatures (in tenths of a degree Celsius) when they
// lie in the stage's capture windows, water warm and the second probe cold in stage 5 and the
// other way round in stage 6; once both pairs are captured the analog temperatures count as
// calibrated, which the digital stages show.
//
// Known limits: the engine keeps four chart images; when it refuses the registration the chart
// stages show no chart, and each stage run tries again. The image is released when the screen
// closes. A stage run stores nothing that announces a change itself; the engine asks for one
// settings reload when the transducer selection it applies differs from the one in use, and the
// stage that reload runs again changes nothing further. The captured pairs and the calibrated
// flag live only as long as the screen.
//
// Concurrency: every operation runs under the shared screen Mutex on the GroupManager's task
// (the EventGenerator's for the value refresh). The refresh reads the EventGenerator's blink
// state and voltage under its mutex, then the sensor monitor's readings under the monitor's
// mutex, never both at once; the sonar calls take the record store's or the engine's mutex.
// Task only; may switch tasks; never on an interrupt path.
#pragma once

#include <cstdint>

#include "runtime/Point.h"
#include "runtime/RunningAverage.h"
#include "runtime/TextGroup.h"
#include "runtime/UnitsRecord.h"
#include "screens/TestScreenExit.h"
#include "services/SharedHandle.h"
#include "ui/Screen.h"

constexpr ViewKey SonarTestKey{ViewTypeSetting, ViewKeyMiddle, 1015};

constexpr int16_t SonarTestStageCount = 8;
constexpr int16_t SonarTestDigitalStage = 5;
constexpr int16_t SonarTestSecondDigitalStage = 6;
constexpr Point SonarTestChartSize{316, 301};
constexpr int SonarTestSampleCount = 1280;
// The half-widths of the digital check's temperature windows, in the shown temperature unit.
constexpr int32_t SonarTestTemperatureTolerance = 4;

enum SonarTestSlot : int {
    SonarTestDuty200Slot = 0,
    SonarTestDuty50Slot = 1,
    SonarTestTitleSlot = 2,
    SonarTestDepthSlot = 3,
    SonarTestTemperature1Slot = 4,
    SonarTestSpeedSlot = 5,
    SonarTestTemperature2Slot = 6,
    SonarTestVoltageSlot = 7,
    SonarTestSlotCount = 8
};

// The captured readings, in tenths of a degree Celsius: each digital stage's pair.
enum SonarTestReading : int {
    SonarTestStage5Temperature1,
    SonarTestStage5Temperature2,
    SonarTestStage6Temperature1,
    SonarTestStage6Temperature2,
    SonarTestReadingCount
};

// English only, as every factory test text: the other languages fall back to it.
enum SonarTestText : int {
    SonarTestTextDuty200,
    SonarTestTextDuty50,
    SonarTestTextTitle,
    SonarTestTextDepth,
    SonarTestTextTemperature1,
    SonarTestTextSpeed,
    SonarTestTextTemperature2,
    SonarTestTextVoltage,
    SonarTestTextTuning,
    SonarTestTextMaxSens,
    SonarTestTextMaxDiagnosticSens,
    SonarTestTextMidRangeSens,
    SonarTestTextMinRangeSens,
    SonarTestTextDigital,
    SonarTestTextNoPaMaxSens,
    SonarTestTextPercentClose,
    SonarTestTextSecond,
    SonarTestTextError,
    SonarTestTextVoltageOut,
    SonarTestTextSpeedOut,
    SonarTestTextDepthOut,
    SonarTestTextBothTemperaturesOut,
    SonarTestTextTemperature1Out,
    SonarTestTextTemperature2Out,
    SonarTestTextDepthValue,
    SonarTestTextSpeedValue,
    SonarTestTextVoltageValue,
    SonarTestTextTemperature1Value,
    SonarTestTextTemperature2Value,
    SonarTestTextCalibrateFirst,
    SonarTestTextCalibrated,
    SonarTestTextCount
};
extern const TextGroup SonarTestTexts[SonarTestTextCount];

class frmSonarTest : public Screen {
public:
    // Alone, from the pane factory (the tuning start).
    explicit frmSonarTest(const ScreenCreateParams& params);
    // In the test sequence: a child of the test page, 320 x 320; exitStep runs on EXIT.
    frmSonarTest(Screen& page, TestScreenExit exitStep);

    // The title the stage shows: the stage's text, the sensitivity and "%)" for the chart stages,
    // " 2" after the second digital stage's.
    static TextString StageTitle(int16_t stage, int32_t language);

    TestScreenExit exitStep = nullptr;
    uint8_t inSequence = 0;
    ControlRef slots[SonarTestSlotCount];
    int16_t rows[SonarTestSlotCount][4] = {};
    UnitsRecord units;
    int16_t stage = 0;
    int32_t chartIndex = 0;
    SharedHandle chartImages[2];
    Point chartSize = SonarTestChartSize;
    uint8_t samples[SonarTestSampleCount] = {};
    RunningAverage echoAverage = RunningAverage::FromSize(250, 100.0f);
    // The values of the last refresh in the shown units (volts for the voltage), and the two
    // temperatures in degrees Celsius as the captures take them.
    float depth = 0.0f;
    float speed = 0.0f;
    float temperature1 = 0.0f;
    float temperature2 = 0.0f;
    float voltage = 0.0f;
    float celsius1 = 0.0f;
    float celsius2 = 0.0f;
    int32_t temperatureToleranceT = SonarTestTemperatureTolerance;
    int32_t temperatureToleranceU = SonarTestTemperatureTolerance;
    uint8_t calibrated = 0;
    int16_t readings[SonarTestReadingCount] = {-1, -1, -1, -1};

protected:
    void Build() override;
    // Stage 0, the buffer and the values cleared, no reading captured.
    void Load() override;
    // The units, both sliders in steps of 1, then the current stage.
    void OnRefresh() override;
    // Events 2 to 5: the value refresh.
    void OnGeneratorEvent(int event) override;
    // On the press: the stage before or after, then the stage run and a redraw.
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    // On the release: stage 0, run, redraw.
    void OnMenuKey(bool pressed) override;
    // On the release: the temperature capture; refused (one tone a press) outside its windows.
    void OnZoomInKey(bool pressed) override;
    // On the release: test mode off, the page's step in the sequence, then Complete.
    void OnExitKey(bool pressed) override;
    // Nothing.
    void OnEnterKey(bool pressed) override;
    void OnZoomOutKey(bool pressed) override;
    void OnZoomBothKeys(bool pressed) override;
    // The chart images go with the screen.
    void OnClose() override;
    void Paint() override;

private:
    // The stage's settings, parameters and title; the chart image when there is none.
    void RunStage();
    // No value control takes the focus; edit mode ends.
    void MakeValuesUnfocusable();
    void SetFocusable(int slot, bool on);
    // The digital stages' check of the last refresh's values.
    void CheckDigitalValues();
    void ShowError(const TextString& message);
    void RefreshValues();
    void CaptureTemperatures();
    void StepStage(int16_t next);
    void PaintEchoPlot(Surface& s);
};
