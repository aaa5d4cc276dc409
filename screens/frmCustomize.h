// frmCustomize {1, 8, 7}: what a digital readout pane of the current group shows, a 200 x 276
// list centred on the display with the six readouts of CustomizeChoices.
//
// The pane is the GroupManager's focused one, taken when the screen is made (the pane selection
// that opens the screen has just stored it). Load reads that pane of the current mode's current
// group from the stored layout and selects, centred, the readout it shows (the first row for any
// other view). Completing replaces the pane in the stored layout by a pane of the chosen readout
// at the same position and size: the new pane is added at the end, the old one deleted by its
// index, which moves the new one into its place, so the pane keeps its index; then the
// GroupManager reloads the group (command 1) and comes back with the pane at that position chosen
// (command 9). The replacement is made only after the pane was read and the new one added: a
// failed read, or a full group that refuses the add, leaves the stored group as it was.
//
// Everything runs under the screen Mutex on the task that delivers the screen's events and calls
// DataStorage: task only, may switch tasks, never on an interrupt path. The construction reads
// the GroupManager's focused pane without a lock, as other tasks may.
#pragma once

#include <cstdint>

#include "runtime/Point.h"
#include "runtime/TextGroup.h"
#include "services/ViewKey.h"
#include "ui/ListBox.h"
#include "ui/Screen.h"

// The screen's ViewKey id (type 1).
constexpr int32_t CustomizeScreenId = 7;

struct CustomizeChoice {
    int32_t viewId;
    const TextGroup* name;
};

constexpr int CustomizeChoiceCount = 6;
extern const CustomizeChoice CustomizeChoices[CustomizeChoiceCount];

class frmCustomize : public Screen {
public:
    enum Slot : int { SlotList = 0, SlotTitle = 1, SlotCount = 2 };

    explicit frmCustomize(const ScreenCreateParams& params);

    ListBox* List() const;

protected:
    void Build() override;
    void Load() override;
    // Pops the screen, then replaces the pane by the chosen readout.
    void Complete() override;

private:
    ControlRef slots_[SlotCount];
    int16_t rows_[SlotCount][4] = {};
    const CustomizeChoice* choices_ = CustomizeChoices;
    int choiceCount_ = CustomizeChoiceCount;
    int mode_ = -1;
    int group_ = -1;
    int16_t pane_ = -1;
    bool paneRead_ = false;
    ViewKey paneKey_;
    Point panePosition_;
    Point paneSize_;
};
