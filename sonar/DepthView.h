// DepthView: the depth in large digits with the shallow and deep alarm depths below it, built for
// the view id 1005 (the top-left pane of "Digital Data").
//
// The depth is channel 0's with the keel offset, the alarm depths those of the sensor monitor's
// alarm settings, shown whether the alarms are on or off, all in the depth unit of the units
// record (read again at every refresh). An invalid depth shows only while the blink state is on,
// and so does the depth of a raised shallow or deep alarm, so each blinks on its own.
//
// Concurrency: the events, the refresh and the paint run with the screen Mutex held (Screen takes
// it), on the GroupManager's or the EventGenerator's task: task only, may switch tasks, never on
// an interrupt path. The paint reads the blink state under the EventGenerator's mutex, then the
// values under the sensor monitor's; the two are never held together.
#pragma once

#include "runtime/TextGroup.h"
#include "runtime/TextString.h"
#include "runtime/UnitsRecord.h"
#include "ui/Screen.h"

constexpr int32_t DepthViewId = 1005;

// The labels of the alarm depths, each in the eleven languages; the title is the depth readout's
// label.
enum DepthViewText : int { DepthTextShallow, DepthTextDeep, DepthTextCount };
extern const TextGroup DepthViewTexts[DepthTextCount];

class DepthView : public Screen {
public:
    explicit DepthView(const ScreenCreateParams& params);

    // The three value texts of a paint, each empty while it is blinked off.
    struct Readings {
        TextString depth;
        TextString shallow;
        TextString deep;
    };
    // The texts from the sensor monitor for the blink state blink, in the view's depth unit.
    Readings Read(bool blink) const;

    TextString unitText;
    UnitsRecord units;

protected:
    void OnRefresh() override;
    void Load() override;
    void Paint() override;
};
