// The key test as it opens and with two keys held (UP and WAYPOINT, the button captioned "ALRM").
#include "screens/frmKeyTest.h"
#include "tests/screens/FactoryTestEndScreensFixture.h"

SCREEN_PICTURE(KeyTest, "key-test")
{
    TestPageWorld world(harness);
    auto screen = world.Open<frmKeyTest>();
    if (screen) screen->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}

SCREEN_PICTURE(KeyTestTwoHeld, "key-test-two-held")
{
    TestPageWorld world(harness);
    auto screen = world.Open<frmKeyTest>();
    if (screen) {
        screen->HandleEvent(ScreenEventUpPress);
        screen->HandleEvent(ScreenEventWaypointPress);
        screen->HandleEvent(ScreenEventPaintActive);
    }
    harness.TakeCalls();
}
