// The multi-column list: selecting and scrolling rows, the rows that fit, column indexes that name
// no column, rows counted only by column 0, the column and cell callbacks with a final value
// kept, the held keys, sideways scrolling with and without the horizontal bar, the bars' layout
// (under a caption too), no selection bar for a row off the view or in an empty table, a table
// cleared and filled again, and the arena coming back when a filled table goes. Each test runs as a script on the
// harness's task with the real fonts and icon set 0.
#include "ui/MultiColumnList.h"

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "graphics/GraphicsServer.h"
#include "runtime/ArenaHeap.h"
#include "tests/ui/ScreenHarness.h"

namespace {

TextString Text(const char* s) { return TextString::FromCString(s); }

// Uses EXPECT rather than ASSERT so it still returns a value. The row height is the line height
// less the descent, plus 4.
int RowHeightOf(int font)
{
    int lineHeight = 0, descent = 0, ascent = 0, margin = 0;
    EXPECT_EQ(GraphicsGetFontMetrics(font, lineHeight, descent, ascent, margin), GraphicsDone);
    return lineHeight - descent + 4;
}

// Two text columns in font 11, 0..60 and 60..150, with rows cells "Name n" / "Value n".
void FillTable(MultiColumnList& table, int rows)
{
    // Both columns end by 150, inside the 196-pixel interior even with a vertical bar, so these
    // tables never need the horizontal bar.
    table.AddColumn(ColumnKindText, 0, 60, FontControlDefault, nullptr, nullptr, 0);
    table.AddColumn(ColumnKindText, 60, 150, FontControlDefault, nullptr, nullptr, 0);
    for (int i = 0; i < rows; ++i) {
        // Only column 0's cell counts a row, so each turn of the loop adds exactly one.
        table.AddCell(0, Text(("Name " + std::to_string(i)).c_str()), 1);
        table.AddCell(1, Text(("Value " + std::to_string(i)).c_str()), 1);
    }
}

// A 200 pixels wide table that shows visibleRows rows of font 11 without caption or header.
int HeightFor(int visibleRows) { return visibleRows * RowHeightOf(FontControlDefault) + 5; }

GreyImage Paint(ScreenHarness& harness, MultiColumnList& table)
{
    // Cleared to level 1 and clipped to the table's rectangle, so a capture differs only where the
    // table draws.
    harness.ClearCanvas(1);
    harness.surface->SetClip(ClipRect{table.x, table.y, table.right, table.bottom});
    table.Draw(true);
    return harness.Capture();
}

// The pixels in which two pictures differ.
int Differing(const GreyImage& a, const GreyImage& b)
{
    int count = 0;
    // Compares only up to the shorter picture's length.
    for (std::size_t i = 0; i < a.levels.size() && i < b.levels.size(); ++i) count += a.levels[i] != b.levels[i];
    return count;
}

// Counters of the callbacks, indexed by their context.
int calls[8];
std::vector<int> textRows;

// Fills a text cell with the row's number and enables only even rows.
void NameOfRow(int32_t context, int row, TextString& text, uint8_t& enabled)
{
    ++calls[context];
    textRows.push_back(row);
    text = TextString::FromInt(row, false);
    enabled = row % 2 == 0 ? 1 : 0;
}

void IconOfRow(int32_t context, int, int& iconSet, int& iconId)
{
    ++calls[context];
    iconSet = 0;
    iconId = 14;
}

// Returning true marks the value final. The test below checks that the list then keeps the text
// and drops the callback.
bool FinalText(int32_t context, int, TextString& text)
{
    ++calls[context];
    text = Text("Final");
    return true;
}

// Returns false with the call count as text, so the value differs on every draw and is asked each
// time.
bool ChangingText(int32_t context, int, TextString& text)
{
    ++calls[context];
    text = TextString::FromInt(calls[context], false);
    return false;
}

// Like FinalText, but for an icon cell: its icon id 15 is kept once given.
bool FinalIcon(int32_t context, int, int& iconSet, int& iconId)
{
    ++calls[context];
    iconSet = 0;
    iconId = 15;
    return true;
}

}  // namespace

