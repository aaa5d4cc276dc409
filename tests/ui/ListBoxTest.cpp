// The list box and the drop-down list: when the scroll bars appear and where they go, selecting
// (centred, with the least scrolling, clamped) and the walk to an item, the keys of edit mode
// with their acceleration and their refusals (the error tone through a real Screen), sideways
// scrolling, CancelEdit, where the drop-down's list opens, greyed items, an empty list, and the
// arena coming back. The logic runs on the real fonts without the kernel; the tone and the
// drawing run on the screen harness.
#include "ui/ListBox.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/DrawingConstants.h"
#include "graphics/Font.h"
#include "runtime/ArenaHeap.h"
#include "services/SharedHandle.h"
#include "tests/graphics/CanvasFixture.h"
#include "tests/graphics/Pgm.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/DropDownList.h"

namespace {

// Tests of the list box and the drop-down list, run on the real fonts, so most tests first assert
// that the default control font loaded, since every row height and position comes from it. The
// helpers fill lists with items captioned "Item i" so that an index can be compared with a caption
// read back. Table-driven cases cover when the scroll bars appear and where they go, how Select
// centres, scrolls or clamps, walking from any top row, the accelerating arrow keys, refusals (a
// key handler returning true), sideways scrolling, CancelEdit and where the popup opens. The later
// tests drive a real FormScreen and the drawing through the screen harness, checking tones and
// pixels.
TextString Text(const std::string& s) { return TextString::FromCString(s.c_str()); }

// Captions of this form let every check compare an item with the index it should sit at.
std::string Name(int i) { return "Item " + std::to_string(i); }

// A null item gives "(none)", which never equals a Name, so a missing item fails the comparison
// without being dereferenced.
std::string Caption(const ListItemRef& item)
{
    if (!item) return "(none)";
    CharArrayRef bytes;
    item->caption.ToCString(bytes);
    return bytes.Get();
}

// Expected positions are derived from this row height rather than written as fixed pixels, so they
// hold for whatever the real default font measures.
int RowHeight() { return ListRowHeight(FontControlDefault); }

// The height of a list area that shows rows whole rows, with its frame.
int16_t HeightFor(int rows) { return static_cast<int16_t>(rows * RowHeight() + 4); }

// Items are added enabled, in order, so item i always has the caption Name(i).
void Fill(ListBox& list, int count)
{
    for (int i = 0; i < count; ++i) list.AddItem(Text(Name(i)), 1);
}

// A text wider than a 120-pixel list.
const char* const WideText = "A caption far too wide for the list";

}  // namespace

