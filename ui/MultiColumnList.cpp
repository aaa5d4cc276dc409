// The multi-column list's columns and cells, selection, scrolling, bar layout and drawing.
//
// Both bars are judged on one view height: the table less the caption, the header and, when
// shown, the horizontal bar, so a bar is shown exactly when the rows or columns it scrolls are
// cut off. The horizontal end is never below 0, so columns narrower than the view do not scroll.
// An empty table selects nothing: it draws no selection bar and no help. Cells are found by
// walking their column from the top, so drawing costs the first visible row's index in steps
// per column. Framed boxes are not cut by the clip rectangle, so every box drawn here lies
// inside the control.
#include "ui/MultiColumnList.h"

#include <algorithm>

#include "graphics/CalloutBox.h"
#include "graphics/DrawingConstants.h"
#include "graphics/Font.h"
#include "graphics/GraphicsServer.h"
#include "ui/ListBox.h"

namespace {

// Presses of a held key that move by one row, and the largest move.
constexpr int SlowPresses = 5;
// Held DOWN moves by 1 on presses one to five, then by 2, 3 and 4 on presses six to eight, and by
// 5 from the ninth on. UP and DOWN share one step, and a release of either resets it.
constexpr int MaxStep = 5;
// Pixels per LEFT or RIGHT press.
constexpr int SideStep = 20;
// Texts and titles start this far right of their column's left edge.
constexpr int CellIndent = 4;
// Scheme colour of the header line.
constexpr int HeaderLineColour = 4;

// The node index steps after the head of list, or null.
template <class T>
typename T::Ref NodeAt(const ItemList<T>& list, int index)
{
    typename T::Ref node = list.head;
    // A negative index yields the head. An index at or past the list's length runs off the end and
    // yields null, which the draw loops take as no more cells.
    for (int i = 0; i < index && node; ++i) node = node->next;
    return node;
}

}  // namespace

// These deleters are the ones the CountedRef aliases name; each passes the block to DestroyCounted
// with its own type.
void DestroyColumnCell(void* p) { DestroyCounted<ColumnCell>(p); }

void DestroyIconCell(void* p) { DestroyCounted<IconCell>(p); }

void DestroyColumn(void* p) { DestroyCounted<Column>(p); }

MultiColumnList::MultiColumnList(Point position, Point size, const SurfaceRef& surface, bool showCaption)
    : FocusableControl(position, size, surface),
      verticalBar(*this, true),
      horizontalBar(*this, false),
      showCaption(showCaption ? 1 : 0)
{
    // Clear does not touch verticalScroll or horizontalScroll, so both bars start allowed from
    // their member defaults, and an enable choice outlives a later Clear.
    Clear();
}

void MultiColumnList::Clear()
{
    columns.Clear();
    rowCount = 0;
    selected = 0;
    firstVisible = 0;
    downRepeat = 0;
    upRepeat = 0;
    contentWidth = 0;
    hScroll = 0;
    rowHeight = 0;
    maxLeading = 0;
    showHeader = 0;
    step = 1;
    verticalBar.Empty();
    horizontalBar.Empty();
}

Column* MultiColumnList::ColumnAt(int index) const
{
    // Checking the range first spares the list walk for a bad index. It also keeps a negative
    // index, which NodeAt would map to the head, from naming column 0.
    if (index < 0 || index >= columns.count) return nullptr;
    return NodeAt(columns, index).Get();
}

void MultiColumnList::AddColumn(int kind, int16_t left, int16_t right, int font, ColumnTextCallback textCallback,
                                ColumnIconCallback iconCallback, int32_t context)
{
    ColumnRef column = new Column;
    // A failed allocation returns before any metric or contentWidth changes, so the table is left
    // as it was.
    if (!column) return;
    int lineHeight = 0;
    int descent = 0;
    int ascent = 0;
    int margin = 0;
    // An unknown font is swapped for the default control font. The retry's result is not checked,
    // so if it fails too the metrics stay 0 and the row height floor is 4.
    if (GraphicsGetFontMetrics(font, lineHeight, descent, ascent, margin) != GraphicsDone) {
        font = FontControlDefault;
        GraphicsGetFontMetrics(font, lineHeight, descent, ascent, margin);
    }
    // Rows grow to the tallest column font and never shrink until Clear; the + 0 turns the int16_t
    // into int so std::max gets one type. Example: lineHeight 14, descent 3 and ascent 9 give
    // rowHeight at least 15, maxLeading at least 2 and textDrop 12.
    rowHeight = static_cast<int16_t>(std::max(rowHeight + 0, lineHeight - descent + 4));
    maxLeading = static_cast<int16_t>(std::max(maxLeading + 0, lineHeight - descent - ascent));
    column->kind = kind;
    column->left = left;
    column->right = right;
    column->font = font;
    column->textDrop = ascent + descent;
    column->textCallback = textCallback;
    column->iconCallback = iconCallback;
    column->context = context;
    columns.Append(column.Get());
    // contentWidth is the largest right edge of any column, not the last one's, so columns may be
    // added in any order.
    contentWidth = std::max(contentWidth, right);
    UpdateScrollBars();
}

