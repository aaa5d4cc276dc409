// The list box: selection and scrolling, the two bars, the keys of edit mode and drawing.
//
// Which bars are needed is decided twice: the vertical bar narrows the room for the texts, which
// can bring in the horizontal bar, which lowers the list area, which can bring in the vertical
// bar after all. Both decisions use the list area as it is drawn (below the caption when there
// is one), so a bar is laid out exactly when it was counted as needed and the two never overlap.
#include "ui/ListBox.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/CalloutBox.h"
#include "graphics/DrawingConstants.h"
#include "graphics/GraphicsServer.h"

namespace {

// The caption line is this much taller than the caption.
constexpr int CaptionGap = 4;
// An item is this much wider than its text; rows start this far inside the list area.
constexpr int ItemMargin = 6;
// RowInset also indents each text from the left edge of its row box, and DrawHelp uses
// EdgeBarInset where Draw uses this.
constexpr int RowInset = 4;
// A held arrow moves one item a press until this many presses, then one more a press up to
// MaxStep items.
constexpr int RepeatsBeforeAcceleration = 5;
// Traced through MoveSelection for a held key: presses 1 to 5 move one item each while repeat
// counts up to 5, then presses 6, 7, 8 and 9 move 2, 3, 4 and 5 items, and every later press moves
// 5.
constexpr int MaxStep = 5;
// LEFT and RIGHT scroll the texts by this many pixels.
constexpr int HorizontalStep = 20;

// The shadow roles of greyed texts in a list, their colours there, and the standard shadow colours.
constexpr int ShadowRoles[] = {ColourRoleShadowFace, ColourRoleShadow, ColourRoleShadowedText,
                               ColourRoleShadowedTextSecond};
// Paired by position with ShadowRoles: SetListShadowColours gives role i the colour at index i of
// the chosen table.
constexpr int ListShadowColours[] = {19, 0, 20, 21};
constexpr int StandardShadowColours[] = {15, 16, 17, 18};

}  // namespace

// Returns 0 when the metrics call fails, and SetItemFont takes 0 to mean the font number is
// unusable. Example: line height 14 and descent 3 give a row height of 15.
int ListRowHeight(int font)
{
    int lineHeight = 0;
    int descent = 0;
    int ascent = 0;
    int margin = 0;
    if (GraphicsGetFontMetrics(font, lineHeight, descent, ascent, margin) != GraphicsDone) return 0;
    return lineHeight - descent + 4;
}

// Draw calls this with true before the rows and with false after them, so later drawing on the
// same surface gets the standard shadow colours back.
void SetListShadowColours(Surface& surface, bool onList)
{
    const int (&colours)[4] = onList ? ListShadowColours : StandardShadowColours;
    for (int i = 0; i < 4; ++i) surface.SetColour(ShadowRoles[i], colours[i]);
}

ListBox::ListBox(Point position, Point size, const SurfaceRef& surface, bool showCaption, int listStyle)
    : FocusableControl(position, size, surface),
      verticalBar(*this, true),
      horizontalBar(*this, false),
      showCaption(showCaption ? 1 : 0),
      listStyle(listStyle)
{
    // SetItemFont must set rowHeight first, since GetVisibleRows divides by it and the bar layout
    // multiplies by it.
    SetItemFont(FontControlDefault);
    Clear();
}

void ListBox::SetItemFont(int font)
{
    const int fontRowHeight = ListRowHeight(font);
    // A failed lookup leaves both the old font and the old row height in place, and the bars are
    // not laid out again.
    if (fontRowHeight <= 0) return;
    itemFont = font;
    rowHeight = static_cast<int16_t>(fontRowHeight);
    UpdateScrollBars();
}

void ListBox::Clear()
{
    // firstItem holds its own reference to the item on the top row, so it is released together
    // with the list.
    firstItem.Release();
    items.Clear();
    itemCount = 0;
    firstVisible = 0;
    selected = 0;
    downRepeat = 0;
    upRepeat = 0;
    contentWidth = 0;
    hScroll = 0;
    // Resetting step makes the next held arrow start again at one item a press.
    step = 1;
    verticalBar.Empty();
    horizontalBar.Empty();
}

