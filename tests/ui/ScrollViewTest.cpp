// The scroll view: how rows grow the content, which bars the content brings, ENTER and the arrows
// through the Screen, the scroll keys at both ends, edit mode, drawing that follows the scroll,
// and the arena coming back when a filled view goes. Each test runs as a script on the harness's
// task with the real fonts and icon set 0.
#include "ui/ScrollView.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "graphics/GraphicsServer.h"
#include "runtime/ArenaHeap.h"
#include "tests/ui/ScreenHarness.h"

namespace {

TextString Text(const char* s) { return TextString::FromCString(s); }

// The view's lineHeight is expected to equal this formula, the line height less the descent plus
// 4, so the tests can derive row counts from it.
int RowHeightOf(int font)
{
    int lineHeight = 0, descent = 0, ascent = 0, margin = 0;
    EXPECT_EQ(GraphicsGetFontMetrics(font, lineHeight, descent, ascent, margin), GraphicsDone);
    return lineHeight - descent + 4;
}

// Text is measured in FontControlDefault, the font the view's rows use, so widths here match the
// view's content widths.
int WidthOf(const char* s)
{
    Point size;
    EXPECT_EQ(GraphicsMeasureText(FontControlDefault, Text(s), size), GraphicsDone);
    return size.x;
}

// Adds lines rows of "Row n", each ending its line; the first is indented so that the content
// is exactly widest pixels wide (when that is wider than the rest).
void Fill(ScrollView& view, int lines, int widest)
{
    for (int i = 0; i < lines; ++i) {
        const std::string caption = "Row " + std::to_string(i);
        // A text row adds its width plus indent plus 8 to the content width, so this indent makes
        // row 0 exactly widest pixels wide. A negative indent is clamped to 0, and the content is
        // then narrower than widest.
        const int indent = i == 0 ? widest - WidthOf(caption.c_str()) - 8 : 0;
        view.AddTextRow(Text(caption.c_str()), true, static_cast<int16_t>(std::max(indent, 0)));
    }
}

}  // namespace

TEST(ScrollView, RowsGrowTheContentByWidthAndByLine)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        const int line = RowHeightOf(FontControlDefault);
        ScrollView view(Point(10, 10), Point(200, 100), harness.surface, false);
        EXPECT_EQ(view.lineHeight, line) << "the row height of a list box in font 11";
        EXPECT_EQ(view.rowFont, FontControlDefault);

        // An icon and a text on one line: the height grows once, the width is the widest row.
        Point icon;
        ASSERT_EQ(GraphicsGetImageSize(0, 14, icon), GraphicsDone);
        // The icon row does not end its line, so the text row added next shares that line and the
        // height stays at one line.
        view.AddIconRow(0, 14, false, 0);
        EXPECT_EQ(view.contentHeight, line);
        EXPECT_EQ(view.contentWidth, icon.x + 8);
        view.AddTextRow(Text("Waypoint"), true, 12);
        EXPECT_EQ(view.contentHeight, line);
        EXPECT_EQ(view.contentWidth, std::max(icon.x + 8, WidthOf("Waypoint") + 12 + 8));
        view.AddTextRow(Text("Depth"), true, 0);
        EXPECT_EQ(view.contentHeight, 2 * line) << "a row after an ended line starts the next";
        EXPECT_EQ(view.rows.count, 3);
        EXPECT_EQ(view.rows.tail->font, FontControlDefault);

        // Reset empties the rows, the content size and both scroll offsets but keeps the line
        // height.
        view.Reset();
        EXPECT_EQ(view.rows.count, 0);
        EXPECT_EQ(std::vector<int>({view.contentWidth, view.contentHeight, view.vScroll, view.hScroll}),
                  std::vector<int>({0, 0, 0, 0}));
        EXPECT_EQ(view.lineHeight, line);
    }));
}

