// The alarm pop-up's pictures: "Shallow Alarm" and the wrapped first card warning over a mid-grey
// canvas. Image 48 is the sonar application's; here a stand-in of the same size (a white square
// with a black diagonal cross) marks where the pop-up draws it.
#include <cstdint>

#include "graphics/Bitmap.h"
#include "graphics/GraphicsServer.h"
#include "services/DataStorageServer.h"
#include "tests/ui/AlertRecorder.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/AlarmPopup.h"
#include "ui/AlertQueue.h"
#include "ui/ChoiceDialog.h"

namespace {

constexpr int IconSide = 31;

void StoreStandInIcon()
{
    static uint8_t bytes[IconSide * IconSide];
    for (int y = 0; y < IconSide; ++y) {
        for (int x = 0; x < IconSide; ++x) {
            const bool edge = x == 0 || y == 0 || x == IconSide - 1 || y == IconSide - 1;
            bytes[y * IconSide + x] = edge || x == y || x == IconSide - 1 - y ? 0 : 15;
        }
    }
    static Bitmap icon(Point(IconSide, IconSide), bytes);
    GraphicsStoreImage(0, ChoiceImageWarning, icon, Point(0, 0));
}

void PaintPopupOf(ScreenHarness& harness, int32_t alertId)
{
    AlertQueueLinks silent;
    silent.play = [](const SoundSequence&, uint8_t, int32_t& handle) { handle = -1; };
    silent.stop = [](int32_t) {};
    SetAlertQueueLinks(silent);
    DataStorageReset();
    StoreStandInIcon();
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
