// frmSonarChartData {1, 8, 1002}: Chart Data Shown, a 232 x 256 form centred on the display that
// chooses what the active sonar chart shows over its echoes: the digital depth's size and the
// readouts and bars of its overlay options.
//
// Every change, also while the size list is browsed, stores the chart's ChartOverlayOptions (the
// chart slot of the view that last painted as the active pane) and asks the GroupManager to reload
// the settings (command 13), so the chart follows each step. In the "Digital Data" group (mode 3,
// group 3) the depth and the readouts are shown elsewhere: the size list and the five readout
// boxes are made inactive there, and only the two bars stay usable.
//
// Known limits: the mode and group are read once, when the form opens. Everything runs under the
// screen Mutex on the task that delivers the screen's events and calls DataStorage: task only,
// may switch tasks, never on an interrupt path.
#pragma once

#include <cstdint>

#include "sonar/SonarChartViewRecords.h"
#include "ui/Screen.h"

// The screen's ViewKey id (type 1).
constexpr int32_t SonarChartDataScreenId = 1002;

class frmSonarChartData : public Screen {
public:
    enum Slot : int {
        SlotDepthSize = 0,
        // Slots 1 to 7 show overlay flags 0 to 6.
        SlotFirstFlag = 1,
        SlotWaterSpeed = 1,
        SlotWaterDistance = 2,
        SlotWaterTemperature = 3,
        SlotTemperature2 = 4,
        SlotTemperature3 = 5,
        SlotZoomBar = 6,
        SlotZoneAlarmBar = 7,
        SlotTitle = 8,
        SlotCount = 9,
    };
    static constexpr int FlagBoxCount = 7;
    // The "Digital Data" group, where only the bars can be changed.
    static constexpr int DigitalDataMode = 3;
    static constexpr int DigitalDataGroup = 3;

    explicit frmSonarChartData(const ScreenCreateParams& params);

protected:
    void Build() override;
    void Load() override;
    void OnControlChanged(int slot) override;

private:
    ControlRef slots_[SlotCount];
    int16_t rows_[SlotCount][4] = {};
    int16_t chartSlot_ = 0;
    ChartOverlayOptions options_;
};
