// The Internal System Information page on figures and a ring of the test's own, for the tests and
// the picture: the live figures and the monitor's ring change with everything the harness does.
#pragma once

#include <algorithm>

#include "screens/frmSystemInformation.h"

class FixedSystemInformation : public frmSystemInformation {
public:
    using frmSystemInformation::frmSystemInformation;

    // A ring of count samples of value from a fresh start (the first sample at index 1), or,
    // with 320 or more, a ring that has wrapped and holds 319.
    void FillRing(int32_t source, int count, int32_t value)
    {
        history = SystemMonitorHistory();
        history.source = source;
        std::fill(std::begin(history.ring), std::end(history.ring), value);
        if (count < SystemMonitorHistorySize) {
            history.oldest = 0;
            history.newest = static_cast<int16_t>(count);
        } else {
            history.oldest = 1;
            history.newest = 0;
        }
    }

    SystemFigures figures;
    SystemMonitorHistory history;

protected:
    void ReadFigures(SystemFigures& out) const override { out = figures; }
    void ReadHistory(SystemMonitorHistory& out) const override { out = history; }
};
