// The storage used gauge over a mid-grey canvas, at the 0 % it shows while storage gives no
// figure.
#include "screens/frmStorageUsed.h"
#include "tests/screens/SetupScreenFixture.h"

SCREEN_PICTURE(StorageUsed, "storage-used")
{
    harness.ClearCanvas(8);
    auto screen = OpenScreen<frmStorageUsed>(harness, ViewKey{ViewTypeSetting, ViewKeyMiddle, 900});
    screen->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}
