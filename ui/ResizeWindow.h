// Resize Window: the menu function that lets the arrow keys of a data view move the split between
// two side-by-side panes of the current group, the blinking handle that shows it is on, and the
// side keys and page-menu entries of it that the data views share.
//
// The split is the right edge of the pane at (0, 0), where the other pane starts; a step moves it
// and the left edge of the other pane, then stores the group again (panes in their order, the
// focused pane and the name kept) and has the GroupManager load it. Only groups of exactly two
// panes move.
//
// Everything here runs on the GroupManager's task: the flag has no lock of its own, the layout
// calls take DataStorage's mutex, the menu entries the menu stack's, the drawing the graphics
// server's lock; they may switch tasks and are not for an interrupt path.
#pragma once

#include <cstdint>
#include <span>

#include "kernel/MailboxAddress.h"
#include "runtime/Point.h"

class Screen;
class Surface;

// Set by the menu item "Resize Window", cleared when a menu row or the mode window is built.
inline uint8_t ResizeWindowMode = 0;

// Moves the split of the current group by delta pixels: left only while the split is right of
// minimum, right only while it is left of 320 - minimum. True when it moved, which also sends
// GroupManager command 1 (to owner's reply address) for the group.
bool ResizeWindowSplit(const MailboxAddress& owner, int delta, int minimum);

// False for a view 320 or more pixels wide; otherwise true when the current stored group has
// exactly two panes.
bool GroupHasTwoWindows(Point viewSize, const MailboxAddress& owner);

// A data view's LEFT (delta < 0) or RIGHT key while the mode is on: a press moves the split by
// delta and is refused with the error tone when it cannot (ResizeWindowSplit with minimum); a
// release lets the next refusal sound again.
void ResizeWindowSideKey(Screen& view, bool pressed, int delta, int minimum);

// An item of a data view's page menu and its order key there.
struct ResizeMenuEntry {
    int32_t item;
    int32_t position;
};

// Adds a data view's page-menu entries: before, then resize while GroupHasTwoWindows(viewSize,
// owner), then after (MenuServerAddEntry each).
void AddMenuEntriesAroundResize(std::span<const ResizeMenuEntry> before, ResizeMenuEntry resize,
                                std::span<const ResizeMenuEntry> after, Point viewSize, const MailboxAddress& owner);

// The two arrows of the mode beside the split side of a pane at position with size, drawn only
// when the pane is active, the blink is on and the mode is on.
void DrawResizeHandle(bool active, bool blinkOn, Point position, Point size, Surface& surface);
