// The language list centred on the display, in English and in Russian.
#include "screens/frmLanguage.h"
#include "tests/screens/SetupScreenFixture.h"

namespace {

void PaintLanguages(ScreenHarness& harness, int32_t language)
{
    OpenScreen<frmLanguage>(harness, ViewKey{ViewTypeSetting, ViewKeyMiddle, LanguageScreenId}, language)
        ->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}

}  // namespace

SCREEN_PICTURE(LanguageListPicture, "language-list") { PaintLanguages(harness, LanguageEnglish); }

SCREEN_PICTURE(LanguageListRussianPicture, "language-list-russian") { PaintLanguages(harness, LanguageRussian); }
