// The serial port test as it opens and after the echo ("Passed" in Port 0), and the card test
// with the product lines.
#include "tests/screens/FactoryTestEndScreensFixture.h"

SCREEN_PICTURE(SerialPortTest, "serial-port-test")
{
    TestPageWorld world(harness);
    auto screen = world.Open<frmSerialPortTest>();
    if (screen) screen->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}

SCREEN_PICTURE(SerialPortTestPassed, "serial-port-test-passed")
{
    TestPageWorld world(harness);
    auto screen = world.Open<frmSerialPortTest>();
    EchoLoopBack();
    if (screen) screen->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}

SCREEN_PICTURE(CardTest, "card-test")
{
    TestPageWorld world(harness);
    auto screen = world.Open<frmCardTest>();
    if (screen) screen->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}