TEST(ListBox, ScrollBarsAppearOnlyWhileTheItemsDoNotFit)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    // items counts every item, the wide one included; wide swaps the last plain item for WideText.
    struct Case {
        const char* what;
        int items;
        bool wide;
        bool caption;
        bool vertical;
        bool horizontal;
    };
    const Case cases[] = {
        {"three items in five rows", 3, false, false, false, false},
        {"five items fill the rows", 5, false, false, false, false},
        {"a sixth item", 6, false, false, true, false},
        {"a wide item among three", 3, true, false, false, true},
        {"the horizontal bar takes the fifth row", 5, true, false, true, true},
        {"the caption takes a row", 5, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty SurfaceRef is enough here, because only the layout is checked and nothing is
        // drawn.
        ListBox list(Point(10, 20), Point(120, HeightFor(5)), SurfaceRef(), c.caption, BoxStyleSunken);
        if (c.caption) list.SetText(Text("Units"));
        // One plain item fewer when a wide one follows, so the list still holds exactly c.items
        // items.
        Fill(list, c.items - (c.wide ? 1 : 0));
        if (c.wide) list.AddItem(Text(WideText), 1);
        list.Select(0, false);
        EXPECT_EQ(list.verticalBar.visible != 0, c.vertical);
        EXPECT_EQ(list.horizontalBar.visible != 0, c.horizontal);
        EXPECT_EQ(list.firstVisible, 0);

        // With a caption, the list area starts below the caption's text height plus 4 pixels;
        // without one it starts at the control's top, 20.
        const int listTop = c.caption ? 20 + list.textHeight + 4 : 20;
        const int barRoom = c.horizontal ? 15 : 0;
        // The rows are what fits between the 2-pixel frames at top and bottom, less 15 for a
        // horizontal bar; bottom is inclusive, so bottom + 1 - listTop is the area's height.
        // Example: HeightFor(5) is 5 rows + 4, with no caption and no bar, gives 5 rows.
        EXPECT_EQ(list.GetVisibleRows(), (list.bottom + 1 - listTop - 4 - barRoom) / RowHeight());
        if (c.vertical) {
            const ScrollBar& bar = list.verticalBar;
            // The vertical bar is 15 wide, starting 16 pixels left of the inclusive right edge so
            // that it stays inside the frame, and 2 below the list area's top.
            EXPECT_EQ(std::vector<int>({bar.x, bar.y, bar.width, bar.height}),
                      std::vector<int>({list.right - 16, listTop + 2, 15, list.bottom + 1 - listTop - 4 - barRoom}));
            // The bar's range is in pixels, all rows times the row height, and its window starts
            // at the top row and spans the bar's height.
            EXPECT_EQ(std::vector<int>({bar.rangeMin, bar.rangeMax, bar.visibleFirst, bar.visibleLast}),
                      std::vector<int>({0, c.items * RowHeight(), 0, bar.height}));
        }
        if (c.horizontal) {
            const ScrollBar& bar = list.horizontalBar;
            // The horizontal bar spans the width inside both 2-pixel frames (120 - 4), and 15
            // pixels less when the vertical bar takes the right side; x 12 is the left 10 plus the
            // frame.
            const int barWidth = 120 - (c.vertical ? 19 : 4);
            EXPECT_EQ(std::vector<int>({bar.x, bar.y, bar.width, bar.height}),
                      std::vector<int>({12, list.bottom - 16, barWidth, 15}));
            // The range is the content width and the window the bar's own width, starting at the
            // sideways scroll of 0.
            EXPECT_EQ(std::vector<int>({bar.rangeMin, bar.rangeMax, bar.visibleFirst, bar.visibleLast}),
                      std::vector<int>({0, list.contentWidth, 0, barWidth}));
        }
        // In the fifth case the horizontal bar takes the room of a row, so five items no longer
        // fit and both bars show, with the corner square between them.
        if (c.vertical && c.horizontal) {
            EXPECT_LT(list.verticalBar.bottom, list.horizontalBar.y) << "the bars never overlap";
            EXPECT_LT(list.horizontalBar.right, list.verticalBar.x);
        }
    }

    // After the table: ScrollTo must move the bar's window with the top row, and Clear must reset
    // the items, the bar, the width and the first item.
    ListBox list(Point(10, 20), Point(120, HeightFor(5)), SurfaceRef(), false, BoxStyleSunken);
    Fill(list, 12);
    list.ScrollTo(4);
    EXPECT_EQ(list.verticalBar.visibleFirst, 4 * RowHeight()) << "the window follows the top row";
    list.Clear();
    EXPECT_EQ(list.verticalBar.visible, 0);
    EXPECT_EQ(list.itemCount, 0);
    EXPECT_EQ(list.contentWidth, 0);
    EXPECT_FALSE(list.firstItem);
}

