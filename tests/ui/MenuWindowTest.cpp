// The menu stack's page-menu entries, the MenuServer row, and the menu window: which menu MENU
// opens, the rows built through the application's factory (pages, heights, rows left out, a menu
// without rows closing), selection, the keys, sub-menus, the paints and the help-line call-out.
// Each test boots its own kernel and runs as a script on the harness's task; the fixture's
// application and overlay stack stand in for the real ones.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/ComponentRegistry.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"
#include "tests/ui/MenuWindowFixture.h"

// gtest prints a Point in a failed expectation through this PrintTo overload, so the position and
// size checks below report it as "(x, y)".
void PrintTo(const Point& point, std::ostream* out) { *out << "(" << point.x << ", " << point.y << ")"; }

namespace {

using namespace menu_fixture;

using Calls = std::vector<GroupManagerCall>;
using Events = std::vector<std::pair<int32_t, int32_t>>;
using Items = std::vector<int32_t>;

// Every view in these tests is built under this one key.
constexpr ViewKey ChartKey{ViewTypeView, ViewKeyMiddle, 1000};

// The application and the overlay stack installed for one script.
struct MenuSetup {
    // The application goes in as the group manager's neighbours before the default menus are
    // stored, so everything built from here on reaches the fixture's application.
    explicit MenuSetup(ScreenHarness& harness) : application(harness), overlays(harness)
    {
        SetGroupManagerNeighbours(&application);
        StoreDefaultMenus();
    }
    // The group manager holds a plain pointer to the application, so it is cleared here; otherwise
    // it would point at a destroyed object once the script ends.
    ~MenuSetup() { SetGroupManagerNeighbours(nullptr); }

    // As the GroupManager does when the focus lands on view, then MENU on it.
    void OpenPageMenu(Screen& view)
    {
        // The entry list is emptied first so that entries registered by an earlier view are not
        // merged into this view's page menu.
        application.ClearMenuEntries();
        view.HandleEvent(ScreenEventRegisterMenuEntries);
        // Both press and release are sent, as the keypad does. Nothing is open until the overlay
        // stack is pumped.
        view.HandleEvent(ScreenEventMenuPress);
        view.HandleEvent(ScreenEventMenuRelease);
        // Pump runs the queued overlay work, so the window opened by MENU is on the overlay stack
        // when this returns.
        overlays.Pump();
    }

    // Sub-menu id opened from the top window, as a row of kind 4 does.
    void OpenSubMenu(int32_t id)
    {
        // The sub-menu is opened through the MenuServer client, as a row would open it. The pump
        // makes the new window the top one before the test looks at it.
        MenuServerClient().ShowMenu(id);
        overlays.Pump();
    }

    // Declared before overlays, so it is built first and destroyed last; the constructor's
    // initialiser list follows this order.
    MenuApplication application;
    MenuOverlays overlays;
};

// Reads at most MenuRowLimit keys from the menu stack. It maps any key that is not a menu row to
// -1, so a wrongly typed entry shows up in the comparison.
Items EntryItems()
{
    ViewKey keys[MenuRowLimit];
    const int n = MenuStack::EntryKeys(keys, MenuRowLimit);
    Items items;
    for (int i = 0; i < n; ++i) items.push_back(keys[i].type == ViewTypeMenuRow ? keys[i].id : -1);
    return items;
}

// Consecutive items, e.g. Range(100, 3) gives {100, 101, 102}.
Items Range(int32_t first, int count)
{
    Items items;
    for (int i = 0; i < count; ++i) items.push_back(first + i);
    return items;
}

// event for every item of items but the one at skip (-1: none), in order.
Events EachBut(const Items& items, int skip, int32_t event)
{
    // E.g. items {1, 3, 5}, skip 1 and event E give {(1, E), (5, E)}. Passing -1 keeps every item.
    Events events;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (i != skip) events.emplace_back(items[i], event);
    }
    return events;
}

