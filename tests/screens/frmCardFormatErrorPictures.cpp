// The card format message over a mid-grey canvas, in English.
#include "screens/frmCardFormatError.h"
#include "tests/screens/SetupScreenFixture.h"

SCREEN_PICTURE(CardFormatError, "card-format-error")
{
    harness.ClearCanvas(8);
    auto screen = OpenScreen<frmCardFormatError>(harness, ViewKey{ViewTypeSetting, ViewKeyMiddle, 900});
    screen->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}
