/*
 * Runs the mode window overlay: the tabs of the mode list and the current mode's windows, where
 * every arrow key loads the chosen group at once. Load reads the stored current mode and group.
 * SelectWindow picks the window and sets size and position. StepWindow and StepMode move through
 * the lists with wrap-around and then send the load. Paint draws the tabs and the list from the
 * counted current-mode and current-window references, and refreshes severalPanes, which the PAGES
 * key reads later.
 */
#include "ui/ModeWindow.h"

#include "graphics/CalloutBox.h"
#include "graphics/DrawingConstants.h"
#include "services/DataStorage.h"
#include "ui/ResizeWindow.h"
#include "windowing/GroupManager.h"
#include "windowing/GroupManagerClient.h"

namespace {

constexpr int ListFont = 11;
// The tabs are 33 rows high; the list's frame starts over their bottom rows.
constexpr int TabBottom = 32;
// The list's frame begins at y + 28, above the tabs' bottom at y + 32, so the frame overlaps the
// tabs' lower rows.
constexpr int ListTop = 28;
// The first row sits below the tabs' bottom, and each further row follows ModeRowHeight lower.
constexpr int FirstRowTop = 33;
constexpr int TabInset = 7;
constexpr int TabInnerBottom = 25;
constexpr int NameInset = 9;
constexpr int RowNameLeft = 10;
constexpr int RowNameDown = 2;
constexpr int RowInset = 5;
constexpr int RowBoxHeight = 18;
constexpr int CalloutBelow = 10;
// Scheme colours of the pixels that join the current tab to the list's frame: the light and the
// dark inner bevel.
constexpr int JoinLight = 1;
constexpr int JoinDark = 4;

}  // namespace

ModeWindow::ModeWindow(const ScreenCreateParams& params) : Screen(params)
{
    // Built over the whole display, but the group it loads must stay visible behind it.
    fullScreen = 0;
    ResizeWindowMode = 0;
}

void ModeWindow::SelectWindow(int32_t windowId)
{
    ModeWindowItem* item = nullptr;
    if (currentMode) {
        item = currentMode->FindWindow(windowId);
        // An unknown window id falls back to the mode's first window, or to none when the mode has
        // no windows.
        if (item == nullptr) item = currentMode->NextWindow(nullptr);
    }
    currentWindow = item;
    const ModeList& list = ModeList::Instance();
    // An empty list has a window width of 0, so a 40-wide frame is used in its place.
    const int width = list.Count() > 0 ? list.WindowWidth() : ModeWindowEmptyWidth;
    const int listHeight = currentMode ? currentMode->listHeight : 0;
    size = Point(static_cast<int16_t>(width), static_cast<int16_t>(listHeight + ModeWindowFrameHeight));
    // The window is centred across the surface: a surface 320 wide and a window 200 wide put x at
    // 60. It stands at ModeWindowTop.
    position = Point(static_cast<int16_t>((surfaceSize.x - width) / 2), ModeWindowTop);
    PlaceBottomRight();
}

void ModeWindow::Load()
{
    ModeList& list = ModeList::Instance();
    int modeId = 0;
    DataStorageGetCurrentMode(modeId);
    Mode* mode = list.Find(modeId);
    // An unknown stored mode falls back to the first mode, or to none when the list is empty.
    currentMode = mode != nullptr ? mode : list.Next(nullptr);
    int group = 0;
    if (currentMode) DataStorageGetCurrentGroup(currentMode->modeId, group);
    SelectWindow(group);
}

void ModeWindow::LoadCurrentWindow()
{
    // Needs both a current mode and a current window. Each caller reaches this only when a window
    // was chosen, and any current window belongs to the current mode.
    GroupManagerClient(owner).LoadGroup(currentMode->modeId, currentWindow->windowId);
}