void MultiColumnList::CountCell(int index)
{
    // Only column 0 counts rows. The draw loops stop at rowCount, so cells of other columns past
    // column 0's count are not drawn.
    if (index == 0) ++rowCount;
    UpdateScrollBars();
}

void MultiColumnList::AddCell(int index, const TextString& text, uint8_t enabled)
{
    Column* column = ColumnAt(index);
    if (column == nullptr) return;
    ColumnCellRef cell = new ColumnCell;
    if (!cell) return;
    cell->text = text;
    cell->enabled = enabled;
    column->cells.Append(cell.Get());
    CountCell(index);
}

void MultiColumnList::AddCallbackCell(int index, CellTextCallback callback, int32_t context, uint8_t enabled)
{
    Column* column = ColumnAt(index);
    if (column == nullptr) return;
    ColumnCellRef cell = new ColumnCell;
    if (!cell) return;
    // The cell's text stays empty until its callback answers true and Draw stores the value there.
    cell->callback = callback;
    cell->context = context;
    cell->enabled = enabled;
    column->cells.Append(cell.Get());
    CountCell(index);
}

void MultiColumnList::AddIconCell(int index, int iconSet, int iconId)
{
    Column* column = ColumnAt(index);
    if (column == nullptr) return;
    IconCellRef cell = new IconCell;
    if (!cell) return;
    cell->iconSet = iconSet;
    cell->iconId = iconId;
    // Icon cells go to iconCells, which only DrawIconColumn reads, while text cells go to cells,
    // which only DrawTextColumn reads; the column's kind decides which list is drawn.
    column->iconCells.Append(cell.Get());
    CountCell(index);
}

void MultiColumnList::AddIconCallbackCell(int index, CellIconCallback callback, int32_t context)
{
    Column* column = ColumnAt(index);
    if (column == nullptr) return;
    IconCellRef cell = new IconCell;
    if (!cell) return;
    cell->callback = callback;
    cell->context = context;
    column->iconCells.Append(cell.Get());
    CountCell(index);
}

void MultiColumnList::SetColumnTitle(int index, const TextString& title)
{
    Column* column = ColumnAt(index);
    if (column == nullptr) return;
    column->title = title;
    // Only the first title changes the layout. Later titles just replace text, and the header
    // stays on until Clear.
    if (showHeader != 0) return;
    showHeader = 1;
    UpdateScrollBars();
}

void MultiColumnList::SetRowCount(int n)
{
    // A negative count becomes 0, and a later cell of column 0 counts on from n.
    rowCount = std::max(n, 0);
    UpdateScrollBars();
}

void MultiColumnList::EnableVerticalScroll(bool enable)
{
    verticalScroll = enable ? 1 : 0;
    UpdateScrollBars();
}

void MultiColumnList::EnableHorizontalScroll(bool enable)
{
    horizontalScroll = enable ? 1 : 0;
    UpdateScrollBars();
}

int MultiColumnList::GetVisibleRows() const
{
    // Before any column rowHeight is 0, and this return keeps the division below from dividing by
    // zero.
    if (rowHeight <= 0) return 0;
    // Example without caption: height 100 leaves 95. A header with rowHeight 15 takes 16, leaving
    // 79, and with no horizontal bar 79 / 15 gives 5 whole rows.
    int view = showCaption != 0 ? height - textHeight - 9 : height - 5;
    if (showHeader != 0) view -= rowHeight + 1;
    if (horizontalBar.visible != 0) view -= EdgeBarThickness;
    return std::max(view, 0) / rowHeight;
}

