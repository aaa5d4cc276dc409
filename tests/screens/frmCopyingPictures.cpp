// The copying box over a mid-grey canvas, 40 % of a file copied.
#include "tests/screens/CopyingScreensFixture.h"

SCREEN_PICTURE(Copying, "copying")
{
    harness.ClearCanvas(8);
    CopyingWorld world(harness);
    copiedSoFar = 2;
    CopyingRef box = world.Open("TRACK01.DAT", 5);
    if (box) box->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}
