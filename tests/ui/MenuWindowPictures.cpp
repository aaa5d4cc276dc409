// The menu window pictures: the page menu of a chart view with its help-line call-out and the
// main menu, both in the system's own menu rows; and the second page of a menu of 40 rows with
// both page arrows, in the fixture's rows (its items are no system items), which draw their
// titles as menu rows do.
#include "tests/ui/MenuWindowFixture.h"

namespace {

using namespace menu_fixture;

constexpr ViewKey ChartKey{ViewTypeView, ViewKeyMiddle, 1000};

// Opens the page menu of a view with entries over the stored page menu rows (the main menu when
// there are none), presses DOWN downs times, and paints the window active on a cleared canvas.
void PaintPageMenu(ScreenHarness& harness, const std::vector<int32_t>& storedRows,
                   const std::vector<std::pair<int32_t, int32_t>>& entries, int downs, bool realRows = false)
{
    MenuApplication application(harness);
    application.realRows = realRows;
    SetGroupManagerNeighbours(&application);
    StoreDefaultMenus();
    StoreMenu(MenuPage, storedRows);
    MenuOverlays overlays(harness);
    ScreenRef view = new EntryView(harness.Params(ChartKey), entries);
    application.ClearMenuEntries();
    view->HandleEvent(ScreenEventRegisterMenuEntries);
    view->HandleEvent(ScreenEventMenuRelease);
    overlays.Pump();
    for (int i = 0; i < downs; ++i) overlays.Key(ScreenEventDownPress);
    harness.ClearCanvas(0);
    if (MenuWindow* window = overlays.Top()) window->HandleEvent(ScreenEventPaintActive);
    SetGroupManagerNeighbours(nullptr);
}

}  // namespace

SCREEN_PICTURE(MenuPageCalloutPicture, "menu-page-callout")
{
    PaintPageMenu(harness, {}, ChartEntries, 0, true);
}

SCREEN_PICTURE(MenuSecondPagePicture, "menu-second-page")
{
    std::vector<int32_t> stored;
    for (int i = 0; i < 30; ++i) stored.push_back(100 + i);
    std::vector<std::pair<int32_t, int32_t>> entries;
    for (int i = 0; i < 10; ++i) entries.emplace_back(200 + i, 300 + i);
    PaintPageMenu(harness, stored, entries, 20);
}

// MENU on a view without page-menu entries opens the main menu; the third row selected.
SCREEN_PICTURE(MenuMainPicture, "menu-main") { PaintPageMenu(harness, {}, {}, 2, true); }
