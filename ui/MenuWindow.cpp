/*
 * Builds and drives one menu window. It reads the top menu id from the menu stack and makes a row
 * pane for each stored row, plus, for the page menu, each registered entry. It then splits the
 * rows into pages that fit the display and forwards keys to the selected row. Load picks the menu
 * and calls BuildRows, which resets selection and paging. Select moves the selection and sizes the
 * window to the selection's page. Paint draws the frame, the arrows and the unselected rows, then
 * the selected row, and saves the y at which a sub-menu opens.
 */
#include "ui/MenuWindow.h"

#include <algorithm>

#include "graphics/BuiltinBitmaps.h"
#include "graphics/CalloutBox.h"
#include "graphics/DrawingConstants.h"
#include "services/DataStorage.h"
#include "ui/MenuStack.h"
#include "windowing/GroupManager.h"
#include "windowing/GroupManagerClient.h"
#include "windowing/GroupManagerNeighbours.h"

namespace {

// Menus 1 to 20 keep their rows as the panes of mode 0, group = menu id.
constexpr int MenuMode = 0;
constexpr int LastDisplayRow = DisplaySide - 1;
// A window that would pass the last row is lifted to end above the display's bottom edge.
constexpr int LiftedBottom = 313;
constexpr int SubMenuX = 236;
constexpr int SubMenuFallbackX = 80;
// Above the first row and below the last.
constexpr int Margin = 3;
// What a page arrow adds to the window's height.
constexpr int ArrowSpace = 7;
constexpr int ArrowHalfWidth = 4;
constexpr int ArrowFromBottom = 8;
constexpr int CalloutBelow = 30;
constexpr int RowFont = 11;

// The stored rows of menuId: up to capacity ViewKeys into keys; returns how many.
int StoredRows(int32_t menuId, ViewKey* keys, int capacity)
{
    int16_t panes = 0;
    // A failed count read gives no rows. A pane that fails to read is skipped without taking a
    // slot, so n counts only the keys actually read.
    if (DataStorageGetPaneCount(MenuMode, menuId, panes) != DataStorageDone) return 0;
    int n = 0;
    for (int i = 0; i < panes && n < capacity; ++i) {
        Point position;
        Point size;
        int16_t flags = 0;
        if (DataStorageGetPane(MenuMode, menuId, i, keys[n], position, size, flags) == DataStorageDone) ++n;
    }
    return n;
}

}  // namespace

MenuWindow::MenuWindow(const ScreenCreateParams& params) : Screen(ScreenParamsAtOrigin(params))
{
    choosable = 1;
    size.x = MenuWindowWidth;
    // Menus 0 and 1 keep the position they were given. Any other menu is a sub-menu and opens at x
    // 236, at the y its parent's Paint saved for its selected row.
    const int32_t top = MenuStack::GetTop();
    if (top != MenuPage && top != MenuMain) {
        position.x = SubMenuX;
        position.y = MenuStack::SavedRowY();
    }
    // This check also applies after the sub-menu placement: when x 236 plus the width would pass
    // DisplaySide, x becomes 80.
    if (position.x + MenuWindowWidth > DisplaySide) position.x = SubMenuFallbackX;
    PlaceBottomRight();
}

// An index outside the built rows gives an empty handle instead of reading rows_.
SharedHandle MenuWindow::Row(int i) const { return i >= 0 && i < rowCount_ ? rows_[i] : SharedHandle(); }

void MenuWindow::Load()
{
    int32_t menu = MenuStack::GetTop();
    // A page menu with no registered entries shows the main menu instead.
    if (menu == MenuPage && MenuStack::EntryCount() == 0) menu = MenuMain;
    helpLineShown_ = MenuStack::HelpLineShown() ? 1 : 0;
    if (helpLineShown_) helpLine_ = MenuHelpLineText.String(language);
    BuildRows(menu);
}