int MultiColumnList::GetContentHeight() const
{
    // Room below the rows for the horizontal bar is counted when the columns are wider than the
    // control less its two insets.
    return rowHeight * rowCount + (width - 2 * EdgeBarInset < contentWidth ? EdgeBarRoom : 2 * EdgeBarInset);
}

void MultiColumnList::Select(int index, bool centred)
{
    // An empty table clamps every index to 0, which Draw and DrawHelp then skip because 0 is not
    // below rowCount.
    index = std::clamp(index, 0, std::max(rowCount - 1, 0));
    const int rows = GetVisibleRows();
    if (rows >= rowCount) {
        firstVisible = 0;
    } else if (centred) {
        // Centred example with 20 rows and 5 on view: index 1 keeps the top at 0, and index 10
        // puts the top at 8, so rows 8 to 12 show with 10 in the middle. Index 18 is past 20 - 3 =
        // 17, so the last page, top 15, is shown.
        if (index < rows / 2)
            firstVisible = 0;
        else if (index <= rowCount - (rows + 1) / 2)
            firstVisible = index - rows / 2;
        else
            firstVisible = rowCount - rows;
    } else if (index >= firstVisible + rows - 1) {
        // Reaching the last visible row scrolls it to the bottom; reaching the first one leaves a
        // row above it on view.
        firstVisible = index + 1 - rows;
    } else if (index <= firstVisible) {
        firstVisible = std::max(index - 1, 0);
    }
    // The clamp also pulls back a top left over from before, when rows were removed or the view
    // grew, so the view stays filled where there are rows enough.
    firstVisible = std::clamp(firstVisible, 0, std::max(rowCount - rows, 0));
    selected = index;
    UpdateScrollBars();
}

void MultiColumnList::ScrollTo(int first)
{
    // The selection is not moved, so it may leave the view; DrawHelp checks for that.
    firstVisible = std::clamp(first, 0, std::max(rowCount - GetVisibleRows(), 0));
    UpdateScrollBars();
}

// With a caption, the caption text and its line take textHeight + 4 pixels above the table.
int MultiColumnList::TableTop() const { return showCaption != 0 ? y + textHeight + 4 : y; }

int MultiColumnList::ViewHeight() const
{
    // The view is measured from the table top to the bottom edge, less an inset at top and bottom
    // and less the header row and its line. The horizontal bar is taken off by the callers, which
    // know whether it is shown.
    int view = bottom - TableTop() + 1 - 2 * EdgeBarInset;
    if (showHeader != 0) view -= rowHeight + 1;
    return view;
}

bool MultiColumnList::NeedsVerticalScrollBar(bool horizontalShown) const
{
    if (verticalScroll == 0) return false;
    // A horizontal bar only costs height when horizontal scrolling is allowed. The vertical bar is
    // needed when all rows together are taller than what is left.
    const int view = ViewHeight() - (horizontalShown && horizontalScroll != 0 ? EdgeBarThickness : 0);
    return view < rowHeight * rowCount;
}

void MultiColumnList::UpdateScrollBars()
{
    // Each bar narrows the other's view, so the decision takes three checks. First, do the rows
    // overflow without a horizontal bar; next, do the columns overflow beside that vertical bar;
    // last, do the rows overflow once the horizontal bar takes its strip. Example: rows that fit
    // exactly gain a vertical bar when over-wide columns bring in the horizontal one.
    const bool verticalAlone = NeedsVerticalScrollBar(false);
    const bool horizontal = width - (verticalAlone ? EdgeBarRoom : 2 * EdgeBarInset) < contentWidth;
    LayoutHorizontalScrollBar(NeedsVerticalScrollBar(horizontal));
    // The vertical bar is laid out after the horizontal one, so it uses that bar's actual
    // visibility, which also counts whether horizontal scrolling is allowed.
    LayoutVerticalScrollBar(horizontalBar.visible != 0);
}

