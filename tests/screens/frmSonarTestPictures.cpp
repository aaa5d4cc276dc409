// The sonar test alone in its tuning stage with an echo plotted, the first chart stage over the
// test page with the base chart's bands copied in, and the first digital stage after both
// temperature captures.
#include "tests/screens/SonarTestFixture.h"

SCREEN_PICTURE(SonarTestTuning, "sonar-test-tuning")
{
    StorePlainUnits();
    AloneSonarTest alone(harness);
    if (!alone.screen) return;
    SetReadings(SensorReadings{});
    SetPing(EchoPing());
    Refresh(*alone.screen);
    alone.screen->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}

SCREEN_PICTURE(SonarTestChart, "sonar-test-chart")
{
    StorePlainUnits();
    SharedHandle base = RegisterBaseChart();
    TestPageWorld world(harness);
    SonarTestRef screen = world.Open<frmSonarTest>();
    if (!screen) return;
    SetReadings(SensorReadings{});
    Refresh(*screen);
    StepTo(*screen, 1);
    screen->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}

SCREEN_PICTURE(SonarTestDigital, "sonar-test-digital")
{
    StorePlainUnits();
    TestPageWorld world(harness);
    SonarTestRef screen = world.Open<frmSonarTest>();
    if (!screen) return;
    SensorReadings readings;
    readings.temperature1 = 10.0f;
    readings.temperature2 = 99.0f;
    SetReadings(readings);
    Refresh(*screen);
    StepTo(*screen, SonarTestSecondDigitalStage);
    Press(*screen, ScreenEventZoomInPress);
    SetReadings(SensorReadings{});
    Refresh(*screen);
    StepTo(*screen, SonarTestDigitalStage);
    Press(*screen, ScreenEventZoomInPress);
    screen->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}