// first is taken by value and extended, e.g. Then({1}, {2, 3}) gives {1, 2, 3}.
template <class T>
std::vector<T> Then(std::vector<T> first, const std::vector<T>& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// The lit pixels of the canvas in rows top to bottom.
int LitPixels(const ScreenHarness& harness, int top, int bottom)
{
    // Counts non-zero grey levels row-major at y * width + x. Rows past the canvas height are not
    // read, and top greater than bottom gives 0.
    const GreyImage image = harness.Capture();
    int lit = 0;
    for (int y = top; y <= bottom && y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) lit += image.levels[y * image.width + x] != 0 ? 1 : 0;
    }
    return lit;
}

TEST(MenuStack, KeepsEntriesInOrderKeyAndSkipsTheEntryAlreadyInItsPlace)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int16_t>> adds;
        Items items;
    };
    // The expected lists follow the rules under test: entries are sorted by ascending order key,
    // and a newer entry with an equal key goes before the older one. Adding the same item with the
    // same key again changes nothing, while the same item under a different key is listed twice.
    const std::vector<Case> cases = {
        {"ascending", {{1, 200}, {2, 201}, {3, 202}}, {1, 2, 3}},
        {"descending", {{3, 202}, {2, 201}, {1, 200}}, {1, 2, 3}},
        {"into the middle", {{1, 200}, {3, 202}, {2, 201}}, {1, 2, 3}},
        {"each entry again", {{1, 200}, {2, 201}, {1, 200}, {2, 201}}, {1, 2}},
        {"a newer entry of an equal order key goes first", {{1, 200}, {2, 200}}, {2, 1}},
        {"the same item under another order key is listed again", {{1, 200}, {1, 205}}, {1, 1}},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness&) {
        MenuServerClient client;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Each case starts from an empty list, so the cases do not depend on each other.
            client.ClearEntries();
            for (const auto& [item, order] : c.adds)
                client.AddEntry(ViewKey{ViewTypeMenuRow, ViewKeyMiddle, item}, order);
            EXPECT_EQ(EntryItems(), c.items);
            EXPECT_EQ(MenuStack::EntryCount(), static_cast<int>(c.items.size()));
        }

        // A cleared list takes entries at both ends again; MenuServerAddEntry adds menu rows.
        client.ClearEntries();
        EXPECT_EQ(MenuStack::EntryCount(), 0);
        EXPECT_TRUE(EntryItems().empty());
        // Order keys 200, 212, 210, 211 sort to 1007 (200), 12 (210), 1004 (211), 1020 (212).
        // Entries therefore land at the front, the end and the middle.
        MenuServerAddEntry(1007, 200);
        MenuServerAddEntry(1020, 212);
        MenuServerAddEntry(12, 210);
        MenuServerAddEntry(1004, 211);
        EXPECT_EQ(EntryItems(), (Items{1007, 12, 1004, 1020}));
        ViewKey two[2];
        // With room for only two keys, EntryKeys fills and reports the first two; the second is
        // item 12.
        EXPECT_EQ(MenuStack::EntryKeys(two, 2), 2);
        EXPECT_EQ(two[1], (ViewKey{ViewTypeMenuRow, ViewKeyMiddle, 12}));
    }));
}

TEST(MenuServer, RegistersServerFourteenWhoseMessagesReachTheSharedMailbox)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness&) {
        Mailbox shared;
        // The mailbox index and handler start at -1 and null. The checks after the call confirm
        // that MenuServer leaves them that way.
        StacklessServerStart start{&shared, -1, nullptr};
        MenuServer(start);
        EXPECT_EQ(start.mailboxIndex, -1) << "no handler is left behind";
        EXPECT_EQ(start.handler, nullptr);
        MailboxAddress address;
        RegistrationInfo info;
        // Lookup returns 0 when server fourteen's registration is found, which fills address.
        ASSERT_EQ(ComponentRegistry::Lookup(ServerMenuServer, address, info), 0);
        MessageRef message = new GroupManagerRedrawMessage(0);
        EXPECT_EQ(MailboxRegistry::Send(address, message, 0), KernelSuccess);
        // The redraw message sent to the registered address is the one message now queued on the
        // shared mailbox.
        EXPECT_EQ(shared.QueuedCount(), 1);
    }));
}

