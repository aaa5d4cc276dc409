// Resize Window: the menu function that lets the arrow keys of a data view move the split between
// two side-by-side panes, and the blinking handle that shows it is on.
//
// The menu item that sets the mode, the split itself and the handle come with the menu item
// tables. Until then nothing sets ResizeWindowMode, so it reads 0; ResizeWindowSplit moves
// nothing, GroupHasTwoWindows answers false and DrawResizeHandle draws no handle. All run on the
// GroupManager's task (the flag has no lock of its own).
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "runtime/Point.h"

class Surface;

// Set by the menu item "Resize Window", cleared when a menu row or the mode window is built.
inline uint8_t ResizeWindowMode = 0;

// Moves the split of the current group by delta pixels, keeping each pane at least minimum wide;
// true when it moved. Moves nothing until the function is built.
inline bool ResizeWindowSplit(const MailboxAddress&, int /*delta*/, int /*minimum*/) { return false; }

// True when a view of this size shares the current stored group with exactly one other pane.
// False until the function is built.
inline bool GroupHasTwoWindows(Point, const MailboxAddress&) { return false; }

// The two arrows of the mode, on an active pane while the blink is on. Draws nothing until the
// function is built.
inline void DrawResizeHandle(bool /*active*/, bool /*blinkOn*/, Point, Point, Surface&) {}
