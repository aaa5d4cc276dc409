// The sound settings form centred on the display with the default settings.
#include "screens/frmSounds.h"
#include "services/AudioClient.h"
#include "tests/screens/SetupScreenFixture.h"

SCREEN_PICTURE(SoundsScreenPicture, "sound-settings")
{
    AudioSetSettings(AudioSettings{});
    OpenScreen<frmSounds>(harness, ViewKey{ViewTypeSetting, ViewKeyMiddle, SoundsScreenId})
        ->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}