TEST(MenuWindow, MenuSwitchesBetweenThePageMenuAndTheMainMenu)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        MenuSetup m(harness);

        // A view that registers no entries opens the main menu directly.
        ScreenRef plain = new Screen(harness.Params(ChartKey));
        m.OpenPageMenu(*plain);
        ASSERT_EQ(m.overlays.Count(), 1);
        const MenuWindow& main = *m.overlays.Top();
        EXPECT_EQ(main.MenuId(), MenuMain);
        EXPECT_EQ(MenuStack::GetTop(), MenuMain);
        EXPECT_EQ(RowItems(main), MainMenuItems);
        EXPECT_EQ(main.position, Point(0, 0));
        // Twelve rows plus six pixels of frame; the rows start 3 pixels in, as the positions in a
        // later test show. bottomRight is inclusive, one less than the height.
        EXPECT_EQ(main.size, Point(MenuWindowWidth, 12 * MenuRowHeight + 6));
        EXPECT_EQ(main.bottomRight, Point(239, 12 * MenuRowHeight + 5));
        EXPECT_EQ(main.choosable, 1);
        EXPECT_EQ(m.overlays.Take(), (Calls{Push(), Repeat(0), Repeat(1), Repeat(2), Repeat(3)}));
        // One entry per row, each true: every row was built on the window's display.
        EXPECT_EQ(m.application.displays, std::vector<bool>(MainMenuItems.size(), true))
            << "rows are built on the window's display";

        // MENU there builds the page menu, which is empty, so the window closes.
        m.overlays.Key(ScreenEventMenuPress);
        EXPECT_EQ(m.overlays.Count(), 0);
        EXPECT_EQ(MenuStack::Depth(), 0);
        // Closing the last window pops it and asks for a full redraw, and it leaves the menu stack
        // empty.
        EXPECT_EQ(m.overlays.Take(), (Calls{Pop(), FullRedraw()}));

        // With entries the page menu opens: the stored group 0 first, then the entries by order
        // key; MENU goes to the main menu and back, rebuilding the same window.
        StoreMenu(MenuPage, {1});
        ScreenRef chart = new EntryView(harness.Params(ChartKey), {{1020, 212}, {1007, 200}, {11, 209}});
        m.OpenPageMenu(*chart);
        ASSERT_EQ(m.overlays.Count(), 1);
        MenuWindow* window = m.overlays.Top();
        EXPECT_EQ(window->MenuId(), MenuPage);
        // Stored item 1 comes first, then the entries by order key: 1007 (200), 11 (209), 1020
        // (212).
        EXPECT_EQ(RowItems(*window), (Items{1, 1007, 11, 1020}));
        m.overlays.Take();
        const std::vector<std::pair<int32_t, Items>> switches = {{MenuMain, MainMenuItems},
                                                                 {MenuPage, {1, 1007, 11, 1020}}};
        // MENU toggles the same window between the main and page menus. The stack depth stays 1,
        // and each switch asks for one full redraw.
        for (const auto& [menu, items] : switches) {
            SCOPED_TRACE(menu);
            m.overlays.Key(ScreenEventMenuPress);
            ASSERT_EQ(m.overlays.Top(), window);
            EXPECT_EQ(window->MenuId(), menu);
            EXPECT_EQ(MenuStack::GetTop(), menu);
            EXPECT_EQ(MenuStack::Depth(), 1);
            EXPECT_EQ(RowItems(*window), items);
            EXPECT_EQ(window->size.y, static_cast<int>(items.size()) * MenuRowHeight + 6);
            EXPECT_EQ(m.overlays.Take(), (Calls{FullRedraw()}));
        }
    }));
}

