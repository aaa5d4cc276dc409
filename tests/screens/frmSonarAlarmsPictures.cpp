// The sonar alarms screen's pictures, centred over a mid-grey canvas that stands for the view
// behind, with the shallow and fish alarms on: in feet with the focus on the first check box, and
// in metres with the focus moved to the deep depth field.
#include <initializer_list>

#include "screens/frmSonarAlarms.h"
#include "services/DataStorageServer.h"
#include "services/EventGeneratorRecords.h"
#include "services/UnitsSettings.h"
#include "tests/ui/ScreenHarness.h"

namespace {

void PaintAlarms(ScreenHarness& harness, int32_t depthUnit, std::initializer_list<int> presses)
{
    DataStorageReset();
    UnitsRecord units;
    units.values[UnitsDepth] = depthUnit;
    SaveUnitsRecord(MailboxAddress(0, 0), units);
    SonarAlarmSettings settings;
    settings.shallowOn = true;
    settings.shallowDepth = 10.0f;
    settings.deepDepth = 120.0f;
    settings.fishOn = true;
    EventGeneratorSetSonarAlarms(settings);

    harness.ClearCanvas(8);
    CountedRef<frmSonarAlarms, DestroyScreen> screen = new frmSonarAlarms(harness.Params(SonarAlarmsKey));
    screen->HandleEvent(ScreenEventOpen);
    for (int press : presses) Press(*screen, press);
    screen->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}

}  // namespace

SCREEN_PICTURE(SonarAlarmsFeet, "sonar-alarms") { PaintAlarms(harness, 0, {}); }

SCREEN_PICTURE(SonarAlarmsMetres, "sonar-alarms-metres")
{
    PaintAlarms(harness, 2, {ScreenEventDownPress, ScreenEventRightPress});
}

// From the records of a fresh settings file, as the whole firmware's first start shows it.
SCREEN_PICTURE(SonarAlarmsFresh, "sonar-alarms-fresh")
{
    harness.ClearCanvas(8);
    CountedRef<frmSonarAlarms, DestroyScreen> screen = new frmSonarAlarms(harness.Params(SonarAlarmsKey));
    screen->HandleEvent(ScreenEventOpen);
    screen->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}