void MenuWindow::BuildRows(int32_t menuId)
{
    {
        // The stack Mutex is held across the whole build, so the top id, the stored rows and the
        // entry keys are read together. The Mutex is recursive, so ReplaceTop and EntryKeys can
        // take it again.
        MutexGuard guard(MenuStack::Lock());
        // Records the menu actually shown as the stack's top; for example, 1 when the page menu
        // was empty.
        MenuStack::ReplaceTop(menuId);
        menuId_ = menuId;
        topMargin_ = Margin;
        ViewKey keys[MenuRowLimit];
        int n = StoredRows(menuId, keys, MenuRowLimit);
        // The page menu lists its stored rows first, then the registered entries in list order,
        // all within MenuRowLimit.
        if (menuId == MenuPage) n += MenuStack::EntryKeys(keys + n, MenuRowLimit - n);

        // A first height covering all n rows; it is used only to test whether the window passes
        // the last display row. Five rows give 5 * MenuRowHeight + 6.
        size.y = static_cast<int16_t>(n * MenuRowHeight + 2 * Margin);
        PlaceBottomRight();
        if (bottomRight.y > LastDisplayRow) {
            // The window is lifted so that it ends at y 313, but its top never goes above y 0.
            position.y = static_cast<int16_t>(std::max(0, LiftedBottom - size.y));
            PlaceBottomRight();
        }

        selected_ = 0;
        previousSelected_ = -1;
        rowCount_ = 0;
        pageCount_ = 0;
        currentPage_ = 0;
        keyPressed_ = 0;
        fullRepaintPending_ = 1;
        int rowY = position.y + topMargin_;
        const SharedHandle display = surface ? surface->GetHandle() : SharedHandle();
        GroupManagerNeighbours& application = TheGroupManagerNeighbours();
        for (int i = 0; i < n; ++i) {
            PaneBytes bytes;
            ViewRecord view;
            const Point where(static_cast<int16_t>(position.x + Margin), static_cast<int16_t>(rowY));
            const Point extent(static_cast<int16_t>(size.x - 2 * Margin), MenuRowHeight);
            // A key whose pane fails, or gives no view, is skipped: it takes no row slot and adds
            // no row height.
            if (application.CreatePane(keys[i], display, where, extent, language, bytes, view) != 0 ||
                view.view.IsEmpty())
                continue;
            rows_[rowCount_] = view.view;
            application.DispatchEvent(rows_[rowCount_], ScreenEventOpen);
            ++rowCount_;
            rowY += MenuRowHeight;
            // The page ends here in two cases. The first is when at least two keys remain and the
            // next row plus the down arrow would pass the display. The second is when one key
            // remains and the next row plus the margin would pass it. Both tests count listed
            // keys, not built rows.
            const bool pageFull = (i < n - 2 && rowY + MenuRowHeight + ArrowSpace > DisplaySide) ||
                                  (i < n - 1 && rowY + Margin + MenuRowHeight > DisplaySide);
            // Only MenuPageLimit - 1 page ends are recorded in the loop, which leaves room for the
            // closing end; once that cap is reached, every further row stays on the last page.
            if (pageFull && pageCount_ < MenuPageLimit - 1) {
                pageEnds_[pageCount_++] = static_cast<int16_t>(rowCount_ - 1);
                // The next page's rows start below the up arrow.
                rowY = position.y + topMargin_ + ArrowSpace;
            }
        }
        // Drops the handles left over from an earlier build of this window.
        for (int i = rowCount_; i < MenuRowLimit; ++i) rows_[i].Release();
        // A page is ended after a row only while more rows are listed; when none of them could be
        // built, the page ended last is the last page.
        const bool lastPageEmpty = pageCount_ > 0 && pageEnds_[pageCount_ - 1] == rowCount_ - 1;
        if (rowCount_ > 0 && !lastPageEmpty) pageEnds_[pageCount_++] = static_cast<int16_t>(rowCount_ - 1);
        // -1 marks the end of the page-end list.
        pageEnds_[pageCount_] = -1;
    }
    if (rowCount_ == 0) {
        // No row could be built, so this menu is closed.
        MenuStack::Pop();
        return;
    }
    // The window is sized to its first page, which is the page shown after a build.
    size.y = static_cast<int16_t>(PageHeight(0));
    PlaceBottomRight();
}

