// The Sonar Simulator page in its place over the whole display, the simulator on; its two other
// controls take no focus but are drawn as usual.
#include "screens/frmSonarSimulator.h"
#include "sonar/SonarApi.h"
#include "tests/screens/SetupScreenFixture.h"

SCREEN_PICTURE(SonarSimulatorPicture, "sonar-simulator")
{
    SimulatorSettings settings;
    settings.on = true;
    SonarSetSimulator(settings);
    OpenScreen<frmSonarSimulator>(harness, ViewKey{ViewTypeSetting, ViewKeyMiddle, SonarSimulatorScreenId})
        ->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}
