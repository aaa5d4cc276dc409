// The Sonar Debug page centred on the display, with "Show Parameters" and "Override Period" ticked
// and the engine's period at 350.
#include "screens/frmSonarDebug.h"
#include "sonar/SonarApi.h"
#include "tests/screens/SetupScreenFixture.h"

SCREEN_PICTURE(SonarDebugPicture, "sonar-debug")
{
    SonarDebugSettings settings;
    settings.flags[SonarDebugShowParameters] = true;
    settings.flags[SonarDebugOverridePeriod] = true;
    SonarSetDebugSettings(settings);
    SonarSetOverrideValues(2, 350);
    OpenScreen<frmSonarDebug>(harness, ViewKey{ViewTypeSetting, ViewKeyMiddle, SonarDebugScreenId})
        ->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}