TEST(MultiColumnList, SelectAndScrollToKeepTheViewFilled)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        const int rowHeight = RowHeightOf(FontControlDefault);
        struct Case {
            const char* name;
            int rows;
            int from;
            int index;
            bool centred;
            int selected;
            int first;
        };
        // With 30 rows and 10 visible: selecting 100 clamps to 29 and shows rows 20 to 29, while
        // -4 clamps to 0. Row 15 below the view becomes the last visible row, so first is 6.
        // Selecting the first visible row 10 pulls the view back to 9. Centring on 20 gives 20 − 5
        // = 15. Centring on 3 clamps to 0, and centring on 27 clamps to 30 − 10 = 20. Five rows
        // all fit, so first stays 0.
        const Case cases[] = {
            {"beyond the last row", 30, 0, 100, false, 29, 20},
            {"below the first row", 30, 12, -4, false, 0, 0},
            {"inside the view", 30, 0, 5, false, 5, 0},
            {"onto the last visible row", 30, 0, 9, false, 9, 0},
            {"below the view", 30, 0, 15, false, 15, 6},
            {"onto the first visible row", 30, 10, 10, false, 10, 9},
            {"centred", 30, 0, 20, true, 20, 15},
            {"centred near the top", 30, 12, 3, true, 3, 0},
            {"centred near the end", 30, 0, 27, true, 27, 20},
            {"all rows fit", 5, 0, 4, true, 4, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // HeightFor(10) makes exactly 10 rows visible, which the traces above assume.
            MultiColumnList table(Point(0, 0), Point(200, static_cast<int16_t>(HeightFor(10))), harness.surface, false);
            FillTable(table, c.rows);
            ASSERT_EQ(table.GetVisibleRows(), 10);
            table.ScrollTo(c.from);
            table.Select(c.index, c.centred);
            EXPECT_EQ(table.selected, c.selected);
            EXPECT_EQ(table.firstVisible, c.first);
            // The bar counts in pixels: the first visible row times the row height. It is checked
            // only when the bar shows, which the five-row case does not.
            if (table.verticalBar.visible != 0) {
                EXPECT_EQ(table.verticalBar.visibleFirst, c.first * rowHeight);
            }
        }

        struct Scroll {
            int rows;
            int first;
            int expected;
        };
        // ScrollTo clamps to 0 through rows − visible: 25 gives 30 − 10 = 20, -3 gives 0, and five
        // rows that all fit give 0.
        for (const Scroll& s : {Scroll{30, 25, 20}, Scroll{30, 5, 5}, Scroll{30, -3, 0}, Scroll{5, 3, 0}}) {
            MultiColumnList table(Point(0, 0), Point(200, static_cast<int16_t>(HeightFor(10))), harness.surface, false);
            FillTable(table, s.rows);
            table.ScrollTo(s.first);
            EXPECT_EQ(table.firstVisible, s.expected) << s.rows << " rows, ScrollTo " << s.first;
        }
    }));
}