TEST(ListBox, SelectCentresOrScrollsTheLeastAndClampsTheIndex)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    struct Case {
        const char* what;
        int from;  // the top row before
        int index;
        bool centred;
        int first;
        int selected;
    };
    // 40 items in 7 rows. Centred puts the item on the middle row: 20 gives a top of 20 - 3 = 17.
    // The least scrolling from the top puts it on the last row: 20 - 7 + 1 = 14. The top never
    // passes 40 - 7 = 33, so 38 centred gives 33. Selecting the top row or above leaves one row
    // above the selection when there is one. Indexes are clamped to 0 and 39.
    const Case cases[] = {
        {"centred in the middle", 0, 20, true, 17, 20},
        {"least scrolling from the top", 0, 20, false, 14, 20},
        {"centred near the top", 10, 2, true, 0, 2},
        {"centred at the last centred place", 0, 36, true, 33, 36},
        {"centred near the end", 0, 38, true, 33, 38},
        {"inside the view", 10, 12, false, 10, 12},
        {"on the last visible row", 10, 16, false, 10, 16},
        {"one below the view", 10, 17, false, 11, 17},
        {"on the first visible row", 10, 10, false, 9, 10},
        {"above the view", 10, 3, false, 2, 3},
        {"the first item", 10, 0, false, 0, 0},
        {"the last item", 0, 39, false, 33, 39},
        {"past the end, from a record", 0, 99, false, 33, 39},
        {"past the end, centred", 0, 1000, true, 33, 39},
        {"a negative index", 20, -5, false, 0, 0},
    };
    // HeightFor(7) gives exactly 7 whole rows, asserted below, which the table's numbers rely on.
    ListBox list(Point(0, 0), Point(120, HeightFor(7)), SurfaceRef(), false, BoxStyleSunken);
    Fill(list, 40);
    ASSERT_EQ(list.GetVisibleRows(), 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.ScrollTo(c.from);
        list.Select(c.index, c.centred);
        EXPECT_EQ(list.firstVisible, c.first);
        EXPECT_EQ(list.selected, c.selected);
        // The cached top-row item has to move with firstVisible, not just the index.
        EXPECT_EQ(Caption(list.firstItem), Name(c.first)) << "the top row's item follows";
        EXPECT_EQ(Caption(list.GetSelectedItem()), Name(c.selected));
    }

    ListBox few(Point(0, 0), Point(120, HeightFor(7)), SurfaceRef(), false, BoxStyleSunken);
    Fill(few, 5);
    few.Select(4, true);
    EXPECT_EQ(few.firstVisible, 0) << "all items fit";

    // Ten pixels is lower than a row here, so the visible row count gives no room, and each
    // selection becomes the top row.
    ListBox low(Point(0, 0), Point(120, 10), SurfaceRef(), false, BoxStyleSunken);
    Fill(low, 5);
    for (int index : {3, 1, 0}) {
        low.Select(index, false);
        EXPECT_EQ(low.firstVisible, index) << "a list too low for a row keeps the selection on top";
    }

    // An empty list keeps selected at 0, has no selected item, and clamps any scroll to 0.
    ListBox empty(Point(0, 0), Point(120, HeightFor(7)), SurfaceRef(), false, BoxStyleSunken);
    empty.Select(3, true);
    EXPECT_FALSE(empty.GetSelectedItem()) << "an empty list selects nothing";
    EXPECT_EQ(empty.selected, 0);
    EXPECT_FALSE(empty.firstItem);
    empty.ScrollTo(5);
    EXPECT_EQ(empty.firstVisible, 0);
}

TEST(ListBox, ItemAtAndScrollToWalkToTheRightItemFromAnyTopRow)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    ListBox list(Point(0, 0), Point(120, HeightFor(7)), SurfaceRef(), false, BoxStyleSunken);
    Fill(list, 40);
    struct Case {
        int to;
        int first;
    };
    // The top row clamps to 33 (40 items less 7 rows) and to 0 for a negative target, and ItemAt
    // must reach every index from each of those tops.
    for (const Case& c : {Case{17, 17}, Case{2, 2}, Case{31, 31}, Case{40, 33}, Case{-3, 0}, Case{33, 33}}) {
        list.ScrollTo(c.to);
        EXPECT_EQ(list.firstVisible, c.first) << c.to;
        EXPECT_EQ(Caption(list.firstItem), Name(c.first)) << c.to;
        for (int i = 0; i < 40; ++i) EXPECT_EQ(Caption(list.ItemAt(i)), Name(i)) << "from " << c.first;
        // Indexes outside 0..39 give a null item rather than a neighbour.
        EXPECT_FALSE(list.ItemAt(-1));
        EXPECT_FALSE(list.ItemAt(40));
    }
}

