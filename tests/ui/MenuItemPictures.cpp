// The menu row pictures: a column of rows as the menu window stacks them (plain, selected in the
// active and in an inactive window, greyed, check boxes, sub-menus), a selected row with its help
// call-out, and the blinking handle of Resize Window mode beside a split.
#include "graphics/DrawingConstants.h"
#include "services/DataStorageServer.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/MenuActions.h"
#include "ui/MenuItemControl.h"
#include "ui/ResizeWindow.h"
#include "windowing/GroupManager.h"

namespace {

constexpr int RowX = 3;
constexpr int RowWidth = 234;
constexpr int RowHeight = 19;

struct RowPaint {
    int32_t item;
    int paintEvent;
};

// Rows of items stacked from top + 3 inside a raised menu frame, each painted with its event;
// rows painted with help go last, so that their call-outs lie over the others.
void PaintMenu(ScreenHarness& harness, int top, const RowPaint* rows, int count)
{
    DataStorageReset();
    SetMenuActionLinks(MenuActionLinks());
    GroupManager::Instance().paneCount = 0;
    harness.surface->DrawFramedBox(0, top, 239, top + count * RowHeight + 5, BoxStyleRaised);
    std::vector<ScreenRef> built;
    for (int i = 0; i < count; ++i) {
        const Point where(RowX, static_cast<int16_t>(top + 3 + i * RowHeight));
        ScreenRef row = CreateMenuItemControl(
            harness.Params(ViewKey{ViewTypeMenuRow, ViewKeyMiddle, rows[i].item}, where, Point(RowWidth, RowHeight)));
        if (row) row->HandleEvent(ScreenEventOpen);
        built.push_back(row);
    }
    for (bool helpPass : {false, true}) {
        for (int i = 0; i < count; ++i) {
            const bool withHelp = rows[i].paintEvent == ScreenEventPaintHelp;
            if (built[i] && withHelp == helpPass) built[i]->HandleEvent(rows[i].paintEvent);
        }
    }
    harness.TakeCalls();
}

}  // namespace

SCREEN_PICTURE(MenuRowsPicture, "menu-rows")
{
    const RowPaint rows[] = {
        {0, ScreenEventPaintHidden},       // plain, opens a screen: "..."
        {2, ScreenEventPaintActive},       // selected in the active window
        {7, ScreenEventPaintHidden},       // Customize without a customisable pane: greyed
        {6, ScreenEventPaintHidden},       // check box, ticked (popup help is on by default)
        {1011, ScreenEventPaintHidden},    // check box, not ticked
        {5, ScreenEventPaintHidden},       // sub-menu arrow
        {1019, ScreenEventPaintActive},    // sub-menu arrow, selected
        {1013, ScreenEventPaintInactive},  // check box, selected in an inactive window
        {1003, ScreenEventPaintInactive},  // selected in an inactive window
    };
    PaintMenu(harness, 0, rows, 9);
}

SCREEN_PICTURE(MenuRowHelpPicture, "menu-row-help")
{
    const RowPaint rows[] = {
        {2, ScreenEventPaintHidden},
        {3, ScreenEventPaintHelp},
        {4, ScreenEventPaintHidden},
    };
    PaintMenu(harness, 200, rows, 3);
}

// A pane on the right of a split at 160: the arrows stand either side of x 160 at half height; a
// pane at x 0 has its handle at its right edge, here 99. With the blink off or the mode off
// nothing is drawn, so the lower pane keeps only its frame.
SCREEN_PICTURE(ResizeHandlePicture, "resize-handle")
{
    Surface& s = *harness.surface;
    s.DrawFramedBox(0, 0, 159, 159, BoxStyleRaised);
    s.DrawFramedBox(160, 0, 319, 159, BoxStyleRaised);
    s.DrawFramedBox(0, 160, 99, 319, BoxStyleRaised);
    ResizeWindowMode = 1;
    DrawResizeHandle(true, true, Point(160, 0), Point(160, 160), s);
    DrawResizeHandle(true, true, Point(0, 160), Point(100, 160), s);
    DrawResizeHandle(true, false, Point(0, 0), Point(160, 160), s);
    DrawResizeHandle(false, true, Point(0, 0), Point(160, 160), s);
    ResizeWindowMode = 0;
    DrawResizeHandle(true, true, Point(160, 160), Point(160, 160), s);
}
