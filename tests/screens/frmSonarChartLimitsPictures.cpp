// The chart limits screen's pictures over a mid-grey canvas: the screen as it opens on the
// default range in feet, and the "Error" dialog over it after limits 10 and 12 ft.
#include "screens/frmSonarChartLimits.h"
#include "tests/screens/SonarRangeWorld.h"
#include "ui/ChoiceDialog.h"

namespace {

constexpr uint8_t Background = 8;

CountedRef<frmSonarChartLimits, DestroyScreen> OpenLimits(ScreenHarness& harness, RecordingViewFactory& factory)
{
    harness.ClearCanvas(Background);
    StoreRangeWorld(RangeWorld());
    CountedRef<frmSonarChartLimits, DestroyScreen> screen =
        new frmSonarChartLimits(RangeScreenParams(harness, factory, SonarChartLimitsScreenId));
    screen->HandleEvent(ScreenEventOpen);
    return screen;
}

}  // namespace

SCREEN_PICTURE(SonarChartLimits, "sonar-chart-limits")
{
    RecordingViewFactory factory;
    auto screen = OpenLimits(harness, factory);
    screen->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}

SCREEN_PICTURE(SonarChartLimitsError, "sonar-chart-limits-error")
{
    RecordingViewFactory factory;
    auto screen = OpenLimits(harness, factory);
    screen->Field(ChartLimitsUpperSlot)->SetValue(10);
    screen->Field(ChartLimitsLowerSlot)->SetValue(12);
    Press(*screen, ScreenEventExitPress);
    screen->HandleEvent(ScreenEventPaintInactive);
    if (ChoiceDialog* dialog = OpenShown<ChoiceDialog>(factory)) dialog->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}