TEST(ListBox, HeldArrowsAccelerateAndTheEndsAreRefused)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    ListBox list(Point(0, 0), Point(120, HeightFor(7)), SurfaceRef(), false, BoxStyleSunken);
    Fill(list, 40);
    list.Edit(true);
    std::vector<int> moves;
    for (int press = 0; press < 10; ++press) {
        const int before = list.selected;
        EXPECT_FALSE(list.OnDownKey(true));
        moves.push_back(list.selected - before);
    }
    // A held DOWN moves one row for five presses, then 2, 3, 4 and 5, capped at 5: 5 + 2 + 3 + 4 +
    // 5 + 5 = 24.
    EXPECT_EQ(moves, (std::vector<int>{1, 1, 1, 1, 1, 2, 3, 4, 5, 5}));
    EXPECT_EQ(list.selected, 24);
    // Moving down with the least scrolling leaves 24 on the last of 7 rows, so the top is 18.
    EXPECT_EQ(list.firstVisible, 24 + 1 - 7) << "the selection sits on the last row";

    EXPECT_FALSE(list.OnDownKey(false));
    EXPECT_EQ(list.step, 1) << "the release starts the next press slowly again";
    // From 24 with the step reset: five single moves reach 29, then 31, 34, 38, and the move of 5
    // is cut to 39.
    for (int press = 0; press < 20; ++press) list.OnDownKey(true);
    EXPECT_EQ(list.selected, 39) << "the last move is cut at the last item";
    // A refused key returns true and leaves the selection where it was.
    EXPECT_TRUE(list.OnDownKey(true)) << "DOWN on the last item is refused";
    EXPECT_EQ(list.selected, 39);
    list.OnDownKey(false);

    moves.clear();
    for (int press = 0; press < 7; ++press) {
        const int before = list.selected;
        EXPECT_FALSE(list.OnUpKey(true));
        moves.push_back(list.selected - before);
    }
    // Upward from 39 the same acceleration applies: five rows of 1 reach 34, then 32 and 29.
    EXPECT_EQ(moves, (std::vector<int>{-1, -1, -1, -1, -1, -2, -3}));
    EXPECT_FALSE(list.OnUpKey(false));
    list.Select(0, false);
    EXPECT_TRUE(list.OnUpKey(true)) << "UP on item 0 is refused";
    EXPECT_FALSE(list.OnUpKey(false));

    // An empty list refuses both arrows.
    ListBox empty(Point(0, 0), Point(120, HeightFor(7)), SurfaceRef(), false, BoxStyleSunken);
    EXPECT_TRUE(empty.OnDownKey(true));
    EXPECT_TRUE(empty.OnUpKey(true));
}