TEST(ScrollView, TheContentBringsTheBarsItNeeds)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        const int line = RowHeightOf(FontControlDefault);
        // A 200 x 100 view: 196 by 96 pixels inside its bevel, 181 by 81 beside a bar.
        const int tall = 96 / line + 1;
        const int underHorizontal = 81 / line + 1;
        ASSERT_LE(underHorizontal * line, 96) << "needs lines that fit only without the horizontal bar";
        struct Case {
            const char* name;
            int lines;
            int widest;
            bool horizontal;
            bool vertical;
        };
        // 197 passes the 196 inside pixels and needs a horizontal bar. 190 fits in 196 but not in
        // the 181 beside a vertical bar, so it needs one only when the lines also bring a vertical
        // bar. underHorizontal lines fit in 96 but not in the 81 left once the 197-wide content
        // brings the horizontal bar.
        const Case cases[] = {
            {"everything fits", 1, 100, false, false},
            {"too many lines", tall, 100, false, true},
            {"too wide", 1, 197, true, false},
            {"fits only without a vertical bar", 1, 190, false, false},
            {"too many lines for that width", tall, 190, true, true},
            {"the horizontal bar hides the last line", underHorizontal, 197, true, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ScrollView view(Point(10, 10), Point(200, 100), harness.surface, false);
            EXPECT_EQ(view.enterTogglesEdit, 1) << "a new view keeps ENTER";
            EXPECT_EQ(view.verticalBar.visible + view.horizontalBar.visible, 0) << "and shows no bar";
            Fill(view, c.lines, c.widest);
            EXPECT_EQ(view.contentWidth, c.widest);
            EXPECT_EQ(view.horizontalBar.visible != 0, c.horizontal);
            EXPECT_EQ(view.verticalBar.visible != 0, c.vertical);
            // ENTER toggles edit only while some bar shows, since without one there is nothing to
            // scroll.
            EXPECT_EQ(view.enterTogglesEdit != 0, c.horizontal || c.vertical);
            if (c.horizontal) {
                // The horizontal bar starts 2 pixels inside the bevel, at x 12, and its top is at
                // y 93, 10 + 100 - 2 - 15.
                EXPECT_EQ(std::vector<int>({view.horizontalBar.x, view.horizontalBar.y, view.horizontalBar.height}),
                          std::vector<int>({12, 93, 15}));
                EXPECT_EQ(view.horizontalBar.width, c.vertical ? 181 : 196);
                EXPECT_EQ(std::vector<int>({view.horizontalBar.rangeMin, view.horizontalBar.rangeMax}),
                          std::vector<int>({0, c.widest}));
            }
            if (c.vertical) {
                // The vertical bar's left edge is at x 193, 10 + 200 - 2 - 15. Its range covers
                // the full content height, lines times the row height.
                EXPECT_EQ(std::vector<int>({view.verticalBar.x, view.verticalBar.y, view.verticalBar.width}),
                          std::vector<int>({193, 12, 15}));
                EXPECT_EQ(view.verticalBar.height, c.horizontal ? 81 : 96);
                EXPECT_EQ(view.verticalBar.rangeMax, c.lines * line);
            } else {
                EXPECT_EQ(view.verticalBar.x, 208) << "a hidden bar is parked where the rows' clip ends";
            }
        }

        // With the caption the view starts below it.
        ScrollView captioned(Point(10, 10), Point(200, 100), harness.surface, true);
        captioned.SetText(Text("Notes"));
        Fill(captioned, tall, 100);
        ASSERT_EQ(captioned.verticalBar.visible, 1);
        // The caption pushes the inner box down by its text height plus 4, and the bar then starts
        // 2 pixels inside the bevel as usual.
        EXPECT_EQ(captioned.verticalBar.y, 10 + captioned.textHeight + 4 + 2);
        EXPECT_EQ(captioned.verticalBar.height, 100 - captioned.textHeight - 8);
    }));
}

TEST(ScrollView, EnterAndTheArrowsThroughTheScreen)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        FormScreenRef form = MakeFixtureForm(harness);
        form->afterBuild = [&harness](FormScreen& screen) {
            // Slot 12 is linked by SetNeighbours so that UP from the form's opening focus reaches
            // the view, which the next assertion checks.
            screen.slots[12] = new ScrollView(Point(10, 30), Point(200, 100), harness.surface, false);
            screen.SetNeighbours(0, 12, -1, -1, 14);
        };
        form->HandleEvent(ScreenEventOpen);
        Press(*form, ScreenEventUpPress);
        ASSERT_EQ(form->focus, 12);
        auto* view = static_cast<ScrollView*>(form->slots[12].Get());
        // The tones so far are taken and discarded, so the counts below cover only the presses
        // that follow.
        harness.TakeTones();

        Press(*form, ScreenEventEnterPress);
        EXPECT_EQ(form->editMode, 1) << "a new view takes ENTER";
        EXPECT_EQ(harness.TakeTones(), 0);
        Press(*form, ScreenEventExitPress);
        EXPECT_EQ(form->editMode, 0);

        // One short row fits, so enterTogglesEdit drops to 0 and ENTER is refused with one tone.
        view->AddTextRow(Text("Depth"), true, 0);
        Press(*form, ScreenEventEnterPress);
        EXPECT_EQ(form->editMode, 0) << "once everything fits";
        EXPECT_EQ(harness.TakeTones(), 1);

        // Five pixels too wide: RIGHT scrolls by 3, then to the end, then tones.
        view->AddTextRow(Text("Wide"), true, static_cast<int16_t>(196 + 5 - WidthOf("Wide") - 8));
        ASSERT_EQ(view->horizontalBar.visible, 1);
        Press(*form, ScreenEventEnterPress);
        ASSERT_EQ(form->editMode, 1);
        EXPECT_EQ(view->editing, 1);
        std::vector<int> scrolls;
        for (int i = 0; i < 3; ++i) {
            Press(*form, ScreenEventRightPress);
            scrolls.push_back(view->hScroll);
        }
        // RIGHT moves 3 pixels, then is capped at 5, then stays there and sounds a tone.
        EXPECT_EQ(scrolls, (std::vector<int>{3, 5, 5}));
        EXPECT_EQ(harness.TakeTones(), 1) << "only the press at the end";
        EXPECT_EQ(view->horizontalBar.visibleFirst, 5);
        Press(*form, ScreenEventDownPress);
        EXPECT_EQ(harness.TakeTones(), 1) << "no vertical bar, no vertical scroll";
    }));
}