void ListBox::AddItem(const TextString& caption, uint8_t enabled)
{
    // itemCount is an int16_t, so the list stops growing at INT16_MAX rather than letting the
    // count wrap.
    if (itemCount == INT16_MAX) return;
    ListItem* item = new ListItem(caption, enabled);
    if (item == nullptr) return;
    items.Append(item);
    itemCount = items.count;
    // Only the first item added becomes the top row; firstVisible is already 0 from Clear.
    if (!firstItem) firstItem = items.head;
    Point size;
    GraphicsMeasureText(itemFont, caption, size);
    // contentWidth only grows, so it tracks the widest caption. Example: a caption measuring 120
    // pixels raises it to 126.
    contentWidth = static_cast<int16_t>(std::max<int>(contentWidth, size.x + ItemMargin));
    UpdateScrollBars();
}

// Example: with 100 items and firstVisible 40, index 45 costs 45 steps from the head, 54 from the
// tail and 5 from the top row, so the walk starts at firstItem.
ListItemRef ListBox::ItemAt(int index) const
{
    if (index < 0 || index >= itemCount) return ListItemRef();
    const int fromHead = index;
    const int fromTail = itemCount - 1 - index;
    // Without a top row this distance is itemCount, which is never at most fromHead, so the top
    // row is never chosen as the start.
    const int fromTop = firstItem ? std::abs(index - firstVisible) : itemCount;
    ListItemRef item;
    int at = 0;
    // On a tie the top row wins, then the head.
    if (fromTop <= fromHead && fromTop <= fromTail) {
        item = firstItem;
        at = firstVisible;
    } else if (fromHead <= fromTail) {
        item = items.head;
        at = 0;
    } else {
        item = items.tail;
        at = itemCount - 1;
    }
    while (item && at < index) {
        item = item->next;
        ++at;
    }
    while (item && at > index) {
        item = item->prev;
        --at;
    }
    return item;
}

void ListBox::Select(int index, bool centred)
{
    // The selection stays 0, but in an empty list ItemAt(0) returns null, so GetSelectedItem
    // returns null.
    if (itemCount == 0) {
        selected = 0;
        firstVisible = 0;
        firstItem.Release();
        UpdateScrollBars();
        return;
    }
    index = std::clamp(index, 0, itemCount - 1);
    // A list too low for one whole row still counts one row, so the window arithmetic below keeps
    // working.
    const int rows = std::max(GetVisibleRows(), 1);
    int first = firstVisible;
    if (rows >= itemCount) {
        first = 0;
    } else if (centred) {
        // Example with 20 items and 5 rows: index 1 gives first 0, index 10 gives first 8 (since
        // 10 ≤ 17), and index 19 gives first 15, the last full page.
        if (index < rows / 2) {
            first = 0;
        } else if (index <= itemCount - (rows + 1) / 2) {
            first = index - rows / 2;
        } else {
            first = itemCount - rows;
        }
    } else if (index > firstVisible && index < firstVisible + rows - 1) {
        first = firstVisible;
    } else if (index >= firstVisible + rows - 1) {
        first = index + 1 - rows;
    } else {
        first = std::max(index - 1, 0);
    }
    // The selection stays in view even in a list too low for two rows.
    first = std::clamp(first, std::max(index + 1 - rows, 0), index);
    first = std::clamp(first, 0, std::max(itemCount - rows, 0));
    // ItemAt walks from the old firstVisible and firstItem, so both must be replaced only after it
    // returns. Draw counts indexes from firstVisible along the list from firstItem, so the two
    // must always name the same item.
    firstItem = ItemAt(first);
    firstVisible = static_cast<int16_t>(first);
    selected = static_cast<int16_t>(index);
    UpdateScrollBars();
}

ListItemRef ListBox::GetSelectedItem() const { return ItemAt(selected); }

// The selection is not moved, so it can end up out of view.
void ListBox::ScrollTo(int first)
{
    const int rows = std::max(GetVisibleRows(), 1);
    first = std::clamp(first, 0, std::max(itemCount - rows, 0));
    firstItem = ItemAt(first);
    firstVisible = static_cast<int16_t>(first);
    UpdateScrollBars();
}

int ListBox::ListTop() const { return showCaption != 0 ? y + textHeight + CaptionGap : y; }

int ListBox::ListHeight(bool horizontalShown) const
{
    // Both the top and bottom frame insets and any caption are taken off, and the horizontal bar's
    // thickness too when it is counted as shown.
    return height - 2 * EdgeBarInset - (ListTop() - y) - (horizontalShown ? EdgeBarThickness : 0);
}