TEST(MenuWindow, FortyRowsMakePagesOfSixteenFifteenAndNine)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        MenuSetup m(harness);
        // 30 stored rows and 15 entries: only the first 40 are built.
        StoreMenu(MenuPage, Range(100, 30));
        std::vector<std::pair<int32_t, int32_t>> entries;
        for (int i = 0; i < 15; ++i) entries.emplace_back(200 + i, 300 + i);
        ScreenRef view = new EntryView(harness.Params(ChartKey), entries);
        m.OpenPageMenu(*view);
        ASSERT_EQ(m.overlays.Count(), 1);
        MenuWindow& window = *m.overlays.Top();
        const Items rows = Then(Range(100, 30), Range(200, 10));
        EXPECT_EQ(RowItems(window), rows);
        EXPECT_EQ(window.PageCount(), 3);
        // The first page adds 7 pixels to the usual 6 of frame, for its down arrow.
        EXPECT_EQ(window.size.y, 16 * MenuRowHeight + 6 + 7);

        // A later page starts 7 pixels lower, under its up arrow.
        const std::vector<std::pair<int, Point>> places = {
            {0, Point(3, 3)}, {15, Point(3, 288)}, {16, Point(3, 10)}, {30, Point(3, 276)}, {31, Point(3, 10)},
            {39, Point(3, 162)}};
        for (const auto& [row, place] : places) EXPECT_EQ(RowPosition(window, row), place) << "row " << row;

        struct Step {
            int pressEvent;
            int repeat;
            int selected;
            int page;
            int height;
            GroupManagerCall redraw;
        };
        // UP from row 0 wraps to row 39 on the last page, and DOWN wraps back. Fifteen DOWNs stay
        // on page 0 and need only an overlay refresh. Row 16 opens the middle page, which has both
        // arrows and so adds 7 pixels twice. Each change of page costs a full redraw.
        const std::vector<Step> steps = {
            {ScreenEventUpPress, 1, 39, 2, 9 * MenuRowHeight + 6 + 7, FullRedraw()},
            {ScreenEventDownPress, 1, 0, 0, 16 * MenuRowHeight + 6 + 7, FullRedraw()},
            {ScreenEventDownPress, 15, 15, 0, 16 * MenuRowHeight + 6 + 7, OverlayRefresh()},
            {ScreenEventDownPress, 1, 16, 1, 15 * MenuRowHeight + 6 + 7 + 7, FullRedraw()},
            {ScreenEventUpPress, 1, 15, 0, 16 * MenuRowHeight + 6 + 7, FullRedraw()},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.selected);
            for (int i = 0; i < step.repeat; ++i) m.overlays.Key(step.pressEvent);
            EXPECT_EQ(window.SelectedRow(), step.selected);
            EXPECT_EQ(window.CurrentPage(), step.page);
            EXPECT_EQ(window.size.y, step.height);
            // The window sits at y 0, so its inclusive bottom is its height minus one.
            EXPECT_EQ(window.bottomRight.y, step.height - 1);
            // Only the last group-manager call of each step is checked.
            EXPECT_EQ(m.overlays.Take().back(), step.redraw);
        }

        // A full paint of the second page paints its rows only, the selected one last.
        m.overlays.Key(ScreenEventDownPress);
        m.application.TakeEvents();
        window.HandleEvent(ScreenEventPaintActive);
        // The second page holds stored items 116 to 129 and entry 200. Every row but 116 paints
        // hidden, then the selected 116 paints active last.
        const Items secondPage = Range(116, 14);
        EXPECT_EQ(m.application.TakeEvents(),
                  Then(EachBut(Then(secondPage, Range(200, 1)), 0, ScreenEventPaintHidden),
                       Events{{116, ScreenEventPaintActive}}));
    }));
}