TEST(MultiColumnList, VisibleRowsAndContentHeightCountWhatTheTableShows)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        const int rowHeight = RowHeightOf(FontControlDefault);
        // Without a column there is no row height, so even 12 rows give no visible rows and no
        // vertical bar.
        MultiColumnList empty(Point(0, 0), Point(200, 100), harness.surface, false);
        empty.SetRowCount(12);
        EXPECT_EQ(empty.GetVisibleRows(), 0) << "no column, no row height";
        EXPECT_EQ(empty.verticalBar.visible, 0);

        struct Case {
            const char* name;
            bool caption;
            bool header;
            int widest;
            int view;  // the pixels left for rows
        };
        // Each addition takes pixels from the rows. A header takes a row height plus 1, and a
        // horizontal bar 15, which columns 300 wide need inside 196. A caption takes textHeight +
        // 4 beyond the plain 5. The -1 marks a case computed below once textHeight is known.
        const Case cases[] = {
            {"plain", false, false, 150, 100 - 5},
            {"with a header", false, true, 150, 100 - 5 - rowHeight - 1},
            {"with the horizontal bar", false, false, 300, 100 - 5 - 15},
            {"with all three", true, true, 300, -1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            MultiColumnList table(Point(0, 0), Point(200, 100), harness.surface, c.caption);
            if (c.caption) table.SetText(Text("Fields"));
            table.AddColumn(ColumnKindText, 0, static_cast<int16_t>(c.widest), FontControlDefault, nullptr, nullptr, 0);
            for (int i = 0; i < 3; ++i) table.AddCell(0, Text("Cell"), 1);
            if (c.header) table.SetColumnTitle(0, Text("Name"));
            const int view = c.view >= 0 ? c.view : 100 - table.textHeight - 9 - rowHeight - 1 - 15;
            // Integer division: a partial row does not count as visible.
            EXPECT_EQ(table.GetVisibleRows(), view / rowHeight);
            // The content height is three rows plus 4, or plus 19 when columns wider than 196
            // bring the horizontal bar's 15.
            EXPECT_EQ(table.GetContentHeight(), 3 * rowHeight + (c.widest > 196 ? 19 : 4));
        }
    }));
}

TEST(MultiColumnList, OnlyColumnsThatExistTakeCellsAndOnlyColumnZeroCountsRows)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        MultiColumnList table(Point(10, 10), Point(200, 100), harness.surface, false);
        table.AddColumn(ColumnKindText, 0, 60, FontControlDefault, nullptr, nullptr, 0);
        table.AddColumn(ColumnKindText, 60, 150, FontControlDefault, nullptr, nullptr, 0);
        // A reference picture of the two columns with no rows.
        const GreyImage empty = Paint(harness, table);
        // Indexes -1, 2 and 40 name no column of two, and each add and title with them is ignored.
        for (int index : {-1, 2, 40}) {
            table.AddCell(index, Text("Lost"), 1);
            table.AddCallbackCell(index, FinalText, 0, 1);
            table.AddIconCell(index, 0, 14);
            table.AddIconCallbackCell(index, FinalIcon, 0);
            table.SetColumnTitle(index, Text("Lost"));
        }
        EXPECT_EQ(table.rowCount, 0);
        // A title for a missing column does not turn the header on.
        EXPECT_EQ(table.showHeader, 0);
        for (int index : {0, 1}) {
            EXPECT_EQ(table.ColumnAt(index)->cells.count + table.ColumnAt(index)->iconCells.count, 0) << index;
        }

        // Cells in column 1 alone leave rowCount at 0, so the draw matches the empty picture.
        // SetRowCount(2) then makes rows drawn.
        table.AddCell(1, Text("Second"), 1);
        table.AddCell(1, Text("Third"), 1);
        EXPECT_EQ(table.rowCount, 0) << "cells of column 1 count no row";
        EXPECT_EQ(CountDifferences(empty, Paint(harness, table)), 0) << "nothing drawn without rows";
        table.SetRowCount(2);
        EXPECT_NE(CountDifferences(empty, Paint(harness, table)), 0);

        // An icon cell counts a row like a text cell, taking the count from 2 to 3.
        table.AddIconCell(0, 0, 14);
        EXPECT_EQ(table.rowCount, 3) << "any cell of column 0 counts a row";
        EXPECT_EQ(table.ColumnAt(0)->iconCells.count, 1);
    }));
}

