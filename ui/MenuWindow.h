// MenuWindow: the overlay {1, 8, 0} that shows the top menu of the menu stack as a column of menu
// rows, 240 pixels wide, with paging when the rows do not fit the display.
//
// Each menu stack push opens one window. A top menu stands at x 0, a sub-menu at x 80 and at the
// row y its parent saved when it last painted, lifted so that its bottom stays on the display.
// The rows are views of their own, {4, 8, item}, built by the application's pane factory: first
// the stored panes of mode 0 whose group is the menu id, then, for the page menu (0), the entries
// the focused view registered; at most 40, and a row the factory cannot build is left out. Rows
// are cut into at most three pages; a page after the first starts 7 pixels lower under an up
// arrow, a page with one after it ends with a down arrow, and the window's height follows the
// page of the selected row. A window that has no rows closes itself.
//
// Keys: UP and DOWN move the selection (wrapping), LEFT closes a sub-menu and is otherwise the
// selected row's, as are RIGHT and ENTER; EXIT closes this menu, PAGES closes every menu and
// hands PAGES to the focused pane, MENU switches between the page menu and the main menu. The
// page menu shows the help line "Press the MENU key again..." in a call-out below it until the
// first arrow key. Rows get their keys and paints through the application's event dispatch.
//
// A page change and the end of the call-out ask for a full redraw rather than an overlay
// refresh: the window shrinks or the call-out goes, and what they covered must be painted again.
//
// Concurrency: row building holds the screen Mutex (every ScreenEvent runs under it), then the
// menu stack's Mutex, while the pane factory takes its own Mutex and the screen Mutex again. That
// nesting is safe only because all of it runs on the GroupManager's task. Every operation here is
// task only, may switch tasks and is never called on an interrupt path.
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"
#include "runtime/TextString.h"
#include "services/SharedHandle.h"
#include "ui/Screen.h"

constexpr int MenuRowLimit = 40;
constexpr int MenuPageLimit = 3;
constexpr int MenuRowHeight = 19;
constexpr int MenuWindowWidth = 240;

// "Press the MENU key again to access the main menu."
extern const TextGroup MenuHelpLineText;

class MenuWindow : public Screen {
public:
    // Placed at (0, 0), 240 wide, or for a sub-menu at (80, the saved row y); choosable. Reads
    // the menu stack (its Mutex).
    explicit MenuWindow(const ScreenCreateParams& params);

    int32_t MenuId() const { return menuId_; }
    int RowCount() const { return rowCount_; }
    int SelectedRow() const { return selected_; }
    int CurrentPage() const { return currentPage_; }
    int PageCount() const { return pageCount_; }
    // The view of row i, empty outside the rows.
    SharedHandle Row(int i) const;

protected:
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void OnPagesKey(bool pressed) override;
    void OnMenuKey(bool pressed) override;
    // Rows 0 to the end of the current page but the selected one get ScreenEvent 39; the next
    // paint is a full one.
    void OnRefresh() override;
    // The four arrows repeat every 200 ms (a window without rows is closing and asks nothing).
    void SetKeyRepeat() override;
    // The top menu (the page menu without entries opens as the main menu), the help line, the
    // rows.
    void Load() override;
    void Paint() override;

private:
    // Fills the rows for menuId and sets the geometry; pops the menu when none was built. Takes
    // the menu stack's Mutex, and the pane factory's Mutexes for every row.
    void BuildRows(int32_t menuId);
    void Select(int step);
    void SendToRow(int row, int32_t event);
    void SendToSelected(int32_t event);
    int PageFirstRow(int page) const;
    int PageHeight(int page) const;
    int PageOf(int row) const;
    bool CalloutShown() const;
    // An arrow, LEFT or RIGHT was pressed: the call-out goes; true when it was shown until now.
    bool NoteKeyPressed();

    int16_t selected_ = 0;
    int16_t rowCount_ = 0;
    SharedHandle rows_[MenuRowLimit];
    // The last row of each page, ended by -1.
    int16_t pageEnds_[MenuPageLimit + 1] = {-1, -1, -1, -1};
    int16_t currentPage_ = 0;
    int16_t pageCount_ = 0;
    uint8_t keyPressed_ = 0;
    uint8_t helpLineShown_ = 0;
    TextString helpLine_;
    uint8_t fullRepaintPending_ = 1;
    int16_t previousSelected_ = -1;
    int16_t topMargin_ = 3;
    int32_t menuId_ = -1;
};
