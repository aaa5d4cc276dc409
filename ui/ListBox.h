// ListBox: a vertical list of text items, one of them selected, with a vertical and a horizontal
// scroll bar that appear only while the items do not fit.
//
// The items are ListItems in an ItemList; firstItem holds the item on the top row so that drawing
// starts there without a walk. In edit mode UP and DOWN move the selection, one item a press for
// the first five presses of a held key and then 2, 3, 4 and 5 items; LEFT and RIGHT scroll the
// texts sideways by 20 pixels. The selection moves with the least scrolling that keeps it in
// view, or centred where a screen asks for it.
//
// Indexes come from stored records, so Select and ScrollTo clamp them to the items: an empty
// list selects nothing (no selected item) and a selection is never left past the last item.
// The selection is always left in view, also in a list box too low for two rows. The framed
// boxes are not clipped by the surface's clip rectangle, so every box drawn is cut to the list
// area; the texts are clipped to their rows.
//
// Drawing, help and the setters that measure texts run on the task that holds the screen Mutex
// and ask the graphics server for metrics and colours (they may switch tasks; not on an interrupt
// path).
#pragma once

#include <cstdint>

#include "graphics/Font.h"
#include "runtime/TextString.h"
#include "ui/Control.h"
#include "ui/ItemList.h"
#include "ui/ListItem.h"
#include "ui/ScrollBar.h"

// The height of one list row in font: its line height less its descent, plus 4; 0 for a number
// that names no font. Takes the resource lock; may switch tasks.
int ListRowHeight(int font);

// The shadow and greyed-text colour roles for greyed rows on a list's white box (onList), or back
// to the standard ones. Asks the graphics server; may switch tasks.
void SetListShadowColours(Surface& surface, bool onList);

class ListBox : public FocusableControl {
public:
    // The bars run along the right and bottom edges inside the frame; font 11; empty.
    ListBox(Point position, Point size, const SurfaceRef& surface, bool showCaption, int listStyle);

    void Draw(bool active) override;
    // The call-out beside the selected row.
    void DrawHelp() override;
    bool OnDownKey(bool pressed) override;
    bool OnUpKey(bool pressed) override;
    bool OnLeftKey(bool pressed) override;
    bool OnRightKey(bool pressed) override;
    // Saves the selection for CancelEdit.
    bool Edit(bool begin) override;
    // Selects the item of edit begin again, centred.
    void CancelEdit() override;

    // The row height follows the font; a number that names no font changes nothing.
    void SetItemFont(int font);
    // No items, no selection, no scroll; both bars hidden.
    void Clear();
    // Appends an item; the list widens its content to the caption's width + 6. Nothing when the
    // heap has no room.
    void AddItem(const TextString& caption, uint8_t enabled);
    // Selects index (clamped to the items), scrolled so that it is in view: centred, or with the
    // least scrolling. Nothing is selected in an empty list.
    void Select(int index, bool centred);
    // The selected item; null in an empty list.
    ListItemRef GetSelectedItem() const;
    // The item at index, walked the shorter way from the head, the top row or the tail; null
    // outside the items.
    ListItemRef ItemAt(int index) const;
    // The top row shows item first, kept between 0 and the last full page.
    void ScrollTo(int first);
    // The rows the list area shows whole.
    int GetVisibleRows() const;
    // The height that shows every item: the rows, the frame and, for items wider than the list,
    // the horizontal bar.
    int GetContentHeight() const;
    // Moves and sizes the list box and lays its bars out again (the drop-down places its list).
    void SetGeometry(Point position, Point size);
    // Which bars the items need, then each bar's place, range and window.
    void UpdateScrollBars();

    ScrollBar verticalBar;
    ScrollBar horizontalBar;
    int16_t downRepeat = 0;
    int16_t upRepeat = 0;
    int16_t step = 1;
    ItemList<ListItem> items;
    ListItemRef firstItem;
    int16_t firstVisible = 0;
    int16_t selected = 0;
    int16_t savedSelected = 0;
    int16_t hScroll = 0;
    int16_t itemCount = 0;
    int16_t contentWidth = 0;
    uint8_t showCaption = 0;
    int itemFont = FontControlDefault;
    int16_t rowHeight = 0;
    int listStyle = 0;

private:
    // The top of the list area, below the caption when there is one.
    int ListTop() const;
    // The height of the list area inside its frame, less the horizontal bar when it is shown.
    int ListHeight(bool horizontalShown) const;
    void LayoutHorizontalScrollBar(bool verticalShown);
    void LayoutVerticalScrollBar(bool horizontalShown);
    // A press of DOWN (+1) or UP (-1) with its repeat count.
    bool MoveSelection(int direction, int16_t& repeat);
};
