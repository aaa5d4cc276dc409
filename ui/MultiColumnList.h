// MultiColumnList: a table of rows of cells in columns, with an optional header line of column
// titles, a selection bar across the whole row and a vertical and a horizontal ScrollBar that
// appear when the table does not fit.
//
// A column shows texts or icons. A cell's value is stored in the cell, or produced while the
// table is drawn by a callback of its column (which then serves every row of the column) or of
// the cell; a cell callback that answers true has given its final value, which the cell keeps,
// and is not called again. Cells fill their column from the top; only cells of column 0 count
// rows, and a table whose values come from column callbacks gets its rows from SetRowCount. A
// column index that names no column adds nothing. A column is laid out in content pixels
// (left, right); the last one reaches the table's inner right edge. Rows are as high as the
// tallest column font needs. UP and DOWN move the selection, speeding up while held; LEFT and
// RIGHT scroll the columns by 20 pixels, even with the horizontal bar disabled. Everything runs
// on the task that holds the screen Mutex; measuring and drawing ask the graphics server (may
// switch tasks; not on an interrupt path), and so do the callbacks, which run inside Draw.
#pragma once

#include <cstdint>

#include "runtime/CountedBlock.h"
#include "runtime/TextString.h"
#include "ui/Control.h"
#include "ui/ItemList.h"
#include "ui/ScrollBar.h"

// The value of row of a column: its text and whether it is drawn plain (enabled) or greyed;
// enabled is 1 on entry.
using ColumnTextCallback = void (*)(int32_t context, int row, TextString& text, uint8_t& enabled);
// The icon of row of a column.
using ColumnIconCallback = void (*)(int32_t context, int row, int& iconSet, int& iconId);
// The value of one cell; true when it is final: the cell keeps it and drops its callback.
using CellTextCallback = bool (*)(int32_t context, int row, TextString& text);
using CellIconCallback = bool (*)(int32_t context, int row, int& iconSet, int& iconId);

class ColumnCell;
class IconCell;
class Column;

void DestroyColumnCell(void* p);
void DestroyIconCell(void* p);
void DestroyColumn(void* p);
using ColumnCellRef = CountedRef<ColumnCell, DestroyColumnCell>;
using IconCellRef = CountedRef<IconCell, DestroyIconCell>;
using ColumnRef = CountedRef<Column, DestroyColumn>;

class ColumnCell : public ArenaObject {
public:
    using Ref = ColumnCellRef;

    ColumnCell() = default;
    ColumnCell(const ColumnCell&) = delete;
    ColumnCell& operator=(const ColumnCell&) = delete;

    TextString text;
    CellTextCallback callback = nullptr;
    int32_t context = 0;
    uint8_t enabled = 1;
    Ref next;
    Ref prev;
};

class IconCell : public ArenaObject {
public:
    using Ref = IconCellRef;

    IconCell() = default;
    IconCell(const IconCell&) = delete;
    IconCell& operator=(const IconCell&) = delete;

    int iconId = 0;
    int iconSet = 0;
    CellIconCallback callback = nullptr;
    int32_t context = 0;
    Ref next;
    Ref prev;
};

// Kinds of a column; any value but ColumnKindText is an icon column.
constexpr int ColumnKindText = 0;
constexpr int ColumnKindIcon = 1;

class Column : public ArenaObject {
public:
    using Ref = ColumnRef;

    Column() = default;
    Column(const Column&) = delete;
    Column& operator=(const Column&) = delete;

    TextString title;
    int16_t left = 0;
    int16_t right = 0;
    int kind = ColumnKindText;
    ItemList<ColumnCell> cells;
    int font = 0;
    // Ascent + descent of font.
    int textDrop = 0;
    ItemList<IconCell> iconCells;
    int32_t context = 0;
    ColumnTextCallback textCallback = nullptr;
    ColumnIconCallback iconCallback = nullptr;
    Ref next;
    Ref prev;
};

class MultiColumnList : public FocusableControl {
public:
    MultiColumnList(Point position, Point size, const SurfaceRef& surface, bool showCaption);

    void Draw(bool active) override;
    // The help call-out beside the selected row while it is on view.
    void DrawHelp() override;
    // DOWN and UP move the selection by 1 for the first five presses of a hold, then by one row
    // more each press up to 5; refused on the last (first) row. LEFT and RIGHT scroll by 20
    // pixels; refused at the end, or with the horizontal bar enabled but hidden. Releases are
    // taken.
    bool OnDownKey(bool pressed) override;
    bool OnUpKey(bool pressed) override;
    bool OnLeftKey(bool pressed) override;
    bool OnRightKey(bool pressed) override;
    // Keeps the selection of edit begin.
    bool Edit(bool begin) override;
    // Leaves edit mode and selects the row of edit begin again, centred.
    void CancelEdit() override;

    // No columns, no rows, no scroll, no header, both bars empty and hidden.
    void Clear();
    // Appends a column of kind spanning left..right in content pixels; a font the graphics server
    // does not know is replaced by font 11. Nothing when the heap is full.
    void AddColumn(int kind, int16_t left, int16_t right, int font, ColumnTextCallback textCallback,
                   ColumnIconCallback iconCallback, int32_t context);
    // Appends a cell to column index; a cell of column 0 counts a row. Nothing when index names no
    // column or the heap is full.
    void AddCell(int index, const TextString& text, uint8_t enabled);
    void AddCallbackCell(int index, CellTextCallback callback, int32_t context, uint8_t enabled);
    void AddIconCell(int index, int iconSet, int iconId);
    void AddIconCallbackCell(int index, CellIconCallback callback, int32_t context);
    // Shows the header line; nothing when index names no column.
    void SetColumnTitle(int index, const TextString& title);
    void SetRowCount(int n);
    // Allows or forbids the bar; a forbidden bar is hidden at once.
    void EnableVerticalScroll(bool enable);
    void EnableHorizontalScroll(bool enable);
    // Selects row index (cut to the rows) and scrolls it into view: centred, or by as little as
    // keeps it visible.
    void Select(int index, bool centred);
    // first on top, cut so that the view stays filled where there are rows enough.
    void ScrollTo(int first);
    // The whole rows that fit the table; 0 before any column.
    int GetVisibleRows() const;
    int GetContentHeight() const;
    void UpdateScrollBars();

    // The column of index, or null.
    Column* ColumnAt(int index) const;

    ScrollBar verticalBar;
    ScrollBar horizontalBar;
    int16_t downRepeat = 0;
    int16_t upRepeat = 0;
    int step = 1;
    ItemList<Column> columns;
    int firstVisible = 0;
    int selected = 0;
    int savedSelected = 0;
    int16_t hScroll = 0;
    int rowCount = 0;
    int16_t contentWidth = 0;
    int16_t rowHeight = 0;
    int16_t maxLeading = 0;
    uint8_t showCaption = 0;
    uint8_t showHeader = 0;
    uint8_t verticalScroll = 1;
    uint8_t horizontalScroll = 1;

private:
    bool NeedsVerticalScrollBar(bool horizontalShown) const;
    void LayoutHorizontalScrollBar(bool verticalShown);
    void LayoutVerticalScrollBar(bool horizontalShown);
    int TableTop() const;
    int ViewHeight() const;
    void CountCell(int index);
    void DrawTextColumn(Column& column, int left, int clipLeft, int clipRight, int rowsTop, int innerBottom,
                        int selectionFlags);
    void DrawIconColumn(Column& column, int left, int right, int clipLeft, int clipRight, int rowsTop,
                        int innerBottom);
};