TEST(ScrollView, EachKeyScrollsToItsEndAndIsRefusedThere)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        const int line = RowHeightOf(FontControlDefault);
        ScrollView view(Point(0, 0), Point(200, 100), harness.surface, false);
        using Key = bool (ScrollView::*)(bool);
        const Key keys[] = {&ScrollView::OnUpKey, &ScrollView::OnDownKey, &ScrollView::OnLeftKey,
                            &ScrollView::OnRightKey};
        for (Key key : keys) {
            EXPECT_TRUE((view.*key)(true)) << "no bar, no scroll";
            EXPECT_FALSE((view.*key)(false));
        }

        // Ten lines in a window of 81 rows beside the horizontal bar.
        Fill(view, 10, 210);
        ASSERT_EQ(view.verticalBar.visible + view.horizontalBar.visible, 2);
        const int window = view.verticalBar.height;
        // end is the largest vertical scroll: content height less the window. For example, with
        // 14-pixel lines and an 81-pixel window it is 59, so DOWN gives 14, 28, 42, 56, 59 and UP
        // gives 56, 42, 28, 14, 0.
        const int end = 10 * line - window;
        // The off-grid end is what makes the last DOWN step shorter than a line and the first UP
        // step land on the grid.
        ASSERT_NE(end % line, 0) << "the content end lies off the line grid";
        std::vector<int> down;
        while (!view.OnDownKey(true)) down.push_back(view.vScroll);
        std::vector<int> expectedDown;
        for (int v = line; v < end; v += line) expectedDown.push_back(v);
        expectedDown.push_back(end);
        EXPECT_EQ(down, expectedDown);
        EXPECT_EQ(view.verticalBar.visibleFirst, end);

        std::vector<int> up;
        while (!view.OnUpKey(true)) up.push_back(view.vScroll);
        std::vector<int> expectedUp;
        for (int v = end - end % line; v >= line; v -= line) expectedUp.push_back(v);
        expectedUp.push_back(0);
        EXPECT_EQ(up, expectedUp) << "back onto the grid first, then a line at a time";

        // 210 - 181 = 29 pixels to scroll: 3 at a time, the rest at the end; back the same way.
        std::vector<int> right;
        while (!view.OnRightKey(true)) right.push_back(view.hScroll);
        EXPECT_EQ(right, (std::vector<int>{3, 6, 9, 12, 15, 18, 21, 24, 27, 29}));
        // From 5, LEFT takes 3 to reach 2, and from 2 it goes straight to 0.
        view.hScroll = 5;
        std::vector<int> left;
        while (!view.OnLeftKey(true)) left.push_back(view.hScroll);
        EXPECT_EQ(left, (std::vector<int>{2, 0})) << "below 4 the last press goes to 0";

        view.vScroll = 30;
        view.hScroll = 7;
        // ResetScroll zeroes both offsets and moves both bars' windows back to their starts.
        view.ResetScroll();
        EXPECT_EQ(std::vector<int>({view.vScroll, view.hScroll, view.verticalBar.visibleFirst,
                                    view.horizontalBar.visibleFirst}),
                  std::vector<int>({0, 0, 0, 0}));
    }));
}

