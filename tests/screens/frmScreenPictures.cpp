// The display settings form centred on the display with the default settings and user colours,
// so all four display modes are offered.
#include "graphics/DisplaySettings.h"
#include "screens/frmScreen.h"
#include "tests/screens/SetupScreenFixture.h"

SCREEN_PICTURE(DisplayScreenPicture, "display-settings")
{
    ColourCodeList colours;
    const uint8_t codes[] = {1, 2};
    colours.count = 2;
    colours.codes = ByteBlock(codes, 2);
    GraphicsSetUserColours(colours);
    GraphicsSaveDisplaySettings(DisplaySettings{});
    OpenScreen<frmScreen>(harness, ViewKey{ViewTypeSetting, ViewKeyMiddle, DisplayScreenId})
        ->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}
