// What the display test's program and pictures share: the standard icon set grown to hold the
// stripe tile's entry, as the application reserves it, and the screen opened alone as the pane
// factory makes it.
#pragma once

#include "graphics/GraphicsServer.h"
#include "screens/frmDisplayTest.h"
#include "tests/ui/ScreenHarness.h"
#include "windowing/StandardColours.h"

using DisplayTestRef = CountedRef<frmDisplayTest, DestroyScreen>;

inline void ReserveTileImage() { GraphicsReserveImages(StandardIconSet, DisplayTestTileImage + 1, 0); }

// Opened as the GroupManager opens an overlay the pane factory built.
inline DisplayTestRef OpenDisplayTestAlone(ScreenHarness& harness)
{
    ReserveTileImage();
    DisplayTestRef screen = new frmDisplayTest(harness.Params(DisplayTestKey));
    if (screen) screen->HandleEvent(ScreenEventOpen);
    return screen;
}
