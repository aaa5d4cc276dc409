// DropDownList: the selected item of a list in a one-line box with an arrow button; in edit mode
// its embedded ListBox opens below or above the box and takes the arrow keys.
//
// The embedded list has no caption, the two-ring frame, and is permanently focused and editing,
// so it always draws its selection in the editing colours; LayoutPopup places it whenever an item
// is added: below the box when it fits there, else above when it fits there, else below in the
// height that is left, with its own scroll bar. SetIndex takes indexes from stored records and
// clamps them to the items; an empty list shows no value.
//
// Drawing, help and adding items run on the task that holds the screen Mutex and ask the graphics
// server for the surface size, metrics and colours (they may switch tasks; not on an interrupt
// path).
#pragma once

#include <cstdint>

#include "runtime/TextString.h"
#include "ui/Control.h"
#include "ui/ListBox.h"
#include "ui/ListItem.h"

class DropDownList : public FocusableControl {
public:
    DropDownList(Point position, Point size, const SurfaceRef& surface);

    // The caption line, the value box with the selected item and the arrow button; while editing
    // the open list too.
    void Draw(bool active) override;
    // The list's call-out while editing, the control's own otherwise.
    void DrawHelp() override;
    // The help text of the control and of its list.
    void SetHelpText(const TextString& help) override;
    // The keys go to the list.
    bool OnDownKey(bool pressed) override;
    bool OnUpKey(bool pressed) override;
    bool OnLeftKey(bool pressed) override;
    bool OnRightKey(bool pressed) override;
    // Saves the list's selection for CancelEdit.
    bool Edit(bool begin) override;
    // Selects the item of edit begin again.
    void CancelEdit() override;

    // An enabled item, then the list is placed again.
    void AddItem(const TextString& caption);
    void Clear();
    // Selects index, clamped to the items, centred in the list; returns 0.
    int SetIndex(int index);
    int GetIndex() const { return list.selected; }
    // Null in an empty list.
    ListItemRef GetSelectedItem() const { return list.GetSelectedItem(); }
    // The font the value box writes the selected item in.
    int ValueFont() const;
    // Places the list where it opens: its height is the items' (five rows at most), below the
    // box, above it, or below in the height left.
    void LayoutPopup();

    int16_t savedIndex = 0;
    ListBox list;
    int16_t popupWidth = 0;
    int16_t popupHeight = 0;
    int16_t popupX = 0;
    int16_t popupY = 0;
};
