// The slider screens as an overlay over a mid-grey display, each painted active while its slider
// is being edited: the sensitivity at 60, the shadeband at 20 (40 %), the chart speed at 3 (37 %)
// and the ping speed at 0.5 (75 %); and the shadeband's frequency question over the screen, which
// paints nothing while the question is pending.
#include "kernel/KernelResult.h"
#include "kernel/Mutex.h"
#include "runtime/RecordStream.h"
#include "screens/frmSonarChartSpeed.h"
#include "screens/frmSonarPingSpeed.h"
#include "screens/frmSonarSensitivity.h"
#include "screens/frmSonarShadeband.h"
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "services/EventGeneratorServer.h"
#include "services/SensorMonitor.h"
#include "sonar/SonarApi.h"
#include "tests/screens/SliderScreensFixture.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/ChoiceDialog.h"
#include "windowing/GroupManagerMessages.h"

namespace {

constexpr uint8_t DisplayGrey = 8;

// Opens the screen T of id over the grey display and paints it active; it is released after the
// paint, as the picture is already drawn.
template <class T>
void PaintScreen(ScreenHarness& harness, int32_t id)
{
    harness.ClearCanvas(DisplayGrey);
    CountedRef<T, DestroyScreen> screen = new T(harness.Params(ViewKey{ViewTypeSetting, ViewKeyMiddle, id}));
    screen->HandleEvent(ScreenEventOpen);
    screen->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}

}  // namespace

SCREEN_PICTURE(SensitivityScreen, "slider-sensitivity")
{
    StoreGroup(3, 0);
    SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
    {
        MutexGuard guard(monitor.mutex);
        monitor.sensitivity = 60;
    }
    PaintScreen<frmSonarSensitivity>(harness, SonarSensitivityScreenId);
}

SCREEN_PICTURE(ShadebandScreen, "slider-shadeband")
{
    StoreGroup(3, 0);
    SonarChannelSettings settings;
    settings.shadeband = 20;
    SonarSetChannelSettings(settings);
    PaintScreen<frmSonarShadeband>(harness, SonarShadebandScreenId);
}

SCREEN_PICTURE(ChartSpeedScreen, "slider-chart-speed")
{
    StoreRange(3, 0.0f);
    PaintScreen<frmSonarChartSpeed>(harness, SonarChartSpeedScreenId);
}

SCREEN_PICTURE(PingSpeedScreen, "slider-ping-speed")
{
    StoreRange(8, 0.5f);
    PaintScreen<frmSonarPingSpeed>(harness, SonarPingSpeedScreenId);
}

// The two speeds from the records of a fresh settings file, as the whole firmware's first start
// shows them.
SCREEN_PICTURE(ChartSpeedFresh, "slider-chart-speed-fresh")
{
    StoreGroup(3, 0);
    PaintScreen<frmSonarChartSpeed>(harness, SonarChartSpeedScreenId);
}

SCREEN_PICTURE(PingSpeedFresh, "slider-ping-speed-fresh")
{
    StoreGroup(3, 0);
    PaintScreen<frmSonarPingSpeed>(harness, SonarPingSpeedScreenId);
}

// In the dual-frequency group: the screen, then the dialog it pushed, as the GroupManager
// composes them.
SCREEN_PICTURE(ShadebandQuestion, "slider-shadeband-question")
{
    StoreGroup(3, 2);
    harness.ClearCanvas(DisplayGrey);
    CountedRef<frmSonarShadeband, DestroyScreen> screen =
        new frmSonarShadeband(harness.Params(ViewKey{ViewTypeSetting, ViewKeyMiddle, SonarShadebandScreenId}));
    screen->HandleEvent(ScreenEventOpen);
    SharedHandle dialogHandle;
    MessageRef message;
    while (harness.groupManager.Get(message) == KernelSuccess) {
        if (message->command == GroupManagerPushViewCommand)
            dialogHandle = static_cast<const GroupManagerPushViewMessage&>(*message).view.view;
    }
    auto* dialog = dynamic_cast<ChoiceDialog*>(dialogHandle.Object());
    screen->HandleEvent(ScreenEventPaintInactive);
    if (dialog != nullptr) {
        dialog->HandleEvent(ScreenEventOpen);
        dialog->HandleEvent(ScreenEventPaintActive);
    }
    harness.TakeCalls();
}
