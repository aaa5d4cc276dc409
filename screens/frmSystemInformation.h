// frmSystemInformation {1, 8, 6}: the hidden Internal System Information page, opened only by a
// key sequence on a choice dialog. It shows the mailboxes, the shared handles and the heap bytes
// in use and at their peak, and a history plot of the system monitor's samples.
//
// Each paint reads the six figures afresh into their labels, paints the form, then plots the
// monitor's ring inside the "History" box: newest sample at the right, one column a sample,
// going back from the ring's newest index to its oldest while there is room in the box. A
// sample's height is its share of the source's scale (the arena's size for heap bytes, 200
// handles, 100 for the kernel word) of the plot's height. The "CPU Clock (MHz)" field can be
// edited but changes nothing.
//
// Known limits: the ring is copied under the monitor's mutex once a paint, so a sample taken
// while the page paints shows at the next paint. A sample outside 0 to its scale is drawn as the
// nearest end, so the plot stays inside its box.
//
// Concurrency: the operations run under the shared screen Mutex on the GroupManager's task; the
// figures take the kernel lock, the ring copy the monitor's mutex, each inside it. Task only, may
// switch tasks, never on an interrupt path.
#pragma once

#include <cstdint>

#include "services/SystemMonitor.h"
#include "ui/Screen.h"

constexpr int32_t SystemInformationScreenId = 6;

// The six figures the page shows.
struct SystemFigures {
    int mailboxes = 0;
    int mailboxPeak = 0;
    int handles = 0;
    int handlePeak = 0;
    int heapBytes = 0;
    int heapPeak = 0;
};

class frmSystemInformation : public Screen {
public:
    enum Slot : int {
        SlotCpuClock = 0,
        SlotTitle = 1,
        SlotMailboxBox = 2,
        SlotResourceBox = 3,
        SlotHeapBox = 4,
        SlotMailboxesUsed = 5,
        SlotMailboxPeak = 6,
        SlotHandlesUsed = 7,
        SlotHeapUsed = 8,
        SlotHandlePeak = 9,
        SlotHeapPeak = 10,
        SlotHistoryBox = 11,
        SlotCount = 12,
    };
    static constexpr int CpuClockMaximum = 99;
    static constexpr int CpuClockShown = 50;

    // 320 x 320, centred on the display.
    explicit frmSystemInformation(const ScreenCreateParams& params);

    static const ControlDescriptor Form[SlotCount];
    // The sample that fills the plot's height for source.
    static int HistoryScale(int32_t source);

protected:
    void Build() override;
    // The CPU clock field: 0 to 99, whole, unsigned, showing 50.
    void Load() override;
    // The CPU clock field is shown only: nothing follows from an edit.
    void OnControlChanged(int slot) override;
    // The labels from the figures, the form, then the plot.
    void Paint() override;

    // What the page shows: the live figures and the system monitor's ring.
    virtual void ReadFigures(SystemFigures& out) const;
    virtual void ReadHistory(SystemMonitorHistory& out) const;

private:
    void ShowFigure(int slot, int value, bool peak);
    void PaintHistory();

    ControlRef slots_[SlotCount];
    int16_t rows_[SlotCount][4] = {};
    // A member rather than a local: the ring is too large for a task's stack.
    SystemMonitorHistory history_;
};
