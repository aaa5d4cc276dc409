// The customise list centred on the display over a group whose focused pane shows the water
// temperature. The stored mode and group are put back afterwards.
#include "screens/frmCustomize.h"
#include "services/DataStorage.h"
#include "tests/screens/SetupScreenFixture.h"
#include "windowing/GroupManager.h"

SCREEN_PICTURE(CustomizeScreenPicture, "customize-readout")
{
    int savedMode = -1;
    int savedGroup = -1;
    const bool saved = DataStorageGetCurrentMode(savedMode) == DataStorageDone &&
                       DataStorageGetCurrentGroup(savedMode, savedGroup) == DataStorageDone;
    constexpr int Mode = 3;
    constexpr int Group = 4;
    DataStorageSetModeName(Mode, TextString::FromCString("Sonar"), 0);
    DataStorageDeleteGroup(Mode, Group);
    int16_t index = 0;
    DataStorageAddPane(Mode, Group, ViewKey{ViewTypeView, ViewKeyMiddle, 2003}, Point(0, 0), Point(320, 320), 0, index);
    DataStorageSetCurrentMode(Mode);
    DataStorageSetCurrentGroup(Mode, Group);
    GroupManager::Instance().focusedPane = 0;
    OpenScreen<frmCustomize>(harness, ViewKey{ViewTypeSetting, ViewKeyMiddle, CustomizeScreenId})
        ->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
    GroupManager::Instance().focusedPane = NoFocus;
    if (saved) {
        DataStorageSetCurrentMode(savedMode);
        DataStorageSetCurrentGroup(savedMode, savedGroup);
    }
}
