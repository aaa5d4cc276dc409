// Every text the views, menus, mode window, dialogs and pop-ups draw, in every language, against
// each font it is drawn in: a letter the font has no glyph for would take no room and leave a gap
// ("H LYTYS"). The digit and bar fonts (16 to 19) have no accented letters, so a text drawn in
// them writes its letters as their base letters. The screens' controls have their own pass
// (tests/screens/ScreenTextGlyphsTest.cpp) with the same check.
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
    for (const OverlayDataField& field : OverlayDataFieldTable) {
        Add(table, "overlay field in the list", *field.longLabel, {FontControlDefault});
        if (field.shortLabel != nullptr) Add(table, "overlay line label", *field.shortLabel, {OverlayLabelFont});
    }
    Add(table, "overlay data title", OverlayDataShownTexts[OverlayShownTextTitle], {TitleFont});
    for (int i = OverlayShownTextTitle + 1; i < OverlayShownTextCount; ++i)
        Add(table, "overlay data screen", OverlayDataShownTexts[i], {FontControlDefault});
    for (const TextGroup& text : SonarApplicationTexts) Add(table, "mode window name", text, {ModeListFont(0)});
    for (const TextGroup& text : MenuTexts) Add(table, "menu row, dialog button", text, {FontControlDefault});
    for (int i : {MenuTextWarning, MenuTextSoftwareInformation}) Add(table, "dialog title", MenuTexts[i], {TitleFont});
    Add(table, "menu help line", MenuHelpLineText, {FontControlDefault});
    Add(table, "mode window call-out", ModeWindowCalloutText, {FontControlDefault});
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

}  // namespace
