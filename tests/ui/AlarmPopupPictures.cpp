// The alarm pop-up's pictures: "Shallow Alarm" and the wrapped first card warning over a mid-grey
// canvas, with the sonar application's own warning icon.
#include "services/DataStorageServer.h"
#include "tests/ui/AlertRecorder.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/AlarmPopup.h"
#include "ui/AlertQueue.h"

namespace {

void PaintPopupOf(ScreenHarness& harness, int32_t alertId)
{
    AlertQueueLinks silent;
    silent.play = [](const SoundSequence&, uint8_t, int32_t& handle) { handle = -1; };
    silent.stop = [](int32_t) {};
    SetAlertQueueLinks(silent);
    DataStorageReset();
    RaiseAlertById(alertId);
    harness.TakeCalls();
    harness.ClearCanvas(8);
    CountedRef<AlarmPopup, DestroyScreen> popup = new AlarmPopup(harness.Params(AlarmPopupKey));
    popup->HandleEvent(ScreenEventOpen);
    popup->HandleEvent(ScreenEventPaintActive);
}

}  // namespace

SCREEN_PICTURE(AlarmShallow, "alarm-shallow") { PaintPopupOf(harness, AlertShallow); }

SCREEN_PICTURE(AlarmCardWarning, "alarm-card-warning") { PaintPopupOf(harness, AlertCardTenMinutes); }