int ListBox::GetVisibleRows() const
{
    if (rowHeight <= 0) return 0;
    // This uses the bar's current visibility, as set by the last UpdateScrollBars. Integer
    // division drops a partial row; for example, 100 pixels with 15-pixel rows gives 6.
    return std::max(ListHeight(horizontalBar.visible != 0), 0) / rowHeight;
}

int ListBox::GetContentHeight() const
{
    // The test checks the full inner width, with no room kept for a vertical bar.
    const bool wide = width - 2 * EdgeBarInset < contentWidth;
    return rowHeight * itemCount + (wide ? EdgeBarRoom : 2 * EdgeBarInset);
}

void ListBox::SetGeometry(Point position, Point size)
{
    Place(position.x, position.y, size.x, size.y);
    UpdateScrollBars();
}

void ListBox::UpdateScrollBars()
{
    const int total = rowHeight * itemCount;
    bool verticalNeeded = ListHeight(false) < total;
    // This first horizontal decision is based on the first vertical guess. Each layout below then
    // takes the other bar's final decision.
    const bool horizontalNeeded = width - (verticalNeeded ? EdgeBarRoom : 2 * EdgeBarInset) < contentWidth;
    verticalNeeded = ListHeight(horizontalNeeded) < total;
    LayoutHorizontalScrollBar(verticalNeeded);
    LayoutVerticalScrollBar(horizontalNeeded);
}

void ListBox::LayoutHorizontalScrollBar(bool verticalShown)
{
    const int visibleWidth = width - (verticalShown ? EdgeBarRoom : 2 * EdgeBarInset);
    if (visibleWidth >= contentWidth) {
        horizontalBar.Empty();
        return;
    }
    // The bar's range is the content width, and its window is the visible slice that starts at
    // hScroll.
    horizontalBar.Layout(x + EdgeBarInset, bottom - EdgeBarThickness - 1, visibleWidth, EdgeBarThickness, 0,
                         contentWidth, hScroll, hScroll + visibleWidth);
    horizontalBar.visible = 1;
}

void ListBox::LayoutVerticalScrollBar(bool horizontalShown)
{
    const int visibleHeight = ListHeight(horizontalShown);
    const int total = itemCount * rowHeight;
    if (visibleHeight >= total) {
        verticalBar.Empty();
        return;
    }
    // The window is in pixels. Example: firstVisible 3 with 15-pixel rows gives a window of 45 to
    // 45 + visibleHeight.
    const int top = firstVisible * rowHeight;
    verticalBar.Layout(right - EdgeBarThickness - 1, ListTop() + EdgeBarInset, EdgeBarThickness, visibleHeight, 0,
                       total, top, top + visibleHeight);
    verticalBar.visible = 1;
}

bool ListBox::MoveSelection(int direction, int16_t& repeat)
{
    // The repeat count and step move on before the edge test, so presses held at an end still
    // accelerate. step is shared by UP and DOWN.
    if (repeat < RepeatsBeforeAcceleration) {
        ++repeat;
    } else if (step < MaxStep) {
        ++step;
    }
    const int last = itemCount - 1;
    // Returns true without moving when the list is empty or the selection is already at the end it
    // moves toward, and false after a move.
    if (itemCount == 0 || selected == (direction > 0 ? last : 0)) return true;
    // A large step stops at the end. Example: with 10 items, selection 8 and step 5, the selection
    // becomes 9.
    Select(std::clamp(selected + direction * step, 0, last), false);
    return false;
}

bool ListBox::OnDownKey(bool pressed)
{
    if (pressed) return MoveSelection(1, downRepeat);
    // Releasing the key resets this key's count and the shared step.
    downRepeat = 0;
    step = 1;
    return false;
}

bool ListBox::OnUpKey(bool pressed)
{
    if (pressed) return MoveSelection(-1, upRepeat);
    upRepeat = 0;
    step = 1;
    return false;
}

bool ListBox::OnRightKey(bool pressed)
{
    if (!pressed) return false;
    // end is the largest scroll. Example: with content 300 wide and a bar 200 wide, end is 100, so
    // a press from 90 stops at 100, not 110.
    const int end = contentWidth - horizontalBar.width;
    if (horizontalBar.visible == 0 || hScroll >= end) return true;
    hScroll = static_cast<int16_t>(std::min(hScroll + HorizontalStep, end));
    // Laying the bar out again moves its window to the new hScroll; the vertical bar's visibility
    // is left as it is.
    LayoutHorizontalScrollBar(verticalBar.visible != 0);
    return false;
}

