// Every setting, test and factory test screen opened in every language, and each text it shows
// checked against the font it is drawn in: the title in the title font, and every text of every
// control in the font the control draws it in (tests/ui/ControlTextGlyphs.h: captions, help,
// options, list items, the drop-downs' value boxes and open lists, fields' values). A letter the
// font has no glyph for would be drawn as a gap. The views' and menus' texts have the same check
// in tests/sonar/DrawnTextGlyphsTest.cpp.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screens/ScreenFactoryRows.h"
#include "screens/frmBacklightAudioTest.h"
#include "screens/frmCardFormatError.h"
#include "screens/frmCardTest.h"
#include "screens/frmKeyTest.h"
#include "screens/frmSerialPortTest.h"
#include "screens/frmStorageUsed.h"
#include "tests/screens/FactoryTestEndScreensFixture.h"
#include "tests/ui/ControlTextGlyphs.h"
#include "tests/ui/ScreenHarness.h"

namespace {

// Every text of the opened screen that its font does not draw whole.
std::vector<std::string> UndrawnTexts(const Screen& screen, const std::string& name)
{
    std::vector<std::string> undrawn;
    const std::string where = name + " in language " + std::to_string(screen.language);
    ExpectDrawnWhole(undrawn, where + " title", screen.titleFont, screen.title);
    for (int slot = 0; slot < screen.controlCount; ++slot) {
        if (Control* control = screen.ControlAt(slot))
            ExpectControlTextsDrawnWhole(undrawn, where + " slot " + std::to_string(slot), *control);
    }
    return undrawn;
}

TEST(ScreenTextGlyphs, EveryScreenDrawsItsTextsWholeInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        std::vector<std::string> undrawn;
        int opened = 0;
        auto check = [&](const Screen& screen, const std::string& name) {
            ++opened;
            const std::vector<std::string> lines = UndrawnTexts(screen, name);
            undrawn.insert(undrawn.end(), lines.begin(), lines.end());
        };
        for (int language = 0; language < LanguageCount; ++language) {
            for (const FactoryRow& row : ScreenFactoryRows()) {
                ScreenCreateParams params = harness.Params(ViewKey{row.type, ViewKeyMiddle, row.firstId});
                params.language = language;
                ScreenRef screen = row.build(params);
                ASSERT_TRUE(screen) << row.firstId;
                screen->HandleEvent(ScreenEventOpen);
                check(*screen, "screen " + std::to_string(row.firstId));
                screen->HandleEvent(ScreenEventExitPress);
            }
            ScreenCreateParams params = harness.Params(ViewKey{ViewTypeSetting, ViewKeyMiddle, 0});
            params.language = language;
            for (ScreenRef screen : {ScreenRef(new frmCardFormatError(params)), ScreenRef(new frmStorageUsed(params))}) {
                screen->HandleEvent(ScreenEventOpen);
                check(*screen, "card screen");
            }
            TestPageWorld world(harness);
            world.page->language = language;
            if (auto screen = world.Open<frmKeyTest>()) check(*screen, "key test");
            if (auto screen = world.Open<frmBacklightAudioTest>()) check(*screen, "backlight and audio test");
            if (auto screen = world.Open<frmSerialPortTest>()) check(*screen, "serial port test");
            if (auto screen = world.Open<frmCardTest>()) {
                check(*screen, "card test");
                ExpectDrawnWhole(undrawn, "card test version line", CardTestFont, screen->VersionLine());
            }
        }
        EXPECT_EQ(opened, LanguageCount * (static_cast<int>(ScreenFactoryRows().size()) + 6));
        EXPECT_EQ(undrawn, std::vector<std::string>{});
    }));
}

}  // namespace