TEST(MultiColumnList, CallbacksGiveTheValuesAndAFinalValueIsKept)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        std::fill(std::begin(calls), std::end(calls), 0);
        textRows.clear();
        MultiColumnList table(Point(10, 10), Point(200, static_cast<int16_t>(HeightFor(4))), harness.surface, false);
        // The arguments after the font are the text callback, the icon callback and the context.
        // Column 0 asks NameOfRow and column 1 asks IconOfRow, counted in calls[1].
        table.AddColumn(ColumnKindText, 0, 40, FontControlDefault, NameOfRow, nullptr, 0);
        table.AddColumn(ColumnKindIcon, 40, 60, FontControlDefault, nullptr, IconOfRow, 1);
        table.AddColumn(ColumnKindText, 60, 120, FontControlDefault, nullptr, nullptr, 0);
        table.AddColumn(ColumnKindIcon, 120, 150, FontControlDefault, nullptr, nullptr, 0);
        table.SetRowCount(6);
        // Column 2 holds three cells: row 0 final text (context 2), row 1 changing text (context
        // 3) and row 2 a stored, disabled "Stored".
        table.AddCallbackCell(2, FinalText, 2, 1);
        table.AddCallbackCell(2, ChangingText, 3, 1);
        table.AddCell(2, Text("Stored"), 0);
        // Column 3's row 0 asks FinalIcon, counted in calls[4].
        table.AddIconCallbackCell(3, FinalIcon, 4);
        // Six rows with four visible: ScrollTo(1) shows rows 1 to 4, leaving row 0 off the view.
        table.ScrollTo(1);
        ASSERT_EQ(table.firstVisible, 1);

        // The first paint covers rows 1 to 4, so the row-0 cells of columns 2 and 3 are not asked.
        // The changing cell on row 1 is asked once.
        Paint(harness, table);
        EXPECT_EQ(textRows, (std::vector<int>{1, 2, 3, 4})) << "the column callback for each visible row";
        EXPECT_EQ(calls[1], 4);
        EXPECT_EQ(calls[2], 0) << "the cells above the view are not asked";
        EXPECT_EQ(calls[3], 1);

        // Back at row 0, two more paints: the final text is asked on the first only, while the
        // changing text is asked on both, making 1 + 2 = 3.
        table.ScrollTo(0);
        Paint(harness, table);
        Paint(harness, table);
        EXPECT_EQ(calls[2], 1) << "a final value is asked once";
        EXPECT_TRUE(table.ColumnAt(2)->cells.head->text.Equals(Text("Final")));
        EXPECT_EQ(table.ColumnAt(2)->cells.head->callback, nullptr);
        EXPECT_EQ(calls[3], 3) << "a value that is not final is asked on every draw";
        EXPECT_EQ(calls[4], 1);
        // The final icon's id 15 is stored in the cell.
        EXPECT_EQ(table.ColumnAt(3)->iconCells.head->iconId, 15);
    }));
}

TEST(MultiColumnList, HeldKeysSpeedUpAndStopAtTheEnds)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        MultiColumnList table(Point(0, 0), Point(200, static_cast<int16_t>(HeightFor(10))), harness.surface, false);
        FillTable(table, 40);
        // Beginning an edit returns true and leaves row 0 selected.
        EXPECT_TRUE(table.Edit(true));
        std::vector<int> moves;
        // A held DOWN moves one row for five presses, then speeds up by one a press up to five: 5
        // + 2 + 3 + 4 + 5 + 5 = 24.
        for (int i = 0; i < 10; ++i) {
            const int before = table.selected;
            EXPECT_FALSE(table.OnDownKey(true));
            moves.push_back(table.selected - before);
        }
        EXPECT_EQ(moves, (std::vector<int>{1, 1, 1, 1, 1, 2, 3, 4, 5, 5}));
        EXPECT_EQ(table.selected, 24);
        // The view follows, so row 24 is the last visible row: 24 − 9 = 15.
        EXPECT_EQ(table.firstVisible, 24 + 1 - 10) << "the selection stays on view";
        // Holding continues until a press is refused. The step of up to five is cut so the
        // selection never passes row 39.
        while (!table.OnDownKey(true)) {
        }
        EXPECT_EQ(table.selected, 39) << "the last move is cut at the last row";
        EXPECT_TRUE(table.OnDownKey(true)) << "refused on the last row";
        // The release is not refused and resets the repeat count to 0 and the step to 1.
        EXPECT_FALSE(table.OnDownKey(false));
        EXPECT_EQ(std::vector<int>({table.downRepeat, table.step}), std::vector<int>({0, 1}));

        EXPECT_FALSE(table.OnUpKey(true));
        EXPECT_EQ(table.selected, 38) << "a fresh hold moves by one";
        // Cancelling ends the edit and restores the selection held when the edit began, row 0.
        table.CancelEdit();
        EXPECT_EQ(table.editing, 0);
        EXPECT_EQ(table.selected, 0) << "the row of edit begin";
        EXPECT_TRUE(table.OnUpKey(true)) << "refused on row 0";
        EXPECT_FALSE(table.OnUpKey(false));

        // A table without rows refuses both keys.
        MultiColumnList empty(Point(0, 0), Point(200, 100), harness.surface, false);
        EXPECT_TRUE(empty.OnDownKey(true));
        EXPECT_TRUE(empty.OnUpKey(true));
    }));
}