int MenuWindow::PageFirstRow(int page) const { return page > 0 ? pageEnds_[page - 1] + 1 : 0; }

int MenuWindow::PageHeight(int page) const
{
    // The height is the page's rows times the row height, plus both margins, plus ArrowSpace for
    // each arrow. A middle page with 4 rows is 4 * MenuRowHeight + 6 + 14.
    int rows = pageEnds_[page] - PageFirstRow(page) + 1;
    int height = rows * MenuRowHeight + 2 * Margin;
    if (page + 1 < pageCount_) height += ArrowSpace;
    if (page > 0) height += ArrowSpace;
    return height;
}

int MenuWindow::PageOf(int row) const
{
    // Scans the page ends in order; the last page takes every row beyond them.
    int page = 0;
    while (page + 1 < pageCount_ && row > pageEnds_[page]) ++page;
    return page;
}

// The callout shows only on the page menu, only before any key has been noted, and only while the
// window is not in help mode.
bool MenuWindow::CalloutShown() const { return menuId_ == MenuPage && !keyPressed_ && !help; }

bool MenuWindow::NoteKeyPressed()
{
    // Returns true when this key hides a callout that had text, so the caller redraws the whole
    // window and not just the overlay.
    const bool wasShown = CalloutShown() && helpLine_.Length() > 0;
    keyPressed_ = 1;
    return wasShown;
}

void MenuWindow::SendToRow(int row, int32_t event)
{
    if (row >= 0 && row < rowCount_) TheGroupManagerNeighbours().DispatchEvent(rows_[row], event);
}

void MenuWindow::SendToSelected(int32_t event) { SendToRow(selected_, event); }

void MenuWindow::Select(int step)
{
    const bool calloutGone = NoteKeyPressed();
    if (rowCount_ == 0) return;
    previousSelected_ = selected_;
    // The selection wraps: with 5 rows, step -1 from row 0 gives (0 - 1 + 5) % 5 = 4, and step 1
    // from row 4 gives 0.
    selected_ = static_cast<int16_t>((selected_ + step + rowCount_) % rowCount_);
    const int page = PageOf(selected_);
    const bool pageChanged = page != currentPage_;
    if (pageChanged) {
        currentPage_ = static_cast<int16_t>(page);
        size.y = static_cast<int16_t>(PageHeight(page));
        PlaceBottomRight();
    }
    // A page change resizes the window, and a hidden callout leaves its pixels outside the row
    // area, so both need a full redraw; any other move redraws only the overlay.
    if (pageChanged || calloutGone)
        RequestRedraw();
    else
        RequestOverlayRedraw();
}

void MenuWindow::OnUpKey(bool pressed)
{
    if (pressed) Select(-1);
}

void MenuWindow::OnDownKey(bool pressed)
{
    if (pressed) Select(1);
}

void MenuWindow::OnLeftKey(bool pressed)
{
    const bool calloutGone = pressed && NoteKeyPressed();
    // In a sub-menu, LEFT closes the menu on press and its release goes nowhere. In a top-level
    // menu, both phases go to the selected row.
    if (MenuStack::Depth() >= 2) {
        if (pressed) MenuStack::Pop();
        return;
    }
    SendToSelected(pressed ? ScreenEventLeftPress : ScreenEventLeftRelease);
    if (calloutGone) RequestRedraw();
}

void MenuWindow::OnRightKey(bool pressed)
{
    const bool calloutGone = pressed && NoteKeyPressed();
    SendToSelected(pressed ? ScreenEventRightPress : ScreenEventRightRelease);
    if (calloutGone) RequestRedraw();
}

// ENTER goes straight to the row and does not count as a key press for the callout.
void MenuWindow::OnEnterKey(bool pressed) { SendToSelected(pressed ? ScreenEventEnterPress : ScreenEventEnterRelease); }

