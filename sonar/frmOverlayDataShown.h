// frmOverlayDataShown: the "Overlay Data Shown" screen, where the user chooses which sensor
// values the focused pane draws over its picture, in which order and how large.
//
// The screen edits the stored list of the focused pane's overlay slot. Its list control shows the
// fields of that list first, in their order and marked, then every field the list lacks, unmarked
// and small. The list stays in edit mode: UP and DOWN move the selection, ENTER switches the
// selected field off (it leaves the list) or on (it goes to the end), LEFT and RIGHT set the
// size of the selected field. A size chosen for an unmarked field lasts until the rows are
// rebuilt, unless ENTER switches the field on first. EXIT stores the list, announces the change
// and has the views reload their settings. A stored item that the painter cannot draw (a field
// outside 0..5 or a size outside 0..2) is not shown as a row but stays in the list and in the
// record; a list of 99 items takes no more, since a longer one would read back as empty.
//
// Concurrency: every operation runs under the screen Mutex on the task that delivers the screen's
// events (task only; may switch tasks through DataStorage, the graphics server and GroupManager
// messages; never on an interrupt path).
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"
#include "sonar/OverlayDataList.h"
#include "ui/Screen.h"

class MultiColumnList;
class OptionSelector;

constexpr int32_t OverlayDataShownViewId = 21;

// The screen's texts, each in the eleven languages.
enum OverlayShownText : int {
    OverlayShownTextTitle,
    OverlayShownTextDataSize,
    OverlayShownTextSmall,
    OverlayShownTextMedium,
    OverlayShownTextLarge,
    OverlayShownTextCount
};
extern const TextGroup OverlayDataShownTexts[OverlayShownTextCount];

class frmOverlayDataShown : public Screen {
public:
    // Over the whole display, centred, whatever place the factory gives.
    explicit frmOverlayDataShown(const ScreenCreateParams& params);

    static constexpr int ListSlot = 0;
    static constexpr int SizeSlot = 1;
    static constexpr int TitleSlot = 2;
    static constexpr int SlotCount = 3;
    // Rows: the drawable items of a full list, then the six fields.
    static constexpr int RowLimit = OverlayDataCountLimit - 1 + OverlayFieldCount;

    MultiColumnList* List() const;
    OptionSelector* SizeSelector() const;

    ControlRef slots[SlotCount];
    int16_t rows[SlotCount][4] = {};
    // The list being edited, as stored.
    OverlayDataList shownList;
    // One item a row.
    OverlayDataList displayList;
    int16_t overlaySlot = 0;
    // Per row: the index of its item in the shown list, or -1 for a field the list lacks.
    int16_t shownIndexOfRow[RowLimit] = {};

protected:
    void Complete() override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void OnControlChanged(int slot) override;
    void OnEditEnter(int slot) override;
    void Build() override;
    void Load() override;

private:
    // The rows again from the shown list, keeping the selection and the scroll.
    void Rebuild();
    // The shown-list index of the selected row, or -1.
    int SelectedShownIndex() const;
    // LEFT (right false) or RIGHT on the size selector.
    void StepSize(bool pressed, bool right);
};