void MultiColumnList::LayoutHorizontalScrollBar(bool verticalShown)
{
    const int visibleWidth = width - (verticalShown ? EdgeBarRoom : 2 * EdgeBarInset);
    // Hiding the bar leaves hScroll as it is.
    if (horizontalScroll == 0 || visibleWidth >= contentWidth) {
        horizontalBar.visible = 0;
        return;
    }
    // The bar sits along the bottom edge inside the inset and spans the visible width. Its range
    // is the full content width, and its window is the visible slice hScroll to hScroll +
    // visibleWidth.
    horizontalBar.Layout(x + EdgeBarInset, bottom - EdgeBarThickness - 1, visibleWidth, EdgeBarThickness, 0,
                         contentWidth, hScroll, hScroll + visibleWidth);
    horizontalBar.visible = 1;
}

void MultiColumnList::LayoutVerticalScrollBar(bool horizontalShown)
{
    if (!NeedsVerticalScrollBar(horizontalShown)) {
        verticalBar.visible = 0;
        return;
    }
    // The vertical bar starts below the header row and its line. Its window in pixels runs from
    // the first visible row's top over one view height.
    const int top = TableTop() + (showHeader != 0 ? rowHeight + 1 : 0) + EdgeBarInset;
    const int view = ViewHeight() - (horizontalShown && horizontalScroll != 0 ? EdgeBarThickness : 0);
    verticalBar.Layout(right - EdgeBarThickness - 1, top, EdgeBarThickness, view, 0, rowHeight * rowCount,
                       firstVisible * rowHeight, firstVisible * rowHeight + view);
    verticalBar.visible = 1;
}

bool MultiColumnList::OnDownKey(bool pressed)
{
    if (!pressed) {
        downRepeat = 0;
        step = 1;
        return false;
    }
    // The counter counts presses of the hold. Only once it reaches SlowPresses does the shared
    // step grow, by one per press up to MaxStep.
    if (downRepeat < SlowPresses)
        ++downRepeat;
    else if (step < MaxStep)
        ++step;
    // At the last row, and in an empty table, the press is refused, though the counter and step
    // still advance.
    if (selected >= rowCount - 1) return true;
    // A large step stops at the last row rather than past it.
    Select(std::min(selected + step, rowCount - 1), false);
    return false;
}

bool MultiColumnList::OnUpKey(bool pressed)
{
    if (!pressed) {
        upRepeat = 0;
        step = 1;
        return false;
    }
    if (upRepeat < SlowPresses)
        ++upRepeat;
    else if (step < MaxStep)
        ++step;
    // At the top row, and in an empty table, the press is refused.
    if (selected <= 0) return true;
    Select(std::max(selected - step, 0), false);
    return false;
}

bool MultiColumnList::OnRightKey(bool pressed)
{
    if (!pressed) return false;
    // With horizontal scrolling forbidden this test is false, so the keys still scroll the
    // columns. With it allowed but the bar hidden because everything fits, they are refused.
    if (horizontalScroll != 0 && horizontalBar.visible == 0) return true;
    // Example: contentWidth 300 and a bar 200 wide give an end of 100. From hScroll 90 one press
    // stops at 100, and the next is refused.
    const int end = std::max(contentWidth - horizontalBar.width, 0);
    if (hScroll >= end) return true;
    hScroll = static_cast<int16_t>(std::min(hScroll + SideStep, end));
    // Laying the bar out again moves its window to the new hScroll; the vertical bar is left
    // alone.
    LayoutHorizontalScrollBar(verticalBar.visible != 0);
    return false;
}

bool MultiColumnList::OnLeftKey(bool pressed)
{
    if (!pressed) return false;
    if (horizontalScroll != 0 && horizontalBar.visible == 0) return true;
    if (hScroll <= 0) return true;
    // Example: hScroll 45 goes to 25, then 5, then 0, and a press at 0 is refused.
    hScroll = static_cast<int16_t>(hScroll > SideStep ? hScroll - SideStep : 0);
    LayoutHorizontalScrollBar(verticalBar.visible != 0);
    return false;
}

bool MultiColumnList::Edit(bool begin)
{
    editing = begin ? 1 : 0;
    // savedSelected is taken on every call, ending an edit too, so CancelEdit returns to the row
    // held at the latest Edit call.
    savedSelected = selected;
    return editing != 0;
}

void MultiColumnList::CancelEdit()
{
    editing = 0;
    // Centred selection clamps the saved row to the rows there are now and puts it mid-view.
    Select(savedSelected, true);
}