TEST(MultiColumnList, LeftAndRightScrollTheColumnsWithOrWithoutTheBar)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // Columns 300 pixels wide in a table 196 inside: 104 pixels to scroll.
        MultiColumnList table(Point(0, 0), Point(200, 100), harness.surface, false);
        table.AddColumn(ColumnKindText, 0, 150, FontControlDefault, nullptr, nullptr, 0);
        table.AddColumn(ColumnKindText, 150, 300, FontControlDefault, nullptr, nullptr, 0);
        table.AddCell(0, Text("Name"), 1);
        ASSERT_EQ(table.horizontalBar.visible, 1);
        ASSERT_EQ(table.horizontalBar.width, 196);
        std::vector<int> right;
        while (!table.OnRightKey(true)) right.push_back(table.hScroll);
        EXPECT_EQ(right, (std::vector<int>{20, 40, 60, 80, 100, 104}));
        EXPECT_EQ(table.horizontalBar.visibleFirst, 104);
        EXPECT_FALSE(table.OnRightKey(false));
        std::vector<int> left;
        while (!table.OnLeftKey(true)) left.push_back(table.hScroll);
        // LEFT steps back 20 at a time, 84 down to 4, and the last step is cut to 0.
        EXPECT_EQ(left, (std::vector<int>{84, 64, 44, 24, 4, 0}));

        // Without horizontal scroll the bar goes at once, and the keys still scroll.
        table.EnableHorizontalScroll(false);
        // Disabling hides the bar at once, though the columns are still too wide.
        EXPECT_EQ(table.horizontalBar.visible, 0);
        right.clear();
        while (!table.OnRightKey(true)) right.push_back(table.hScroll);
        EXPECT_EQ(right, (std::vector<int>{20, 40, 60, 80, 100, 104}));
        EXPECT_EQ(table.horizontalBar.visible, 0);
        // One LEFT from 104 is not refused and scrolls 20 back to 84.
        EXPECT_FALSE(table.OnLeftKey(true));
        EXPECT_EQ(table.hScroll, 84);
        table.EnableHorizontalScroll(true);
        // Re-enabling shows the bar again, because the columns still overflow.
        EXPECT_EQ(table.horizontalBar.visible, 1);

        // Columns that fit: refused with the bar enabled (it is hidden), and never scrolled past
        // their start without it.
        for (bool enabled : {true, false}) {
            MultiColumnList narrow(Point(0, 0), Point(200, 100), harness.surface, false);
            narrow.AddColumn(ColumnKindText, 0, 150, FontControlDefault, nullptr, nullptr, 0);
            narrow.EnableHorizontalScroll(enabled);
            // Columns ending at 150 fit in 196, so both keys are refused whether or not the bar is
            // enabled, and hScroll stays 0.
            EXPECT_TRUE(narrow.OnRightKey(true)) << enabled;
            EXPECT_TRUE(narrow.OnLeftKey(true)) << enabled;
            EXPECT_EQ(narrow.hScroll, 0) << enabled;
        }
    }));
}

