// frmSonarSimulator {1, 8, 1017}: the Sonar Simulator page over record 8. The pane factory can
// build it, but nothing in the product opens it (the sonar menu's simulator row switches the
// simulator itself). It stands at the left edge, 320 x 137, its top 15 pixels above the middle of
// the place it is given, and subscribes to generator event 25.
//
// Only "Sonar Simulator On" can be changed: "Chart Used" has no items and, with "Simulate
// Position", is not selectable and left out of the focus walk; both are drawn as usual. Each change stores and applies record 8 at
// once with the first chart (0, not the default course) and the last box's flag, then asks the
// GroupManager to reload the settings (command 13).
//
// Known limits: the list never holds a chart, so the record's chart is always written as 0.
//
// Concurrency: the operations run under the shared screen Mutex on the GroupManager's task; the
// record takes DataStorage's mutex and then the engine mutex inside it. Task only, may switch
// tasks, never on an interrupt path.
#pragma once

#include <cstdint>

#include "ui/Screen.h"

constexpr int32_t SonarSimulatorScreenId = 1017;

class frmSonarSimulator : public Screen {
public:
    enum Slot : int {
        SlotSimulatorOn = 0,
        SlotChartUsed = 1,
        SlotTitle = 2,
        SlotSimulatePosition = 3,
        SlotCount = 4,
    };
    static constexpr Point FormSize{320, 137};
    // The page's top stands this far above the middle of the place it is given.
    static constexpr int RaisedBy = 15;

    static const ControlDescriptor Form[SlotCount];

    explicit frmSonarSimulator(const ScreenCreateParams& params);

protected:
    void Build() override;
    // Record 8 into the boxes; only the first box stays in the focus walk.
    void OnRefresh() override;
    // Nothing while the list edits; otherwise record 8 stored and command 13.
    void OnControlChanged(int slot) override;

private:
    ControlRef slots_[SlotCount];
    int16_t rows_[SlotCount][4] = {};
};
