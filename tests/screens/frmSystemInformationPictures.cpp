// The Internal System Information page on fixed figures, with a ring of heap samples that climbs
// for 200 seconds and then holds: the plot fills the right part of the history box.
#include "runtime/ArenaHeap.h"
#include "screens/frmSystemInformation.h"
#include "tests/screens/SetupScreenFixture.h"
#include "tests/screens/SystemInformationFixture.h"

SCREEN_PICTURE(SystemInformationPicture, "system-information")
{
    CountedRef<FixedSystemInformation, DestroyScreen> screen =
        new FixedSystemInformation(harness.Params(ViewKey{ViewTypeSetting, ViewKeyMiddle, SystemInformationScreenId}));
    screen->figures = {38, 41, 0, 0, 1203456, 1572864};
    screen->FillRing(HistoryHeapBytes, 240, 0);
    for (int i = 1; i <= 240; ++i) screen->history.ring[i] = std::min(i, 200) * (ArenaSize / 240);
    screen->HandleEvent(ScreenEventOpen);
    screen->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}