bool ListBox::OnLeftKey(bool pressed)
{
    if (!pressed) return false;
    if (horizontalBar.visible == 0 || hScroll <= 0) return true;
    hScroll = static_cast<int16_t>(std::max(hScroll - HorizontalStep, 0));
    LayoutHorizontalScrollBar(verticalBar.visible != 0);
    return false;
}

bool ListBox::Edit(bool begin)
{
    editing = begin ? 1 : 0;
    // The selection is saved on both begin and end; only CancelEdit reads it back.
    savedSelected = selected;
    return editing != 0;
}

void ListBox::CancelEdit()
{
    editing = 0;
    Select(savedSelected, true);
}

void ListBox::Draw(bool screenActive)
{
    Surface* s = surface.Get();
    if (visible == 0 || s == nullptr) return;
    const int listTop = ListTop();
    if (showCaption != 0) DrawCaptionLine(*s, screenActive, listTop - 1);

    // The alternate fill and plain role colour mark the selection only while this focused list is
    // being edited on the active screen.
    const bool selectionFirst = screenActive && focused != 0 && editing != 0;
    const int selectionStyle = selectionFirst ? BoxStyleFillAlternate : BoxStyleFillSecond;
    const int selectionFlags = selectionFirst ? TextRoleColour : TextRoleColour | TextSecondRole;

    DrawOnValueBackground(*s, x, listTop, right, bottom, listStyle);
    // The right and bottom limits stop short of any shown bar, so row boxes never cover the bars.
    const int innerRight = right - EdgeBarInset - (verticalBar.visible != 0 ? EdgeBarThickness : 0);
    const int innerBottom = bottom - EdgeBarInset - (horizontalBar.visible != 0 ? EdgeBarThickness : 0);

    s->SetFont(itemFont);
    SetListShadowColours(*s, true);
    int index = firstVisible;
    int rowTop = listTop + RowInset;
    // The loop ends after the last item or once a row would start at or below innerBottom, so the
    // last row drawn may be only partly shown.
    for (ListItemRef item = firstItem; item && rowTop < innerBottom; item = item->next, ++index, rowTop += rowHeight) {
        const int boxLeft = x + EdgeBarInset;
        // The box starts 2 pixels above the row top, and the text is drawn 2 pixels lower, back at
        // the row top.
        const int boxTop = rowTop - 2;
        const int boxBottom = std::min(boxTop + rowHeight - 1, innerBottom);
        // Each row is clipped to its own box, so texts shifted by hScroll and long captions stay
        // inside the row.
        s->SetClip(ToClipRect(boxLeft, boxTop, innerRight, boxBottom));
        int flags = TextAboveDescent;
        if (index == selected) {
            s->DrawFramedBox(boxLeft, boxTop, innerRight, boxBottom, selectionStyle);
            flags |= selectionFlags;
        }
        if (item->enabled == 0) flags |= TextShadow;
        s->DrawText(boxLeft + RowInset - hScroll, boxTop + 2, item->caption, flags, 0);
    }

    // The bars are drawn after the rows so they sit on top; the standard colours are restored
    // last.
    DrawEdgeBars(*s, verticalBar, horizontalBar);
    SetListShadowColours(*s, false);
}

void ListBox::DrawHelp()
{
    // The row top is the selection's offset from the top row times the row height. Example:
    // selection 7, firstVisible 4 and 15-pixel rows put it 45 pixels down.
    const int rowTop = ListTop() + EdgeBarInset + rowHeight * (selected - firstVisible);
    const int innerRight = right - EdgeBarInset - (verticalBar.visible != 0 ? EdgeBarThickness : 0);
    const int innerBottom = bottom - EdgeBarInset - (horizontalBar.visible != 0 ? EdgeBarThickness : 0);
    DrawCalloutBox(surface, helpText, Point(static_cast<int16_t>(x + EdgeBarInset), static_cast<int16_t>(rowTop)),
                   Point(static_cast<int16_t>(innerRight),
                         static_cast<int16_t>(std::min(rowTop + rowHeight - 1, innerBottom))));
}
