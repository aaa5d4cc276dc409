// frmSonarDepthRange {1, 8, 1005}: a list of the depth ranges of the depth unit's table row, at
// the display's left edge with its bottom on the display's bottom edge; each range the user
// moves to while browsing is applied at once.
//
// Load lists the row's ranges up to the deepest one within 1000 ft, in whole units. The span the
// stored range shows (its lower limit less its start, each rounded to whole units, so a stored
// value of any size arrives as a whole number) is kept between the first and the last listed
// range and selected; when it is no table range it is listed as an extra entry before the next
// larger one. Under the automatic range, while the depth is valid, a table range that would put
// the depth outside 40 to 95 per cent of it is listed greyed and choosing it changes nothing.
// Moving to a selectable entry stores the range from the surface down to that lower limit (the
// automatic flag as it was) and reloads the settings; ENTER or EXIT ends the list and closes.
//
// Concurrency: every operation runs under the shared screen Mutex on the GroupManager's task;
// the sonar API takes the record store's and the engine's mutexes, the depth is copied under the
// sensor monitor's mutex. Task only; may switch tasks; never on an interrupt path.
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"
#include "runtime/UnitsRecord.h"
#include "sonar/DepthRangeTable.h"
#include "sonar/SonarRecords.h"
#include "ui/ListBox.h"
#include "ui/Screen.h"

constexpr int32_t SonarDepthRangeScreenId = 1005;

enum DepthRangeSlot : int { DepthRangeListSlot = 0, DepthRangeTitleSlot = 1, DepthRangeSlotCount = 2 };

extern const TextGroup DepthRangeTitleText;

// One entry of the list: a lower limit in the depth unit, and whether choosing it applies it.
struct DepthRangeEntry {
    int16_t range = 0;
    uint8_t selectable = 0;
};

// Every table entry and the inserted span.
constexpr int DepthRangeListCapacity = DepthRangeEntryCount + 1;

class frmSonarDepthRange : public Screen {
public:
    // 92 x 260 at the left edge, its bottom on the surface's bottom edge.
    explicit frmSonarDepthRange(const ScreenCreateParams& params);

    ListBox* List() const;

    SonarRangeRecord range;
    UnitsRecord units;
    DepthRangeEntry entries[DepthRangeListCapacity];
    int16_t entryCount = 0;
    ControlRef slots[DepthRangeSlotCount];
    int16_t rows[DepthRangeSlotCount][4] = {};

protected:
    void Build() override;
    void Load() override;
    // While browsing: a selectable entry becomes the range, stored, applied and reloaded.
    void OnControlChanged(int slot) override;
    // As ENTER: ends the browse, which closes the screen.
    void OnExitKey(bool pressed) override;
    // Announces the change of key 7, then pops the screen.
    void Complete() override;
};