TEST(ScrollView, EditModeHighlightsBothThumbs)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        ScrollView view(Point(0, 0), Point(200, 100), harness.surface, false);
        // Edit highlights both thumbs even though neither bar is shown; Edit(true) returns true
        // and Edit(false) returns false.
        EXPECT_TRUE(view.Edit(true));
        EXPECT_EQ(std::vector<int>({view.editing, view.verticalBar.thumbHighlight, view.horizontalBar.thumbHighlight}),
                  std::vector<int>({1, 1, 1}));
        EXPECT_FALSE(view.Edit(false));
        EXPECT_EQ(std::vector<int>({view.editing, view.verticalBar.thumbHighlight, view.horizontalBar.thumbHighlight}),
                  std::vector<int>({0, 0, 0}));
        view.Edit(true);
        view.CancelEdit();
        EXPECT_EQ(std::vector<int>({view.editing, view.verticalBar.thumbHighlight, view.horizontalBar.thumbHighlight}),
                  std::vector<int>({0, 0, 0}));
    }));
}

TEST(ScrollView, DrawingFollowsTheScrollInsideTheBox)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        const int line = RowHeightOf(FontControlDefault);
        ScrollView view(Point(20, 20), Point(200, 120), harness.surface, false);
        // Twelve rows 150 pixels wide fit within the 181 pixels beside a vertical bar, so only the
        // vertical bar appears.
        Fill(view, 12, 150);
        ASSERT_EQ(view.verticalBar.visible, 1);
        ASSERT_EQ(view.horizontalBar.visible, 0);
        // Every paint starts from a canvas of level 1 and clips to the view's box, so any pixel
        // outside the box still at another level was drawn out of bounds.
        auto paint = [&] {
            harness.ClearCanvas(1);
            harness.surface->SetClip(ClipRect{view.x, view.y, view.right, view.bottom});
            view.Draw(true);
            return harness.Capture();
        };
        const GreyImage before = paint();
        for (int y = 0; y < before.height; ++y) {
            for (int x = 0; x < before.width; ++x) {
                if (x >= view.x && x <= view.right && y >= view.y && y <= view.bottom) continue;
                ASSERT_EQ(before.levels[y * before.width + x], 1) << "outside the view at " << x << "," << y;
            }
        }

        // One line down: the rows inside the clip move up by one line.
        ASSERT_FALSE(view.OnDownKey(true));
        const GreyImage after = paint();
        // Comparison starts inside the 2-pixel bevel and stops just left of the vertical bar,
        // where the rows are clipped.
        const int top = view.y + 2;
        const int clipRight = view.verticalBar.x - 1;
        // A row that starts below the clip is not drawn, though its text, raised by the descent
        // and ringed by the outline, would reach a few rows up into the last visible line; after
        // the scroll that row is drawn. Those rows are left out of the comparison.
        const Font& font = *FontByNumber(FontControlDefault);
        const int reach = font.descent + font.margin;
        int differences = 0;
        // After one line down, each pixel at row y must equal the earlier pixel one line lower.
        // The loop stops before rows whose text could reach below the bar's bottom edge.
        for (int y = top; y + line + reach <= view.verticalBar.bottom; ++y) {
            for (int x = view.x + 2; x <= clipRight; ++x)
                differences += after.levels[y * after.width + x] != before.levels[(y + line) * before.width + x];
        }
        EXPECT_EQ(differences, 0);
        // The unchanged shift alone would also hold if nothing had scrolled, so the two captures
        // must still differ somewhere.
        EXPECT_NE(CountDifferences(before, after), 0);

        view.visible = 0;
        harness.ClearCanvas(1);
        view.Draw(true);
        const GreyImage hidden = harness.Capture();
        for (uint8_t level : hidden.levels) ASSERT_EQ(level, 1) << "a hidden view draws nothing";
    }));
}

TEST(ScrollView, TheArenaComesBackWhenAFilledViewGoes)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        {
            // A filled view is built and destroyed before the baseline is read, so the comparison
            // counts only what the second view takes and gives back.
            ScrollView warm(Point(0, 0), Point(200, 100), harness.surface, true);
            Fill(warm, 2, 50);
        }
        const int start = HeapBytesInUse();
        ControlRef view = new ScrollView(Point(0, 0), Point(200, 100), harness.surface, true);
        auto* scroll = static_cast<ScrollView*>(view.Get());
        Fill(*scroll, 20, 300);
        scroll->AddIconRow(0, 14, true, 4);
        EXPECT_GT(HeapBytesInUse(), start);
        // Reset and a refill come before the release, so rows freed by Reset and rows added
        // afterwards must all be given back.
        scroll->Reset();
        Fill(*scroll, 5, 100);
        view.Release();
        // Releasing the last reference destroys the view, and every byte its rows, icon and
        // caption took must return to the arena.
        EXPECT_EQ(HeapBytesInUse(), start);
    }));
}
