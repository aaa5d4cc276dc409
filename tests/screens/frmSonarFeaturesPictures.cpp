// The Sonar Features page as it opens over the whole display on settings of its own: Bottom
// Black, a medium surface clarity, fish identification on and the zone alarm bar shown, the focus
// on the first list.
#include "screens/frmSonarFeatures.h"
#include "sonar/SonarApi.h"
#include "tests/screens/SetupScreenFixture.h"

SCREEN_PICTURE(SonarFeaturesPicture, "sonar-features")
{
    SonarSetFeatureFlags(SonarFeatureFlags());
    SonarSetRange(SonarRangeRecord());
    SonarChannelSettings channel;
    channel.surfaceClarity = 2;
    SonarSetChannelSettings(channel);
    SonarSetColourScheme(6);
    SonarSetPalette(SonarPalette());
    SonarSetPaletteSet(SonarPaletteSet());
    SaveChartOverlayOptions(MailboxAddress(0, 0), 0, ChartOverlayOptions());
    PublishChartSlot(0);
    OpenScreen<frmSonarFeatures>(harness, ViewKey{ViewTypeSetting, ViewKeyMiddle, SonarFeaturesScreenId})
        ->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}

// From the records of a fresh settings file, as the whole firmware's first start shows it.
SCREEN_PICTURE(SonarFeaturesFresh, "sonar-features-fresh")
{
    PublishChartSlot(0);
    OpenScreen<frmSonarFeatures>(harness, ViewKey{ViewTypeSetting, ViewKeyMiddle, SonarFeaturesScreenId})
        ->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}
