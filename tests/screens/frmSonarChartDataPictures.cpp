// Chart Data Shown centred on the display with the default overlay options of the active chart:
// in an ordinary group, and in the "Digital Data" group, where the size list and the readout boxes
// are greyed. The stored mode and group are put back afterwards.
#include "screens/frmSonarChartData.h"
#include "services/DataStorage.h"
#include "tests/screens/SetupScreenFixture.h"

namespace {

void PaintChartData(ScreenHarness& harness, int group)
{
    int savedMode = -1;
    int savedGroup = -1;
    const bool saved = DataStorageGetCurrentMode(savedMode) == DataStorageDone &&
                       DataStorageGetCurrentGroup(savedMode, savedGroup) == DataStorageDone;
    constexpr int Mode = frmSonarChartData::DigitalDataMode;
    DataStorageSetModeName(Mode, TextString::FromCString("Sonar"), 0);
    DataStorageSetCurrentMode(Mode);
    DataStorageSetCurrentGroup(Mode, group);
    SaveChartOverlayOptions(MailboxAddress(0, 0), 0, ChartOverlayOptions());
    PublishChartSlot(0);
    OpenScreen<frmSonarChartData>(harness, ViewKey{ViewTypeSetting, ViewKeyMiddle, SonarChartDataScreenId})
        ->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
    if (saved) {
        DataStorageSetCurrentMode(savedMode);
        DataStorageSetCurrentGroup(savedMode, savedGroup);
    }
}

}  // namespace

SCREEN_PICTURE(ChartDataShownPicture, "chart-data-shown") { PaintChartData(harness, 0); }

SCREEN_PICTURE(ChartDataShownGreyedPicture, "chart-data-shown-greyed")
{
    PaintChartData(harness, frmSonarChartData::DigitalDataGroup);
}
