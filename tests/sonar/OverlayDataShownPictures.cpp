// The "Overlay Data Shown" screen as it opens on the Full Sonar Chart with three fields shown,
// its selection moved to the third row.
#include "services/DataStorage.h"
#include "sonar/OverlayDataSlots.h"
#include "sonar/frmOverlayDataShown.h"
#include "tests/ui/ScreenHarness.h"

SCREEN_PICTURE(OverlayDataShownPicture, "overlay-data-shown")
{
    int16_t index = 0;
    DataStorageDeleteGroup(3, 0);
    DataStorageAddPane(3, 0, ViewKey{ViewTypeView, ViewKeyMiddle, 1001}, Point(0, 0), Point(320, 320), 0, index);
    DataStorageCloseGroup(3, 0);
    DataStorageSetCurrentMode(3);
    DataStorageSetCurrentGroup(3, 0);
    OverlayDataList list;
    list.Append({OverlayFieldDepth, OverlaySizeLarge});
    list.Append({OverlayFieldWaterTemperature, OverlaySizeSmall});
    list.Append({OverlayFieldWaterSpeed, OverlaySizeMedium});
    SaveOverlayDataList(MailboxAddress(0, 0), 6, list);
    CountedRef<frmOverlayDataShown, DestroyScreen> screen =
        new frmOverlayDataShown(harness.Params(ViewKey{ViewTypeSetting, ViewKeyMiddle, OverlayDataShownViewId}));
    screen->HandleEvent(ScreenEventOpen);
    for (int i = 0; i < 2; ++i) Press(*screen, ScreenEventDownPress);
    screen->HandleEvent(ScreenEventPaintActive);
}