TEST(MultiColumnList, TheBarsStandBesideTheRowsTheyScroll)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        const int rowHeight = RowHeightOf(FontControlDefault);
        MultiColumnList table(Point(10, 20), Point(200, 100), harness.surface, false);
        // Three rows fit in 100 pixels, so neither bar shows.
        FillTable(table, 3);
        EXPECT_EQ(table.verticalBar.visible + table.horizontalBar.visible, 0) << "three rows fit";
        // Ten more rows in column 0 make 13, more than fit, so the vertical bar appears.
        for (int i = 0; i < 10; ++i) table.AddCell(0, Text("Row"), 1);
        ASSERT_EQ(table.verticalBar.visible, 1);
        // The bar stands at the right edge inside the frame, 16 from the table's last pixel. It
        // starts 2 below the top and spans 100 − 4 = 96.
        EXPECT_EQ(std::vector<int>({table.verticalBar.x, table.verticalBar.y, table.verticalBar.height}),
                  std::vector<int>({10 + 200 - 1 - 16, 22, 96}));
        // The bar's range is all 13 rows in pixels.
        EXPECT_EQ(table.verticalBar.rangeMax, 13 * rowHeight);

        // A title on any column turns the header on, even one on column 1 only.
        table.SetColumnTitle(1, Text("Value"));
        EXPECT_EQ(table.showHeader, 1);
        EXPECT_EQ(table.verticalBar.y, 22 + rowHeight + 1) << "below the header line";
        EXPECT_EQ(table.verticalBar.height, 96 - rowHeight - 1);

        // Columns that fit only without the vertical bar bring the horizontal one beside it.
        table.AddColumn(ColumnKindText, 150, 190, FontControlDefault, nullptr, nullptr, 0);
        ASSERT_EQ(table.horizontalBar.visible, 1);
        EXPECT_EQ(table.horizontalBar.width, 181);
        EXPECT_EQ(table.verticalBar.height, 96 - rowHeight - 1 - 15);

        // Without the vertical bar, 190 fits in 196, so the horizontal bar goes too.
        table.EnableVerticalScroll(false);
        EXPECT_EQ(table.verticalBar.visible, 0) << "hidden at once";
        EXPECT_EQ(table.horizontalBar.visible, 0) << "the columns fit beside no bar";
        // Clear drops the columns, rows, row height, header and both bars.
        table.Clear();
        EXPECT_EQ(std::vector<int>({table.columns.count, table.rowCount, table.rowHeight, table.showHeader,
                                    table.verticalBar.visible, table.horizontalBar.visible}),
                  std::vector<int>({0, 0, 0, 0, 0, 0}));
    }));
}

// Six rows fill a table of HeightFor(6) to the pixel; its caption takes lines from the rows, so
// the vertical bar is needed and starts below the caption.
TEST(MultiColumnList, UnderACaptionTheVerticalBarJudgesAndSpansTheRowsLeftBelowIt)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        const int rowHeight = RowHeightOf(FontControlDefault);
        // HeightFor(6) is six rows plus the fixed 5, with no pixel to spare.
        const int height = HeightFor(6);
        MultiColumnList plain(Point(10, 20), Point(200, static_cast<int16_t>(height)), harness.surface, false);
        FillTable(plain, 6);
        EXPECT_EQ(plain.verticalBar.visible, 0) << "the rows fit";

        MultiColumnList captioned(Point(10, 20), Point(200, static_cast<int16_t>(height)), harness.surface, true);
        captioned.SetText(Text("Fields"));
        FillTable(captioned, 6);
        // The caption strip above the rows is its text height plus 4.
        const int captionLines = captioned.textHeight + 4;
        ASSERT_GT(captioned.textHeight, 0);
        ASSERT_EQ(captioned.verticalBar.visible, 1) << "the caption cuts off the last row";
        // The bar starts 2 below the caption strip and spans the height less the strip and 4. A
        // header moves it a further row height plus 1.
        EXPECT_EQ(std::vector<int>({captioned.verticalBar.y, captioned.verticalBar.height}),
                  std::vector<int>({20 + captionLines + 2, height - captionLines - 4}));
        captioned.SetColumnTitle(0, Text("Name"));
        EXPECT_EQ(std::vector<int>({captioned.verticalBar.y, captioned.verticalBar.height}),
                  std::vector<int>({20 + captionLines + rowHeight + 3, height - captionLines - rowHeight - 5}))
            << "below the header line";
    }));
}