TEST(ListBox, LeftAndRightScrollTheTextsToTheirEnds)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    ListBox list(Point(0, 0), Point(120, HeightFor(5)), SurfaceRef(), false, BoxStyleSunken);
    Fill(list, 3);
    // With no horizontal bar both sideways keys are refused; the release is still accepted.
    EXPECT_TRUE(list.OnRightKey(true)) << "everything fits: nothing to scroll";
    EXPECT_TRUE(list.OnLeftKey(true));
    EXPECT_FALSE(list.OnRightKey(false));

    list.AddItem(Text(WideText), 1);
    ASSERT_EQ(list.horizontalBar.visible, 1);
    // end is the largest sideways scroll, the content width less the bar's width; the assert makes
    // sure at least two presses are needed.
    const int end = list.contentWidth - list.horizontalBar.width;
    ASSERT_GT(end, 20);
    std::vector<int> scrolls;
    // The loop stops at the first refused press, which records nothing; the bound stops a list
    // that never refuses.
    while (!list.OnRightKey(true)) {
        scrolls.push_back(list.hScroll);
        EXPECT_EQ(list.horizontalBar.visibleFirst, list.hScroll) << "the bar's window follows";
        ASSERT_LE(scrolls.size(), 50u);
    }
    std::vector<int> expected;
    // Example: with an end of 50 the scrolls are 20, 40, then 50, where the last move is cut
    // short.
    for (int h = 20; h < end; h += 20) expected.push_back(h);
    expected.push_back(end);
    EXPECT_EQ(scrolls, expected) << "20 pixels a press, the last one cut at the end";

    scrolls.clear();
    while (!list.OnLeftKey(true)) {
        scrolls.push_back(list.hScroll);
        ASSERT_LE(scrolls.size(), 50u);
    }
    // Going back the first press lands 20 short of the end and the last one is cut at 0.
    EXPECT_EQ(scrolls.back(), 0);
    EXPECT_EQ(scrolls.front(), end - 20);
    EXPECT_EQ(list.horizontalBar.visibleFirst, 0);
}

TEST(ListBox, CancelEditRestoresTheSelectionOfEditBegin)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    ListBox list(Point(0, 0), Point(120, HeightFor(7)), SurfaceRef(), false, BoxStyleSunken);
    Fill(list, 40);
    // Select(20, true) centres it with a top of 17, the state CancelEdit has to bring back.
    list.Select(20, true);
    EXPECT_TRUE(list.Edit(true));
    for (int press = 0; press < 8; ++press) list.OnDownKey(true);
    list.OnDownKey(false);
    ASSERT_NE(list.selected, 20);
    list.CancelEdit();
    EXPECT_EQ(list.editing, 0);
    EXPECT_EQ(list.selected, 20);
    // CancelEdit selects the saved item again centred, so the top returns to 17 instead of staying
    // where the keys left it.
    EXPECT_EQ(list.firstVisible, 17) << "selected again centred";

    list.Edit(true);
    list.OnUpKey(true);
    // Ending the edit with false commits: the UP move to 19 stays.
    EXPECT_FALSE(list.Edit(false));
    EXPECT_EQ(list.selected, 19) << "a commit keeps the move";

    // The drop-down keeps the same rule: an edit moved from 3 to 5 falls back to 3 when cancelled.
    DropDownList drop(Point(0, 0), Point(100, 40), SurfaceRef());
    for (int i = 0; i < 6; ++i) drop.AddItem(Text(Name(i)));
    drop.SetIndex(3);
    drop.Edit(true);
    drop.OnDownKey(true);
    drop.OnDownKey(true);
    EXPECT_EQ(drop.GetIndex(), 5);
    drop.CancelEdit();
    EXPECT_EQ(drop.editing, 0);
    EXPECT_EQ(drop.GetIndex(), 3);
    EXPECT_EQ(Caption(drop.GetSelectedItem()), Name(3));
}

