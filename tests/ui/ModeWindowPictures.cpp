// The mode window's picture, for the golden-image test and a reviewer's eye: two modes, the first
// of them current with its three windows listed and the second one selected, active, over a
// mid-grey canvas that stands for the group behind; the group has two choosable panes, so the
// call-out about PAGES shows below the window.
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/ModeList.h"
#include "ui/ModeWindow.h"
#include "windowing/GroupManager.h"

namespace {

TextString Text(const char* s) { return TextString::FromCString(s); }

}  // namespace

SCREEN_PICTURE(ModeWindowTwoModes, "mode-window-two-modes")
{
    DataStorageReset();
    ModeServerClient client;
    client.ClearModes();
    client.AddMode(1, Text("Sonar"), 10);
    client.AddWindow(1, 0, Text("Full Sonar Chart"), 10);
    client.AddWindow(1, 1, Text("Split Zoom Sonar Chart"), 20);
    client.AddWindow(1, 2, Text("Digital Data"), 30);
    client.AddMode(4, Text("Depth"), 20);
    client.AddWindow(4, 3, Text("Depth Gauge"), 10);
    client.AddWindow(4, 5, Text("Flasher"), 20);
    DataStorageSetModeName(1, Text("Sonar"), 10);
    DataStorageSetCurrentGroup(1, 1);
    DataStorageSetCurrentMode(1);
    GroupManager& manager = GroupManager::Instance();
    manager.paneCount = 2;
    manager.panes[0].choosable = 1;
    manager.panes[1].choosable = 1;

    harness.ClearCanvas(8);
    CountedRef<ModeWindow, DestroyScreen> window = new ModeWindow(harness.Params(ModeWindowViewKey));
    window->HandleEvent(ScreenEventOpen);
    window->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
    manager.paneCount = 0;
}