// A selection above the first visible row, like one below the last, draws no bar: not over the
// caption or the header above the rows. An empty table selects nothing and draws no bar either.
TEST(MultiColumnList, ASelectionOffTheViewOrOfAnEmptyTableDrawsNoBar)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        for (bool header : {false, true}) {
            SCOPED_TRACE(header ? "with a header" : "without a header");
            // A 120-pixel table under a caption with 30 rows, shown focused and editing so a
            // selection bar would be drawn when on view.
            MultiColumnList table(Point(10, 20), Point(200, 120), harness.surface, true);
            table.SetText(Text("Fields"));
            FillTable(table, 30);
            if (header) table.SetColumnTitle(0, Text("Name"));
            table.focused = 1;
            table.Edit(true);
            // With fewer than 15 visible rows, a view from row 10 ends by row 23, so row 29 lies
            // below it.
            ASSERT_LT(table.GetVisibleRows(), 15);
            // Selecting 29 then scrolling back to 10 puts the selection below the view. That
            // picture, with no bar, is the reference.
            table.Select(29, false);
            table.ScrollTo(10);
            const GreyImage below = Paint(harness, table);
            for (int above : {1, 2}) {
                // Selecting row 9 or 8 scrolls the view up to it, so ScrollTo(10) is needed to put
                // that row above the view.
                table.Select(10 - above, false);
                table.ScrollTo(10);
                ASSERT_EQ(table.firstVisible, 10);
                EXPECT_EQ(Differing(Paint(harness, table), below), 0) << "the selection " << above << " rows above";
            }
        }

        MultiColumnList empty(Point(10, 20), Point(200, 120), harness.surface, true);
        empty.SetText(Text("Fields"));
        // Columns but no rows: the table selects nothing.
        FillTable(empty, 0);
        empty.focused = 1;
        empty.Edit(true);
        const GreyImage image = Paint(harness, empty);
        // The rows' area: inside the sunken frame, below the caption.
        const int left = empty.x + 2;
        // The rows' area starts 2 inside the frame on the left and 2 below the caption strip's
        // textHeight + 4.
        const int top = empty.y + empty.textHeight + 4 + 2;
        // The background is sampled at the area's corner, so the check does not depend on a fixed
        // level.
        const uint8_t background = image.levels[top * image.width + left];
        int painted = 0;
        for (int y = top; y <= empty.bottom - 2; ++y) {
            for (int x = left; x <= empty.right - 2; ++x) painted += image.levels[y * image.width + x] != background;
        }
        EXPECT_EQ(painted, 0) << "pixels of the rows' area off its background";
    }));
}