void ModeWindow::StepWindow(bool pressed, ModeWindowItem* (Mode::*step)(const ModeWindowItem*) const)
{
    if (!pressed) return;
    // With no window or only one, there is nothing to step to: the tone plays and no load is sent.
    if (!currentWindow || currentMode->windowCount < 2) {
        PlayErrorTone();
        return;
    }
    const Mode& mode = *currentMode;
    ModeWindowItem* next = (mode.*step)(currentWindow.Get());
    // A null step at either end wraps around: DOWN on the last of three windows goes to the first,
    // UP on the first goes to the last.
    currentWindow = next != nullptr ? next : (mode.*step)(nullptr);
    LoadCurrentWindow();
}

void ModeWindow::StepMode(bool pressed, Mode* (ModeList::*step)(const Mode*) const)
{
    if (!pressed) return;
    const ModeList& list = ModeList::Instance();
    // Modes without windows are passed over: there is nothing in them to load.
    Mode* found = nullptr;
    Mode* candidate = currentMode.Get();
    // At most Count steps: that covers a full turn and comes back to the starting mode. If only
    // the current mode has windows, it is found again and reloaded. With no current mode, the
    // first step starts from the first or last mode.
    for (int i = 0; i < list.Count() && found == nullptr; ++i) {
        Mode* next = (list.*step)(candidate);
        candidate = next != nullptr ? next : (list.*step)(nullptr);
        // A null only comes back here when the list is empty.
        if (candidate == nullptr) break;
        if (candidate->windowCount > 0) found = candidate;
    }
    if (found == nullptr) {
        PlayErrorTone();
        return;
    }
    currentMode = found;
    int group = 0;
    // The new mode opens on its stored current group, or on its first window when that group is
    // not among its windows.
    DataStorageGetCurrentGroup(found->modeId, group);
    SelectWindow(group);
    LoadCurrentWindow();
}

void ModeWindow::OnUpKey(bool pressed) { StepWindow(pressed, &Mode::PreviousWindow); }

void ModeWindow::OnDownKey(bool pressed) { StepWindow(pressed, &Mode::NextWindow); }

void ModeWindow::OnLeftKey(bool pressed) { StepMode(pressed, &ModeList::Previous); }

void ModeWindow::OnRightKey(bool pressed) { StepMode(pressed, &ModeList::Next); }

void ModeWindow::OnEnterKey(bool pressed)
{
    // Acts on the release only.
    if (!pressed) Complete();
}

void ModeWindow::OnExitKey(bool pressed)
{
    if (!pressed) Complete();
}

void ModeWindow::OnPagesKey(bool pressed)
{
    if (pressed) return;
    // severalPanes comes from the last paint. With fewer than two choosable panes, the tone plays
    // and the window stays open.
    if (!severalPanes) {
        PlayErrorTone();
        return;
    }
    // The window closes before the focus moves on to the next pane.
    Complete();
    GroupManagerClient(owner).FocusNextPane();
}

void ModeWindow::OnSpareKey(bool pressed) { Screen::OnZoomInKey(pressed); }

void ModeWindow::SetKeyRepeat() { RepeatArrowKeys(); }

void ModeWindow::Paint()
{
    if (!surface) return;
    Surface& s = *surface;
    // Clipped to the window's own rectangle, so nothing spills onto the group behind it.
    s.SetClip(ClipRect{position.x, position.y, bottomRight.x, bottomRight.y});
    s.SetFont(ModeListFont(language));
    if (ModeList::Instance().Count() > 1) PaintTabs(s);
    if (!currentWindow) {
        // A window without a current window never offers the pane switch, so PAGES then gives only
        // the tone.
        severalPanes = 0;
        s.DrawFramedBox(position.x, position.y + ListTop, bottomRight.x, bottomRight.y, BoxStyleDoubleBevel);
        return;
    }
    if (currentMode->windowCount > 1) PaintList(s);
    int16_t choosable = 0;
    // The pane count is asked again at every paint, so the call-out and PAGES follow the group
    // that is loaded now.
    GroupManager::Instance().CountChoosablePanes(choosable);
    severalPanes = choosable >= 2 ? 1 : 0;
    if (severalPanes) {
        // Centred across the surface, 10 pixels below the window's bottom edge.
        DrawCentredCalloutBox(surface, ModeWindowCalloutText.String(language),
                              Point(static_cast<int16_t>(surfaceSize.x / 2),
                                    static_cast<int16_t>(bottomRight.y + CalloutBelow)));
    }
}

