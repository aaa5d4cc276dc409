// The zone alarm screen's picture: centred over a mid-grey canvas that stands for the chart
// behind, right after opening, with "Upper" focused and selected.
#include "screens/frmSonarZoneAlarm.h"
#include "services/DataStorageServer.h"
#include "tests/ui/ScreenHarness.h"

SCREEN_PICTURE(SonarZoneAlarm, "sonar-zone-alarm")
{
    DataStorageReset();
    harness.ClearCanvas(8);
    CountedRef<frmSonarZoneAlarm, DestroyScreen> screen = new frmSonarZoneAlarm(harness.Params(SonarZoneAlarmKey));
    screen->HandleEvent(ScreenEventOpen);
    screen->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}
