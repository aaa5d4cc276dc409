// Every setting, test and factory test screen opened in every language, and each text it shows
// checked against the font it is drawn in: the title in the title font, each control's caption in
// the control's font (the descriptor table's, or the one its fitting chose), the options of
// selectors and the items of lists in their item fonts, help texts in the call-out font. A letter
// the font has no glyph for would be drawn as a gap. The views' and menus' texts have the same
// check in tests/sonar/DrawnTextGlyphsTest.cpp.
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
#include "tests/graphics/GlyphCoverage.h"
#include "tests/screens/FactoryTestEndScreensFixture.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/DropDownList.h"
#include "ui/ListBox.h"
#include "ui/OptionSelector.h"

namespace {

void Expect(std::vector<std::string>& undrawn, const std::string& where, int font, const TextString& text)
{
    const std::string cells = UndrawnCells(font, text);
    if (!cells.empty()) undrawn.push_back(where + ", font " + std::to_string(font) + ": no glyph for " + cells);
}

void ExpectItems(std::vector<std::string>& undrawn, const std::string& where, int font, const ItemList<ListItem>& items)
{
    for (ListItemRef item = items.Next(nullptr); item; item = items.Next(item.Get()))
        Expect(undrawn, where + " item", font, item->caption);
}

// Every text of the opened screen that its font does not draw whole.
std::vector<std::string> UndrawnTexts(const Screen& screen, const std::string& name)
{
    std::vector<std::string> undrawn;
    const std::string where = name + " in language " + std::to_string(screen.language);
    Expect(undrawn, where + " title", screen.titleFont, screen.title);
    for (int slot = 0; slot < screen.controlCount; ++slot) {
        Control* control = screen.ControlAt(slot);
        if (control == nullptr) continue;
        const std::string at = where + " slot " + std::to_string(slot);
        Expect(undrawn, at, control->fontId, control->text);
        if (SelectableControl* selectable = control->AsSelectable())
            Expect(undrawn, at + " help", FontControlDefault, selectable->helpText);
        if (auto* selector = dynamic_cast<OptionSelector*>(control))
            ExpectItems(undrawn, at, selector->optionFont, selector->items);
        if (auto* list = dynamic_cast<ListBox*>(control)) ExpectItems(undrawn, at, list->itemFont, list->items);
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
                Expect(undrawn, "card test version line", CardTestFont, screen->VersionLine());
            }
        }
        EXPECT_EQ(opened, LanguageCount * (static_cast<int>(ScreenFactoryRows().size()) + 6));
        EXPECT_EQ(undrawn, std::vector<std::string>{});
    }));
}

}  // namespace