TEST(MultiColumnList, HelpStandsBesideTheSelectedRowWhileItIsOnView)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        const int rowHeight = RowHeightOf(FontControlDefault);
        // The lowest row the call-out reaches: it stands just above the row box.
        auto helpBottom = [&](MultiColumnList& table) {
            harness.ClearCanvas(1);
            table.DrawHelp();
            const GreyImage image = harness.Capture();
            int lowest = -1;
            for (int y = 0; y < image.height; ++y) {
                for (int x = 0; x < image.width; ++x) {
                    if (image.levels[y * image.width + x] != 1) lowest = y;
                }
            }
            return lowest;
        };
        MultiColumnList table(Point(10, 100), Point(200, static_cast<int16_t>(HeightFor(10))), harness.surface, false);
        table.SetHelpText(Text("Shown on the chart"));
        table.AddColumn(ColumnKindText, 0, 150, FontControlDefault, nullptr, nullptr, 0);
        // With a column but no rows there is no selection, so DrawHelp draws nothing.
        EXPECT_EQ(helpBottom(table), -1) << "an empty table has no selected row";

        for (int i = 0; i < 30; ++i) table.AddCell(0, Text("Row"), 1);
        // Row 12 below a 10-row view becomes its last row, so first is 12 − 9 = 3.
        table.Select(12, false);
        ASSERT_EQ(table.firstVisible, 3);
        // Row 12 is the tenth row on view. Its box starts at 100 + 2 + 9 row heights, and the
        // call-out ends one pixel above it.
        EXPECT_EQ(helpBottom(table), 100 + 2 + 9 * rowHeight - 1);
        table.SetColumnTitle(0, Text("Name"));
        // Selected again after the header is added, so the layout and view reflect the header's
        // extra row height plus 1.
        table.Select(12, false);
        EXPECT_EQ(helpBottom(table), 100 + rowHeight + 3 + (12 - table.firstVisible) * rowHeight - 1)
            << "below the header";
        // From row 20 the selected row 12 is above the view.
        table.ScrollTo(20);
        EXPECT_EQ(helpBottom(table), -1) << "the selection scrolled off the view";
    }));
}

// A table cleared and filled again is the new table those rows make: its selection and view start
// again at the first row.
TEST(MultiColumnList, ATableClearedAndFilledAgainIsANewTable)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        const Point size(200, static_cast<int16_t>(HeightFor(10)));
        MultiColumnList fresh(Point(0, 0), size, harness.surface, false);
        FillTable(fresh, 30);
        fresh.focused = 1;
        // The reference is a table filled once, left with its own starting selection and view.
        const GreyImage expected = Paint(harness, fresh);

        MultiColumnList reused(Point(0, 0), size, harness.surface, false);
        FillTable(reused, 30);
        reused.focused = 1;
        // Row 20 below the view makes it the last visible row: 20 − 9 = 11.
        reused.Select(20, false);
        ASSERT_EQ(reused.firstVisible, 11);
        // Clearing and refilling must bring the selection and view back to the fresh table's, not
        // keep row 20 and view 11.
        reused.Clear();
        FillTable(reused, 30);
        EXPECT_EQ(reused.selected, fresh.selected);
        EXPECT_EQ(reused.firstVisible, fresh.firstVisible);
        EXPECT_EQ(Differing(Paint(harness, reused), expected), 0) << "pixels off the new table's picture";
    }));
}

TEST(MultiColumnList, TheArenaComesBackWhenAFilledTableGoes)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        {
            MultiColumnList warm(Point(0, 0), Point(200, 100), harness.surface, true);
            FillTable(warm, 2);
            Paint(harness, warm);
        }
        const int start = HeapBytesInUse();
        // Held through a ControlRef, so Release below destroys the table through its counted
        // reference.
        ControlRef control = new MultiColumnList(Point(0, 0), Point(200, 100), harness.surface, true);
        auto* table = static_cast<MultiColumnList*>(control.Get());
        FillTable(*table, 25);
        // Adds an icon column with an icon cell, a callback cell and a header, so each kind of
        // allocation is made before the release.
        table->AddColumn(ColumnKindIcon, 150, 170, FontControlDefault, nullptr, nullptr, 0);
        table->AddIconCell(2, 0, 14);
        table->AddCallbackCell(1, FinalText, 5, 1);
        table->SetColumnTitle(0, Text("Name"));
        Paint(harness, *table);
        EXPECT_GT(HeapBytesInUse(), start);
        // The table is cleared and refilled before the release, so both the cleared contents and
        // the refill must come back to the arena.
        table->Clear();
        FillTable(*table, 3);
        control.Release();
        EXPECT_EQ(HeapBytesInUse(), start);
    }));
}