void MenuWindow::OnExitKey(bool pressed)
{
    // EXIT closes the top menu on release.
    if (!pressed) MenuStack::Pop();
}

void MenuWindow::OnPagesKey(bool pressed)
{
    // On release, this closes every menu and then sends a full PAGES press and release to the
    // owner, so the key still has its usual effect.
    if (pressed) return;
    MenuServerClient().CloseAll();
    GroupManagerClient groupManager(owner);
    groupManager.InjectKey(ScreenEventPagesPress);
    groupManager.InjectKey(ScreenEventPagesRelease);
}

void MenuWindow::OnMenuKey(bool pressed)
{
    if (pressed) return;
    // MENU switches from the page menu to the main menu only while the help line is on, and from
    // the main menu back to the page menu. In any other case it plays the error tone and redraws
    // nothing.
    if (menuId_ == MenuPage && helpLineShown_) {
        BuildRows(MenuMain);
    } else if (menuId_ == MenuMain) {
        BuildRows(MenuPage);
    } else {
        PlayErrorTone();
        return;
    }
    RequestRedraw();
}

void MenuWindow::OnRefresh()
{
    fullRepaintPending_ = 1;
    if (rowCount_ == 0) return;
    // Refreshes every unselected row from row 0 up to the current page's last row, so rows of
    // earlier pages are refreshed too.
    for (int row = 0; row <= pageEnds_[currentPage_]; ++row) {
        if (row != selected_) SendToRow(row, ScreenEventRefresh);
    }
}

void MenuWindow::SetKeyRepeat()
{
    // With no rows, the arrow keys do not repeat.
    if (rowCount_ == 0) return;
    RepeatArrowKeys();
}

void MenuWindow::Paint()
{
    // Saved before any drawing, even when there is no surface: the window's y plus selected_ *
    // MenuRowHeight. Row 3 in a window at y 40 gives 40 + 3 * MenuRowHeight.
    MenuStack::SetSavedRowY(static_cast<int16_t>(selected_ * MenuRowHeight + position.y));
    if (!surface) return;
    Surface& s = *surface;
    const int arrowX = position.x + size.x / 2 - ArrowHalfWidth;
    // An erase pass on a window already fully painted only repaints the previously selected row as
    // hidden, within the window's clip. Any other pass draws the frame, the arrows and every
    // unselected row of the current page.
    if (erase && !fullRepaintPending_) {
        s.SetClip(ClipRect{position.x, position.y, bottomRight.x, bottomRight.y});
        s.SetFont(RowFont);
        if (previousSelected_ >= 0) SendToRow(previousSelected_, ScreenEventPaintHidden);
        previousSelected_ = -1;
    } else {
        previousSelected_ = -1;
        fullRepaintPending_ = 0;
        PaintFrame(true);
        s.SetFont(RowFont);
        if (rowCount_ > 0) {
            if (currentPage_ > 0) s.DrawIcon(arrowX, position.y + topMargin_ + 1, IconArrowUp, false, false);
            if (currentPage_ + 1 < pageCount_)
                s.DrawIcon(arrowX, bottomRight.y - ArrowFromBottom, IconArrowDown, false, false);
            for (int row = PageFirstRow(currentPage_); row <= pageEnds_[currentPage_]; ++row) {
                if (row != selected_) SendToRow(row, ScreenEventPaintHidden);
            }
        }
    }
    if (rowCount_ > 0) {
        // The selected row paints in help form while the window is in help, active while the
        // window is active or not visible, and inactive otherwise.
        int32_t event = ScreenEventPaintInactive;
        if (help)
            event = ScreenEventPaintHelp;
        else if (active || !visible)
            event = ScreenEventPaintActive;
        SendToSelected(event);
    }
    // The callout is centred on the window and placed 30 below its bottom edge.
    if (CalloutShown())
        DrawCentredCalloutBox(surface, helpLine_,
                              Point(static_cast<int16_t>(position.x + size.x / 2),
                                    static_cast<int16_t>(bottomRight.y + CalloutBelow)));
}