TEST(DropDownList, TheListOpensBelowAboveOrBelowInTheHeightLeft)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    // full is the height of five whole rows, the most the popup shows.
    const int full = HeightFor(5);
    const int surfaceHeight = 240;
    struct Case {
        const char* what;
        int top;
        int height;
        int items;
        int popupY;
        int popupHeight;
        bool bar;
    };
    // A control at 60 of height 40 ends at 99, and the popup starts on that row. Near the bottom
    // edge, exactly full rows below is not enough, so it opens above, ending at the control's top.
    // In the last case neither side holds full rows, and it opens below in the height left there.
    const Case cases[] = {
        {"three items below", 60, 40, 3, 99, HeightFor(3), false},
        {"at most five rows", 60, 40, 8, 99, full, true},
        // Exactly the list's height below is not enough.
        {"above near the bottom", 200 - full, 40, 8, 200 - 2 * full, full, true},
        // The control's bottom leaves full - 10 below it and its top full - 12 above it.
        {"below in the height left", full - 11, surfaceHeight - 2 * full + 21, 8, surfaceHeight - full + 9,
         full - 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d = MakeSurface(320, surfaceHeight);
        DropDownList drop(Point(30, static_cast<int16_t>(c.top)), Point(100, static_cast<int16_t>(c.height)),
                          d.surface);
        for (int i = 0; i < c.items; ++i) drop.AddItem(Text(Name(i)));
        // The popup rectangle and the list inside it must match, at the control's x and width.
        EXPECT_EQ(std::vector<int>({drop.popupX, drop.popupY, drop.popupWidth, drop.popupHeight}),
                  std::vector<int>({30, c.popupY, 100, c.popupHeight}));
        EXPECT_EQ(std::vector<int>({drop.list.x, drop.list.y, drop.list.width, drop.list.height}),
                  std::vector<int>({30, c.popupY, 100, c.popupHeight}));
        EXPECT_EQ(drop.list.verticalBar.visible != 0, c.bar);
        EXPECT_EQ(drop.list.horizontalBar.visible, 0);
    }
}

TEST(DropDownList, AnIndexFromARecordIsClampedAndAnEmptyListSelectsNothing)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    DropDownList drop(Point(0, 0), Point(100, 40), SurfaceRef());
    // SetIndex on an empty list yields index 0 and selects nothing; DOWN is then refused.
    EXPECT_EQ(drop.SetIndex(4), 0);
    EXPECT_FALSE(drop.GetSelectedItem());
    EXPECT_EQ(drop.GetIndex(), 0);
    EXPECT_TRUE(drop.OnDownKey(true));

    for (const char* unit : {"Feet", "Fathoms", "Metres"}) drop.AddItem(Text(unit));
    struct Case {
        int index;
        int selected;
        const char* caption;
    };
    // Indexes from a record are clamped to the items: 7 and 32767 become 2, and -1 becomes 0.
    for (const Case& c : {Case{1, 1, "Fathoms"}, Case{7, 2, "Metres"}, Case{-1, 0, "Feet"}, Case{32767, 2, "Metres"}}) {
        drop.SetIndex(c.index);
        EXPECT_EQ(drop.GetIndex(), c.selected) << c.index;
        EXPECT_EQ(Caption(drop.GetSelectedItem()), c.caption) << c.index;
    }
    drop.Clear();
    EXPECT_FALSE(drop.GetSelectedItem());
}

TEST(ListBox, ListsGiveTheirArenaBytesBack)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    // The lambda builds both controls, drives them through selection, editing, scrolling, help
    // text and Clear, then lets every reference go when it returns.
    auto use = [] {
        ControlRef list = new ListBox(Point(0, 0), Point(120, HeightFor(7)), SurfaceRef(), true, BoxStyleSunken);
        auto* box = static_cast<ListBox*>(list.Get());
        box->SetText(Text("Chart"));
        box->SetHelpText(Text("Chooses the chart"));
        Fill(*box, 40);
        box->AddItem(Text(WideText), 0);
        box->Select(20, true);
        box->Edit(true);
        for (int press = 0; press < 12; ++press) box->OnDownKey(true);
        box->OnRightKey(true);
        // held keeps the selected item referenced until the lambda ends, so the item is released
        // after its list rather than with it.
        ListItemRef held = box->GetSelectedItem();

        ControlRef drop = new DropDownList(Point(0, 0), Point(100, 40), SurfaceRef());
        auto* dropDown = static_cast<DropDownList*>(drop.Get());
        for (int i = 0; i < 9; ++i) dropDown->AddItem(Text(Name(i)));
        dropDown->SetIndex(6);
        dropDown->SetHelpText(Text("Help"));
        dropDown->Clear();
        dropDown->AddItem(Text("Again"));
    };
    use();
    // Measuring after a first run keeps anything that run leaves for good out of the comparison; a
    // second run must then return the heap to the same byte count.
    const int before = HeapBytesInUse();
    use();
    EXPECT_EQ(HeapBytesInUse(), before) << "every item, caption and bar went with its list";
}

