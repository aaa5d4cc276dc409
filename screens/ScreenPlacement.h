// Where a setup screen stands: the pane factory builds every overlay over the whole display, and
// a form of its own size replaces that rectangle with its own before the Screen places itself.
#pragma once

#include <cstdint>

#include "runtime/Point.h"
#include "ui/Screen.h"

// The factory's parameters for a form of size at the surface's top-left, centred on the surface
// when centre is set (Screen::Reset centres it). Plain data; any thread.
ScreenCreateParams PlacedScreenParams(const ScreenCreateParams& params, Point size, uint8_t centre);