void MultiColumnList::DrawTextColumn(Column& column, int left, int clipLeft, int clipRight, int rowsTop,
                                     int innerBottom, int selectionFlags)
{
    Surface& s = *surface;
    s.SetFont(column.font);
    // The cell walk starts at the first visible row, costing firstVisible steps per column on each
    // draw.
    ColumnCellRef cell = NodeAt(column.cells, firstVisible);
    TextString value;
    // rowY sits 2 pixels below the row's top. The loop runs while a row's top is above the inner
    // bottom, so a partly visible last row is drawn, clipped.
    for (int row = firstVisible, rowY = rowsTop + 2; rowY < innerBottom + 2 && row < rowCount;
         ++row, rowY += rowHeight) {
        const TextString* shown = &value;
        uint8_t enabled = 1;
        // A column callback serves every row, and the cell list is neither read nor advanced.
        if (column.textCallback != nullptr) {
            value.Clear();
            column.textCallback(column.context, row, value, enabled);
        } else {
            // A column with fewer cells than rows stops early and leaves the rest blank.
            if (!cell) break;
            if (cell->callback != nullptr) {
                value.Clear();
                // On true the value is stored in the cell and the callback dropped, so shown then
                // points at the same text. On false the fresh value is shown this time only.
                if (cell->callback(cell->context, row, value)) {
                    cell->text = value;
                    cell->callback = nullptr;
                }
            }
            if (cell->callback == nullptr) shown = &cell->text;
            enabled = cell->enabled;
            cell = cell->next;
        }
        int flags = row == selected ? selectionFlags : 0;
        // A disabled cell is drawn with TextShadow, using the shadow colours Draw sets around the
        // columns.
        if (enabled == 0) flags |= TextShadow;
        // Each row is clipped to its own rowHeight band, cut at the inner bottom, so text stays
        // out of the next row and the bar strip.
        s.SetClip(ToClipRect(clipLeft, rowY - 2, clipRight, std::min(rowY + rowHeight - 3, innerBottom)));
        // The row height fits the tallest font, so each column's text is placed up from the row's
        // bottom using its own textDrop and the shared maxLeading.
        s.DrawText(left + CellIndent, rowY + rowHeight - column.textDrop - maxLeading - 4, *shown, flags, 0);
    }
}

void MultiColumnList::DrawIconColumn(Column& column, int left, int right, int clipLeft, int clipRight, int rowsTop,
                                     int innerBottom)
{
    Surface& s = *surface;
    IconCellRef cell = NodeAt(column.iconCells, firstVisible);
    const int half = rowHeight / 2;
    // middle walks the row centres. middle < innerBottom + half holds while a row's top is above
    // the inner bottom, matching the text loop.
    for (int row = firstVisible, middle = rowsTop + half; middle < innerBottom + half && row < rowCount;
         ++row, middle += rowHeight) {
        int iconSet = 0;
        int iconId = 0;
        if (column.iconCallback != nullptr) {
            column.iconCallback(column.context, row, iconSet, iconId);
        } else {
            if (!cell) break;
            // A cell callback writes straight into the cell's own fields. On true it is dropped,
            // and the stored icon is used from then on.
            if (cell->callback != nullptr && cell->callback(cell->context, row, cell->iconSet, cell->iconId))
                cell->callback = nullptr;
            iconSet = cell->iconSet;
            iconId = cell->iconId;
            cell = cell->next;
        }
        s.SetClip(ToClipRect(clipLeft, middle - half, clipRight, std::min(middle - half + rowHeight - 1, innerBottom)));
        s.SetIconSet(iconSet);
        // The icon is centred across the column; for the last column, the right edge is the inner
        // right edge.
        s.DrawIcon((left + right) / 2, middle, iconId, true, false);
    }
}