namespace {

const TextGroup ListCaption{{"Chart"}};
const TextGroup ListTitle{{"Lists"}};

// A form whose one control, in slot 0, the test puts there.
const ControlDescriptor SingleControlTable[] = {
    {ControlKindNone, 0, -1, -1, -1, -1, 0, 11, 0, 0, 0, 0, &ListCaption, nullptr},
    {ControlKindTitle, 1, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, &ListTitle, nullptr},
};

// The key for the form built around SingleControlTable, whose slot 0 the test fills.
constexpr ViewKey ListFormKey{1, ViewKeyMiddle, 1024};

}  // namespace

TEST(ListBox, ARealScreenTonesForTheRefusedKeysOnly)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        // The table has two descriptors, the empty slot 0 and the title.
        FormScreenRef form = harness.MakeForm(ListFormKey, SingleControlTable, 2);
        ListBox* list = nullptr;
        // afterBuild puts the list into slot 0 and fills it, during the open event.
        form->afterBuild = [&](FormScreen& screen) {
            list = new ListBox(Point(10, 40), Point(120, HeightFor(7)), harness.surface, false, BoxStyleSunken);
            screen.slots[0] = list;
            Fill(*list, 40);
        };
        form->HandleEvent(ScreenEventOpen);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->editing, 1) << "a form of one list edits it at once";
        // Calls recorded while opening are taken away, so the tone counts below start from zero.
        harness.TakeCalls();

        // DOWN held: the press repeats, and only the release ends the acceleration.
        std::vector<int> moves;
        for (int press = 0; press < 10; ++press) {
            const int before = list->selected;
            form->HandleEvent(ScreenEventDownPress);
            moves.push_back(list->selected - before);
        }
        form->HandleEvent(ScreenEventDownRelease);
        EXPECT_EQ(moves, (std::vector<int>{1, 1, 1, 1, 1, 2, 3, 4, 5, 5}));
        // Moves that succeed never sound the error tone.
        EXPECT_EQ(harness.TakeTones(), 0);

        list->Select(39, false);
        form->HandleEvent(ScreenEventDownPress);
        form->HandleEvent(ScreenEventDownRelease);
        EXPECT_EQ(harness.TakeTones(), 1) << "DOWN on the last item";
        EXPECT_EQ(list->selected, 39);

        list->Select(0, false);
        form->HandleEvent(ScreenEventUpPress);
        form->HandleEvent(ScreenEventUpRelease);
        form->HandleEvent(ScreenEventRightPress);
        form->HandleEvent(ScreenEventRightRelease);
        // Each refused press gives one tone: UP on item 0 and RIGHT with no horizontal bar.
        EXPECT_EQ(harness.TakeTones(), 2) << "UP on item 0 and RIGHT with everything fitting";
        EXPECT_EQ(list->selected, 0);
    }));
}

namespace {

// The distinct levels inside a rectangle of the harness canvas.
std::set<int> Levels(const ScreenHarness& harness, int left, int top, int right, int bottom)
{
    // A set, so only the number of distinct levels matters, not where they are.
    std::set<int> levels;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) levels.insert(harness.canvas->PixelAt(x, y));
    }
    return levels;
}

std::vector<int> Pixels(const ScreenHarness& harness, int left, int top, int right, int bottom)
{
    // Row by row, left to right, so two rectangles of the same size compare pixel for pixel.
    std::vector<int> pixels;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) pixels.push_back(harness.canvas->PixelAt(x, y));
    }
    return pixels;
}

}  // namespace