void ModeWindow::PaintTabs(Surface& s)
{
    const int y = position.y;
    int tabX = position.x;
    const ModeList& list = ModeList::Instance();
    // Tabs go left to right in list order, and each one is exactly its mode's tabWidth wide.
    for (Mode* mode = list.Next(nullptr); mode != nullptr; mode = list.Next(mode)) {
        const int tabRight = tabX + mode->tabWidth - 1;
        if (mode == currentMode.Get()) {
            s.DrawFramedBox(tabX, y, tabRight, y + TabBottom, BoxStyleDoubleBevel);
            // The current tab gets an inset filled box with its name in the role colour; `active`
            // picks between the two fills.
            s.DrawFramedBox(tabX + TabInset, y + TabInset, tabRight - TabInset, y + TabInnerBottom,
                            active ? BoxStyleFillAlternate : BoxStyleFillSecond);
            s.DrawText(tabX + NameInset, y + NameInset, mode->name,
                       TextAboveDescent | TextRoleColour | (active ? 0 : TextSecondRole), 0);
        } else {
            s.DrawFramedBox(tabX, y, tabRight, y + TabBottom, BoxStyleRaised);
            s.DrawText(tabX + NameInset, y + NameInset, mode->name, TextAboveDescent, 0);
        }
        tabX += mode->tabWidth;
    }
}

void ModeWindow::PaintList(Surface& s)
{
    const int x = position.x;
    const int y = position.y;
    const int right = bottomRight.x;
    s.SetFont(ListFont);
    s.DrawFramedBox(x, y + ListTop, right, bottomRight.y, BoxStyleDoubleBevel);
    const ModeList& list = ModeList::Instance();
    int tabX = x;
    Mode* mode = list.Next(nullptr);
    // Finds the current tab's x by adding up the widths of the tabs before it. A mode no longer in
    // the list leaves mode null, and the join is then skipped.
    for (; mode != nullptr && mode != currentMode.Get(); mode = list.Next(mode)) tabX += mode->tabWidth;
    if (list.Count() > 1 && mode != nullptr) {
        const int tabRight = tabX + currentMode->tabWidth - 1;
        s.SetColour(ColourRoleForeground, JoinLight);
        // These two pixels on the frame's top line, at the current tab's inner edges, join the tab
        // to the list.
        s.PutPixel(tabX + 1, y + ListTop);
        s.SetColour(ColourRoleForeground, JoinDark);
        s.PutPixel(tabRight - 1, y + ListTop);
    }
    int rowTop = y + FirstRowTop;
    for (ModeWindowItem* item = currentMode->NextWindow(nullptr); item != nullptr;
         item = currentMode->NextWindow(item)) {
        int flags = TextAboveDescent;
        if (item == currentWindow.Get()) {
            // The selected row's fill box is inset 5 from each side and 18 high, one pixel less
            // than the row pitch.
            s.DrawFramedBox(x + RowInset, rowTop, right - RowInset, rowTop + RowBoxHeight,
                            active ? BoxStyleFillAlternate : BoxStyleFillSecond);
            // The plain text colour does not show on the selection's fill; the current tab's does.
            flags |= TextRoleColour | (active ? 0 : TextSecondRole);
        }
        s.DrawText(x + RowNameLeft, rowTop + RowNameDown, item->name, flags, 0);
        rowTop += ModeRowHeight;
    }
}