TEST(MenuWindow, RowsTheFactoryCannotBuildAreLeftOutAndAMenuWithoutRowsCloses)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        MenuSetup m(harness);
        // The application refuses to build these items. Items 3 and 1016 drop out of the main
        // menu, leaving 10 rows.
        m.application.refused = {3, 1016, 116};
        ScreenRef plain = new Screen(harness.Params(ChartKey));
        m.OpenPageMenu(*plain);
        ASSERT_EQ(m.overlays.Count(), 1);
        MenuWindow& main = *m.overlays.Top();
        EXPECT_EQ(RowItems(main), (Items{2, 1017, 1001, 1002, 1003, 1000, 4, 6, 8, 1}));
        // Left-out rows leave no gaps: the built rows stay 3 + row * MenuRowHeight apart.
        for (int row = 0; row < main.RowCount(); ++row)
            EXPECT_EQ(RowPosition(main, row), Point(3, static_cast<int16_t>(3 + row * MenuRowHeight)));
        EXPECT_EQ(main.size.y, 10 * MenuRowHeight + 6);
        m.overlays.Take();

        // Menu 2 has no stored group: it closes as it opens and leaves its parent on top.
        m.OpenSubMenu(2);
        EXPECT_EQ(m.overlays.Count(), 1);
        EXPECT_EQ(MenuStack::Depth(), 1);
        EXPECT_EQ(MenuStack::GetTop(), MenuMain);
        // The sub-menu is pushed and popped at once, because it has no rows.
        EXPECT_EQ(m.overlays.Take(), (Calls{Push(), Pop()}));

        // 17 rows would need a second page for the last; unbuilt, it leaves one page of 16.
        StoreMenu(MenuMain, Range(100, 17));
        // The main menu is popped off the stack, so the next MENU builds it again from the new
        // stored group.
        MenuStack::Pop();
        m.OpenPageMenu(*plain);
        ASSERT_EQ(m.overlays.Count(), 1);
        MenuWindow& window = *m.overlays.Top();
        EXPECT_EQ(window.RowCount(), 16);
        EXPECT_EQ(window.PageCount(), 1);
        EXPECT_EQ(window.size.y, 16 * MenuRowHeight + 6);
        // UP from row 0 wraps to the last row without leaving the single page.
        m.overlays.Key(ScreenEventUpPress);
        EXPECT_EQ(window.SelectedRow(), 15);
        EXPECT_EQ(window.CurrentPage(), 0);
    }));
}

TEST(MenuWindow, KeysGoToTheSelectedRowOrCloseMenus)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        MenuSetup m(harness);
        ScreenRef plain = new Screen(harness.Params(ChartKey));
        m.OpenPageMenu(*plain);
        ASSERT_EQ(m.overlays.Count(), 1);
        // Two DOWNs select the third main-menu row, item 1017.
        m.overlays.Key(ScreenEventDownPress);
        m.overlays.Key(ScreenEventDownPress);
        m.overlays.Take();
        m.application.TakeEvents();

        struct Case {
            const char* what;
            int pressEvent;
            Events rowEvents;
            Calls calls;
        };
        // RIGHT, ENTER and LEFT in a top-level menu are passed to the selected row as a press and
        // a release. ZIN reaches no row and only sounds a tone. None of them closes the window.
        const std::vector<Case> cases = {
            {"RIGHT", ScreenEventRightPress, {{1017, ScreenEventRightPress}, {1017, ScreenEventRightRelease}}, {}},
            {"ENTER", ScreenEventEnterPress, {{1017, ScreenEventEnterPress}, {1017, ScreenEventEnterRelease}}, {}},
            {"LEFT in a top menu", ScreenEventLeftPress,
             {{1017, ScreenEventLeftPress}, {1017, ScreenEventLeftRelease}}, {}},
            {"ZIN", ScreenEventZoomInPress, {}, {Tone()}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            m.overlays.Key(c.pressEvent);
            EXPECT_EQ(m.application.TakeEvents(), c.rowEvents);
            EXPECT_EQ(m.overlays.Take(), c.calls);
            EXPECT_EQ(m.overlays.Count(), 1);
        }

        // In a sub-menu MENU is refused and LEFT closes only the sub-menu; its release reaches
        // the menu below, whose row takes it.
        m.OpenSubMenu(6);
        ASSERT_EQ(m.overlays.Count(), 2);
        EXPECT_EQ(RowItems(*m.overlays.Top()), SonarSetupItems);
        m.overlays.Take();
        // MENU in a sub-menu sounds a tone and leaves the sub-menu on top.
        m.overlays.Key(ScreenEventMenuPress);
        EXPECT_EQ(m.overlays.Take(), (Calls{Tone()}));
        EXPECT_EQ(m.overlays.Top()->MenuId(), 6);
        m.application.TakeEvents();
        m.overlays.Key(ScreenEventLeftPress);
        EXPECT_EQ(m.overlays.Take(), (Calls{Pop()}));
        // LEFT pops the sub-menu, and only its release reaches row 1017 of the main menu.
        EXPECT_EQ(m.application.TakeEvents(), (Events{{1017, ScreenEventLeftRelease}}));
        EXPECT_EQ(MenuStack::Depth(), 1);
        EXPECT_EQ(MenuStack::GetTop(), MenuMain);

        // EXIT closes the top menu on its release.
        m.OpenSubMenu(6);
        m.overlays.Take();
        m.overlays.Top()->HandleEvent(ScreenEventExitPress);
        // EXIT does nothing on its press; the pop comes on its release.
        EXPECT_EQ(m.overlays.Take(), Calls{});
        m.overlays.Top()->HandleEvent(ScreenEventExitRelease);
        EXPECT_EQ(m.overlays.Take(), (Calls{Pop()}));
        EXPECT_EQ(MenuStack::GetTop(), MenuMain);

        // PAGES closes every menu, then hands PAGES to the focused pane.
        m.OpenSubMenu(6);
        m.overlays.Take();
        m.overlays.Key(ScreenEventPagesPress);
        EXPECT_EQ(m.overlays.Take(),
                  (Calls{Pop(), Pop(), Inject(ScreenEventPagesPress), Inject(ScreenEventPagesRelease)}));
        EXPECT_EQ(m.overlays.Count(), 0);
        EXPECT_EQ(MenuStack::Depth(), 0);
    }));
}

