// Every text the views, menus, mode window, dialogs and pop-ups draw, in every language, against
// each font it is drawn in: a letter the font has no glyph for would take no room and leave a gap
// ("H LYTYS"). The digit and bar fonts (16 to 19) have no accented letters, so a text drawn in
// them writes its letters as their base letters. The overlay data screen is opened in every
// language and its controls' texts are checked in the fonts the controls hold, as the setting
// screens' are (tests/screens/ScreenTextGlyphsTest.cpp).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/CalloutBox.h"
#include "graphics/Font.h"
#include "sonar/DepthUnitTexts.h"
#include "sonar/DepthView.h"
#include "sonar/DigitalReadoutView.h"
#include "sonar/FlasherView.h"
#include "sonar/OverlayDataPainter.h"
#include "sonar/SonarChartView.h"
#include "sonar/SonarDefaultLayout.h"
#include "sonar/frmOverlayDataShown.h"
#include "tests/graphics/GlyphCoverage.h"
#include "tests/ui/ControlTextGlyphs.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/AlarmPopup.h"
#include "ui/AlertQueue.h"
#include "ui/ChoiceDialog.h"
#include "ui/MenuTexts.h"
#include "ui/MenuWindow.h"
#include "ui/ModeList.h"
#include "ui/ModeWindow.h"

namespace {

// The title bars' font; a title fitted to a narrow pane steps down to font 8, the last of the
// family.
constexpr int TitleFont = 9;
constexpr int FittedTitleFont = 8;
// The chart's zone alarm bar writes its word one letter a line in this font.
constexpr int ChartBarFont = 16;
// The readouts and the depth view write their units, and the depth view its alarm labels, in
// this font.
constexpr int ReadoutUnitFont = 3;

struct DrawnText {
    std::string where;
    const TextGroup* text;
    int font;
};

void Add(std::vector<DrawnText>& table, const std::string& where, const TextGroup& text, std::initializer_list<int> fonts)
{
    for (int font : fonts) table.push_back({where, &text, font});
}

std::vector<DrawnText> DrawnTexts()
{
    std::vector<DrawnText> table;
    Add(table, "chart title", ChartViewTexts[ChartTextTitle], {TitleFont});
    Add(table, "stopped chart title", ChartViewTexts[ChartTextStopped], {TitleFont});
    Add(table, "chart simulator title", ChartViewTexts[ChartTextSimulator], {TitleFont});
    Add(table, "chart question title", ChartViewTexts[ChartTextQuestionTitle], {TitleFont});
    Add(table, "chart question", ChartViewTexts[ChartTextQuestion], {ChoiceDialogFont});
    Add(table, "chart zone alarm bar", ChartViewTexts[ChartTextAlarm], {ChartBarFont});
    for (const TextGroup& text : FlasherViewTexts) Add(table, "flasher title", text, {TitleFont});
    for (const TextGroup& text : DepthViewTexts) Add(table, "depth view alarm label", text, {ReadoutUnitFont});
    for (const ReadoutKind& kind : ReadoutTable)
        Add(table, "readout title", *kind.label, {TitleFont, FittedTitleFont});
    for (int setting = 0; setting < 3; ++setting) {
        Add(table, "depth unit", DepthUnitAbbreviation(setting), {ReadoutUnitFont, OverlayLabelFont});
        Add(table, "speed unit", SpeedUnitAbbreviation(setting), {ReadoutUnitFont, OverlayLabelFont});
        Add(table, "distance unit", DistanceUnitAbbreviation(setting), {ReadoutUnitFont, OverlayLabelFont});
    }
    for (int setting = 0; setting < 2; ++setting)
        Add(table, "temperature unit", TemperatureUnitAbbreviation(setting), {ReadoutUnitFont});
    Add(table, "voltage unit", VoltageUnitAbbreviation(), {ReadoutUnitFont, OverlayLabelFont});
    for (const OverlayDataField& field : OverlayDataFieldTable)
        if (field.shortLabel != nullptr) Add(table, "overlay line label", *field.shortLabel, {OverlayLabelFont});
    for (const TextGroup& text : SonarApplicationTexts) Add(table, "mode window name", text, {ModeListFont(0)});
    for (const TextGroup& text : MenuTexts) Add(table, "menu row, dialog button", text, {FontControlDefault});
    for (int i : {MenuTextWarning, MenuTextSoftwareInformation}) Add(table, "dialog title", MenuTexts[i], {TitleFont});
    Add(table, "menu help line", MenuHelpLineText, {FontControlDefault});
    Add(table, "mode window call-out", ModeWindowCalloutText, {CalloutFont});
    Add(table, "alarm pop-up title", AlarmTitleText, {TitleFont});
    for (const AlertDefinition& alert : AlertCatalogue)
        if (alert.text != nullptr) Add(table, "alarm pop-up", *alert.text, {AlarmPopupFont});
    return table;
}

TEST(DrawnTextGlyphs, EveryTextIsDrawnWholeInEachOfItsFonts)
{
    const std::vector<DrawnText> table = DrawnTexts();
    for (const DrawnText& row : table) ASSERT_NE(FontByNumber(row.font), nullptr) << row.where;
    std::vector<std::string> undrawn;
    for (const DrawnText& row : table) {
        const std::vector<std::string> lines = UndrawnLanguages(row.where, row.font, *row.text);
        undrawn.insert(undrawn.end(), lines.begin(), lines.end());
    }
    EXPECT_EQ(undrawn, std::vector<std::string>{});
}

// Its title, the field list's labels, the size selector's caption and options.
TEST(DrawnTextGlyphs, TheOverlayDataScreenDrawsItsTextsWholeInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        std::vector<std::string> undrawn;
        int cells = 0;
        for (int language = 0; language < LanguageCount; ++language) {
            ScreenCreateParams params = harness.Params(ViewKey{ViewTypeSetting, ViewKeyMiddle, OverlayDataShownViewId});
            params.language = language;
            CountedRef<frmOverlayDataShown, DestroyScreen> screen = new frmOverlayDataShown(params);
            screen->HandleEvent(ScreenEventOpen);
            const std::string where = "overlay data screen in language " + std::to_string(language);
            ExpectDrawnWhole(undrawn, where + " title", screen->titleFont, screen->title);
            for (int slot = 0; slot < screen->controlCount; ++slot) {
                if (Control* control = screen->ControlAt(slot))
                    ExpectControlTextsDrawnWhole(undrawn, where + " slot " + std::to_string(slot), *control);
            }
            for (const ColumnCell* cell = screen->List()->ColumnAt(1)->cells.head.Get(); cell != nullptr;
                 cell = cell->next.Get())
                ++cells;
            screen->HandleEvent(ScreenEventExitPress);
        }
        EXPECT_EQ(cells, static_cast<int>(LanguageCount) * OverlayFieldCount) << "every field's label in the list";
        EXPECT_EQ(undrawn, std::vector<std::string>{});
    }));
}

}  // namespace
