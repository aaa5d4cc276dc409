// The mode window {1, 8, 1}: the overlay that PAGES opens on a data view. A row of tabs, one per
// mode of the mode list, and below it the list of the current mode's windows; LEFT and RIGHT
// change the mode, UP and DOWN the window, and each change loads the chosen group at once
// (GroupManager command 1), so the user sees it behind the open overlay. PAGES again closes the
// window and moves the focus to the next pane of the group (command 21), when the group has at
// least two choosable panes; a call-out says so. ENTER and EXIT close it, MENU closes it and
// opens the page menu (the Screen's MENU); the group it loaded last stays loaded.
//
// The window is as wide as the mode list's window width and centred across the surface, 68 from
// the top, 38 pixels taller than the current mode's list. Tabs are shown only for more than one
// mode, the list only for a mode with more than one window; so a single mode with a single
// window paints nothing but the call-out.
//
// An empty mode list, or a mode without windows, leaves no current window: the window then
// paints only its empty frame (below the tabs, if any), the arrows give the error tone and send
// nothing, and LEFT and RIGHT still move to the other modes. The window holds counted references
// to its current mode and window, so a mode list rebuilt under it cannot leave them dangling.
//
// Concurrency: runs on the GroupManager's task under the screen Mutex, like every screen; it reads
// the mode list (no lock of its own) and the GroupManager's pane count directly there.
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"
#include "ui/ModeList.h"
#include "ui/Screen.h"

// "Press the MODE key again to change the active window.", in the eleven languages.
extern const TextGroup ModeWindowCalloutText;

constexpr int16_t ModeWindowTop = 68;
// The window's height above and below the rows of its list.
constexpr int16_t ModeWindowFrameHeight = 38;
// The width of the frame of an empty mode list.
constexpr int16_t ModeWindowEmptyWidth = 40;

class ModeWindow : public Screen {
public:
    // The Screen; Resize Window mode goes off.
    explicit ModeWindow(const ScreenCreateParams& params);

    // The current mode's window of windowId becomes the current window, else its first window
    // (none for a mode without windows, or without a current mode); then the geometry.
    void SelectWindow(int32_t windowId);

    ModeRef currentMode;
    ModeWindowItemRef currentWindow;
    // The current group has at least two choosable panes; set at every paint.
    uint8_t severalPanes = 0;

protected:
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void OnPagesKey(bool pressed) override;
    // Refused with the error tone once per press.
    void OnSpareKey(bool pressed) override;
    // The four arrows repeat every 200 ms.
    void SetKeyRepeat() override;
    // The stored current mode (the first mode when it is not in the list) and its stored
    // current group. Takes the DataStorage mutex; may switch tasks.
    void Load() override;
    void Paint() override;

private:
    // UP and DOWN: step is the walk to the neighbouring window.
    void StepWindow(bool pressed, ModeWindowItem* (Mode::*step)(const ModeWindowItem*) const);
    // LEFT and RIGHT.
    void StepMode(bool pressed, Mode* (ModeList::*step)(const Mode*) const);
    // GroupManager command 1 for the current mode and window.
    void LoadCurrentWindow();
    void PaintTabs(Surface& s);
    void PaintList(Surface& s);
};