TEST(MenuWindow, ASubMenuOpensAtTheSavedRowAndStaysOnTheDisplay)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        MenuSetup m(harness);
        StoreMenu(MenuMain, Range(100, 16));
        ScreenRef plain = new Screen(harness.Params(ChartKey));
        m.OpenPageMenu(*plain);
        ASSERT_EQ(m.overlays.Count(), 1);
        MenuWindow& main = *m.overlays.Top();

        // Sub-menu 6 has four rows, so it is four row heights plus six pixels of frame tall.
        const int subHeight = 4 * MenuRowHeight + 6;
        // The sub-menu opens at the selected row's y, e.g. row 3 at 3 * MenuRowHeight. For row 14
        // it would run off the bottom, so it moves up until its inclusive bottom edge is at 312.
        const std::vector<std::pair<int, int>> cases = {{0, 0}, {3, 3 * MenuRowHeight}, {14, 313 - subHeight}};
        for (const auto& [selected, y] : cases) {
            SCOPED_TRACE(selected);
            while (main.SelectedRow() != selected) m.overlays.Key(ScreenEventDownPress);
            // The saved row y is checked right after an active paint of the main window.
            main.HandleEvent(ScreenEventPaintActive);
            EXPECT_EQ(MenuStack::SavedRowY(), selected * MenuRowHeight);
            m.OpenSubMenu(6);
            ASSERT_EQ(m.overlays.Count(), 2);
            const MenuWindow& sub = *m.overlays.Top();
            EXPECT_EQ(sub.position, Point(80, static_cast<int16_t>(y)));
            EXPECT_EQ(sub.bottomRight, Point(80 + 239, static_cast<int16_t>(y + subHeight - 1)));
            EXPECT_EQ(RowPosition(sub, 0), Point(83, static_cast<int16_t>(y + 3)));
            // The sub-menu is popped and pumped away so that each case opens it from the main
            // menu.
            MenuStack::Pop();
            m.overlays.Pump();
        }
    }));
}