void MultiColumnList::Draw(bool active)
{
    if (visible == 0 || !surface) return;
    Surface& s = *surface;
    const int tableTop = TableTop();
    if (showCaption != 0) DrawCaptionLine(s, active, tableTop - 1);
    // The primary selection style is used only while the screen is active, the list has focus and
    // it is being edited. Otherwise the bar and its text use the second role.
    const bool selectionFirst = active && focused != 0 && editing != 0;
    const int selectionStyle = selectionFirst ? BoxStyleFillAlternate : BoxStyleFillSecond;
    const int selectionFlags = selectionFirst ? TextRoleColour : TextRoleColour | TextSecondRole;

    DrawOnValueBackground(s, x, tableTop, right, bottom, BoxStyleSunken);
    const int innerLeft = x + EdgeBarInset;
    int rowsTop = tableTop + EdgeBarInset;
    int innerRight = right - EdgeBarInset;
    int innerBottom = bottom - EdgeBarInset;
    // The header box is drawn before the vertical bar's strip is taken off innerRight, so it spans
    // the full inner width.
    if (showHeader != 0) {
        s.DrawFramedBox(innerLeft, rowsTop, innerRight, rowsTop + rowHeight - 1, BoxStyleBackground);
        s.SetColour(ColourRoleForeground, HeaderLineColour);
        s.DrawHorizontalLine(innerLeft, rowsTop + rowHeight, innerRight);
        rowsTop += rowHeight + 1;
    }
    if (verticalBar.visible != 0) innerRight -= EdgeBarThickness;
    if (horizontalBar.visible != 0) innerBottom -= EdgeBarThickness;

    // A bar is drawn only for a selected row that exists and is not above the view. Framed boxes
    // ignore the clip, so the top is checked against the inner bottom and the bottom cut to it.
    if (selected < rowCount && selected >= firstVisible) {
        const int barTop = rowsTop + (selected - firstVisible) * rowHeight;
        if (barTop <= innerBottom)
            s.DrawFramedBox(innerLeft, barTop, innerRight, std::min(barTop + rowHeight - 1, innerBottom),
                            selectionStyle);
    }

    // Shadow colours stay set across every column for greyed text and are put back after the loop.
    SetListShadowColours(s, true);
    for (ColumnRef column = columns.head; column; column = column->next) {
        // Columns are placed in content pixels shifted by hScroll. Example: innerLeft 12, column
        // left 100 and hScroll 40 put the column at 72.
        const int left = innerLeft + column->left - hScroll;
        const int columnRight = column->next ? innerLeft + column->right - hScroll : innerRight;
        const int clipLeft = std::max(left, innerLeft);
        const int clipRight = std::min(columnRight, innerRight);
        // A column scrolled wholly out of view on either side is skipped, title included.
        if (clipLeft > clipRight) continue;
        if (showHeader != 0) {
            // Titles use the control's own font, not the column's.
            s.SetFont(fontId);
            s.SetClip(ToClipRect(clipLeft, rowsTop - rowHeight, clipRight, std::min(rowsTop - 1, innerBottom)));
            s.DrawText(left + CellIndent, rowsTop - 3, column->title, TextBottomEdge, 0);
        }
        if (column->kind == ColumnKindText)
            DrawTextColumn(*column, left, clipLeft, clipRight, rowsTop, innerBottom, selectionFlags);
        else
            DrawIconColumn(*column, left, columnRight, clipLeft, clipRight, rowsTop, innerBottom);
    }
    SetListShadowColours(s, false);
    // The icon set is put back to 0 after icon columns changed it.
    s.SetIconSet(0);

    DrawEdgeBars(s, verticalBar, horizontalBar);
}

void MultiColumnList::DrawHelp()
{
    // Nothing is drawn for an empty table or for a selected row off view. A row only partly on
    // view also gets no call-out, since GetVisibleRows counts whole rows.
    if (selected >= rowCount || selected < firstVisible || selected >= firstVisible + GetVisibleRows()) return;
    const int rowY = TableTop() + (showHeader != 0 ? rowHeight + 3 : 2) + (selected - firstVisible) * rowHeight;
    // The call-out spans from the inner left edge to the inner right edge less the vertical bar.
    // It runs from the row's top to its bottom, cut at the inner bottom less the horizontal bar.
    const int innerRight = right - EdgeBarInset - (verticalBar.visible != 0 ? EdgeBarThickness : 0);
    const int innerBottom = bottom - EdgeBarInset - (horizontalBar.visible != 0 ? EdgeBarThickness : 0);
    const int rowBottom = std::min(rowY + rowHeight, innerBottom);
    DrawCalloutBox(surface, helpText, Point(static_cast<int16_t>(x + EdgeBarInset), static_cast<int16_t>(rowY)),
                   Point(static_cast<int16_t>(innerRight), static_cast<int16_t>(rowBottom)));
}
