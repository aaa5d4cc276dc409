// The backlight and audio test on a volume of 612.
#include "screens/frmBacklightAudioTest.h"
#include "services/AudioClient.h"
#include "tests/screens/FactoryTestEndScreensFixture.h"

SCREEN_PICTURE(BacklightAudioTest, "backlight-audio-test")
{
    TestPageWorld world(harness);
    AudioSettings settings;
    settings.volume = 612;
    AudioSetSettings(settings);
    auto screen = world.Open<frmBacklightAudioTest>();
    if (screen) screen->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}