TEST(MenuWindow, PaintsItsRowsAndRefreshesThem)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        MenuSetup m(harness);
        ScreenRef plain = new Screen(harness.Params(ChartKey));
        m.OpenPageMenu(*plain);
        ASSERT_EQ(m.overlays.Count(), 1);
        MenuWindow& window = *m.overlays.Top();
        // One DOWN selects the second row, item 3, which is index 1 in the skip lists.
        m.overlays.Key(ScreenEventDownPress);
        m.application.TakeEvents();
        const Items& rows = MainMenuItems;

        struct Step {
            const char* what;
            int event;
            Events rowEvents;
        };
        // A help-erase paint right after a full paint repaints only the selected row. A refresh
        // skips the selected row and forces the next help-erase paint to repaint the whole page
        // again.
        const std::vector<Step> steps = {
            {"a full paint: the other rows, then the selected one", ScreenEventPaintActive,
             Then(EachBut(rows, 1, ScreenEventPaintHidden), Events{{3, ScreenEventPaintActive}})},
            {"a paint over what is drawn without a change of row", ScreenEventPaintHelpErase,
             {{3, ScreenEventPaintHelp}}},
            {"inactive", ScreenEventPaintInactive,
             Then(EachBut(rows, 1, ScreenEventPaintHidden), Events{{3, ScreenEventPaintInactive}})},
            {"hidden: the selected row still paints active", ScreenEventPaintHidden,
             Then(EachBut(rows, 1, ScreenEventPaintHidden), Events{{3, ScreenEventPaintActive}})},
            {"refresh: every row of the page but the selected one", ScreenEventRefresh,
             EachBut(rows, 1, ScreenEventRefresh)},
            {"after a refresh the paint is a full one", ScreenEventPaintHelpErase,
             Then(EachBut(rows, 1, ScreenEventPaintHidden), Events{{3, ScreenEventPaintHelp}})},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            window.HandleEvent(step.event);
            EXPECT_EQ(m.application.TakeEvents(), step.rowEvents);
        }

        // After a move, a paint over what is drawn repaints the row left and the row reached.
        m.overlays.Key(ScreenEventDownPress);
        m.application.TakeEvents();
        window.HandleEvent(ScreenEventPaintHelpErase);
        // After a move, the row left repaints hidden and the row reached repaints with help.
        EXPECT_EQ(m.application.TakeEvents(), (Events{{3, ScreenEventPaintHidden}, {1017, ScreenEventPaintHelp}}));
    }));
}

TEST(MenuWindow, ThePageMenuShowsItsHelpLineUntilTheFirstArrow)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        MenuSetup m(harness);
        ScreenRef chart = new EntryView(harness.Params(ChartKey), ChartEntries);
        m.OpenPageMenu(*chart);
        ASSERT_EQ(m.overlays.Count(), 1);
        MenuWindow& window = *m.overlays.Top();
        ASSERT_EQ(window.MenuId(), MenuPage);
        const int bottom = window.bottomRight.y;
        m.overlays.Take();

        struct Case {
            const char* what;
            int paintEvent;
            bool callout;
        };
        // The call-out is drawn below the window's bottom edge on active and inactive paints, but
        // not when the rows paint their own help.
        const std::vector<Case> before = {
            {"active", ScreenEventPaintActive, true},
            {"with the rows' own help", ScreenEventPaintHelp, false},
            {"inactive", ScreenEventPaintInactive, true},
        };
        for (const Case& c : before) {
            SCOPED_TRACE(c.what);
            harness.ClearCanvas(0);
            window.HandleEvent(c.paintEvent);
            // Lit pixels anywhere between the window's bottom and the canvas edge count as the
            // call-out.
            EXPECT_EQ(LitPixels(harness, bottom + 1, HarnessCanvasSize - 1) > 0, c.callout);
        }

        // The first arrow ends the call-out, and the redraw is a full one that paints over it.
        m.overlays.Key(ScreenEventDownPress);
        // The first arrow press ends the call-out with a full redraw, so the area under the window
        // is repainted.
        EXPECT_EQ(m.overlays.Take(), (Calls{FullRedraw()}));
        harness.ClearCanvas(0);
        window.HandleEvent(ScreenEventPaintActive);
        EXPECT_EQ(LitPixels(harness, bottom + 1, HarnessCanvasSize - 1), 0);
        m.overlays.Key(ScreenEventDownPress);
        // Once the call-out is gone, a further move needs only an overlay refresh.
        EXPECT_EQ(m.overlays.Take(), (Calls{OverlayRefresh()}));

        // The main menu has no help line.
        m.overlays.Key(ScreenEventMenuPress);
        ASSERT_EQ(window.MenuId(), MenuMain);
        harness.ClearCanvas(0);
        window.HandleEvent(ScreenEventPaintActive);
        // The main menu paints nothing below its bottom edge.
        EXPECT_EQ(LitPixels(harness, window.bottomRight.y + 1, HarnessCanvasSize - 1), 0);
    }));
}

}  // namespace