TEST(ListBox, AGreyedItemDrawsShadowedAndCanBeSelected)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        ListBox list(Point(10, 10), Point(120, HeightFor(5)), harness.surface, false, BoxStyleSunken);
        // Both rows have the same caption, so any difference in their pixels comes from the greyed
        // item alone.
        list.AddItem(Text("Depth"), 1);
        list.AddItem(Text("Depth"), 0);
        list.AddItem(Text("Speed"), 1);
        list.Select(2, false);
        list.Draw(true);
        const int rh = RowHeight();
        // Row boxes start at the list top + 2.
        const std::vector<int> enabledRow = Pixels(harness, 12, 12, 100, 12 + rh - 1);
        const std::vector<int> greyedRow = Pixels(harness, 12, 12 + rh, 100, 12 + 2 * rh - 1);
        EXPECT_NE(enabledRow, greyedRow) << "the greyed item looks different";

        // A greyed item can still be selected; it keeps enabled at 0.
        list.Select(1, false);
        EXPECT_EQ(list.selected, 1);
        EXPECT_EQ(Caption(list.GetSelectedItem()), "Depth");
        EXPECT_EQ(list.GetSelectedItem()->enabled, 0);
    }));
}

TEST(DropDownList, AnEmptyListDrawsNoValue)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        DropDownList drop(Point(10, 10), Point(150, 40), harness.surface);
        drop.SetText(Text("Units"));
        // The value box starts 4 pixels below the caption's text.
        const int boxTop = 10 + drop.textHeight + 4;
        // Inside the value box's bevel, left of the arrow button.
        const int left = 13;
        const int top = boxTop + 3;
        // Right is 18 left of the control's edge, to leave out the arrow button.
        const int right = drop.right - 18;
        const int bottom = drop.bottom - 3;
        // SetIndex on the empty list selects nothing, so the box must draw with no value.
        drop.SetIndex(2);
        drop.Draw(true);
        EXPECT_EQ(Levels(harness, left, top, right, bottom).size(), 1u) << "only the box's background";

        // Once an item exists the drop-down has a selected value to draw, which adds levels to the
        // box.
        drop.AddItem(Text("Feet"));
        drop.Draw(true);
        EXPECT_GT(Levels(harness, left, top, right, bottom).size(), 1u) << "the value is drawn";
    }));
}

namespace {

using Box = PixelBox;

}  // namespace

TEST(ListBox, HelpSitsBesideTheSelectedRowAndTheDropDownsBesideItsList)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    const TextString help = Text("Chooses the chart of the pane");
    {
        Drawn d = MakeSurface(320, 320);
        ListBox list(Point(10, 100), Point(120, HeightFor(7)), d.surface, false, BoxStyleSunken);
        Fill(list, 40);
        // Item 20 centred puts the top at 17, so the selected row is the fourth row, 3 rows below
        // the area's top + 2.
        list.Select(20, true);
        list.SetHelpText(help);
        list.DrawHelp();
        const int rowTop = 100 + 2 + RowHeight() * 3;
        const Box box = Changed(*d.canvas);
        // The list's right edge is 129; 2 for the frame and 15 for the bar leave the help starting
        // at 113.
        EXPECT_EQ(box.left, 129 - 2 - 15 + 1) << "right of the row, left of the vertical bar";
        EXPECT_EQ(box.bottom, rowTop - 1) << "just above the selected row";
    }
    Drawn d = MakeSurface(320, 320);
    DropDownList drop(Point(10, 100), Point(100, 40), d.surface);
    for (int i = 0; i < 3; ++i) drop.AddItem(Text(Name(i)));
    drop.SetIndex(2);
    drop.SetHelpText(help);
    drop.DrawHelp();
    // Closed, the help ends at 99, the row above the control's top of 100.
    EXPECT_EQ(Changed(*d.canvas).bottom, 99) << "closed: above the control";
    d.canvas->FillRectWithLevel(0, 0, 319, 319, 5);
    drop.Edit(true);
    drop.DrawHelp();
    // Open, index 2 is on the popup's third row, and the help ends just above it.
    EXPECT_EQ(Changed(*d.canvas).bottom, drop.list.y + 2 + 2 * RowHeight() - 1) << "open: above the selected row";
}
