// Every English text of the menus, the choice dialogs' buttons and titles and the chart views'
// titles, measured in the real font it is drawn in against the room its layout gives it. The
// layouts were drawn for the fonts' widths: a wider font cuts these texts at the right edge.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/BuiltinBitmaps.h"
#include "graphics/Font.h"
#include "graphics/TextLayout.h"
#include "sonar/SonarChartView.h"
#include "sonar/SonarDefaultLayout.h"
#include "ui/MenuItemControl.h"
#include "ui/MenuTexts.h"
#include "ui/MenuWindow.h"

namespace {

constexpr int DisplayWidth = 320;
// A menu row stands 3 pixels inside the window on either side; its title starts 18 pixels in, and
// a sub-menu row's arrow takes the last 9.
constexpr int MenuRowInset = 3;
constexpr int MenuTitleIndent = 18;
constexpr int MenuArrowInset = 9;
constexpr int MenuFont = 11;
// A window's title bar leaves its title 4 pixels on the left and 3 on the right.
constexpr int TitleBarMargins = 7;
constexpr int TitleFont = 9;
// The choice dialog: buttons max(41, widest caption) + 10 wide, 6 apart and 6 from the edges,
// their captions fitted 5 narrower than the button; a message wrapped at 258 pixels, beside the
// icon's 58.
constexpr int DialogFont = 11;
constexpr int ButtonMinimumText = 41;
constexpr int ButtonTextMargin = 10;
constexpr int ButtonGap = 6;
constexpr int ButtonCaptionMargin = 5;
constexpr int MessageWrap = 258;
constexpr int IconColumn = 58;
// The chart view keeps its title clear of the title icon by this much.
constexpr int ChartTitleIconMargin = 10;
constexpr int ChartTitleIcon = 189;

std::string English(const TextString& text)
{
    std::string s;
    for (int i = 0; i < text.Length(); ++i) s += static_cast<char>(CellCharacter(*text.CellAt(i)));
    return s;
}

int Width(int font, const TextString& text) { return MeasureText(*FontByNumber(font), text).x; }

int MessageWidth(const TextString& message)
{
    TextString wrapped;
    Point size;
    WrapText(*FontByNumber(DialogFont), message, MessageWrap, wrapped, size);
    return size.x;
}

TEST(EnglishTextFit, EveryMenuTitleFitsItsRow)
{
    const int rowRoom = MenuWindowWidth - 2 * MenuRowInset - MenuTitleIndent;
    std::vector<const MenuItemRecord*> records;
    for (const MenuItemRecord& record : MainMenuTable) records.push_back(&record);
    for (const MenuItemRecord& record : SonarMenuTable) records.push_back(&record);
    int titles = 0;
    for (const MenuItemRecord* record : records) {
        if (record->title == nullptr) continue;
        ++titles;
        TextString title = record->title->String(LanguageEnglish);
        if (record->kind == MenuItemOpensScreen) title.Append(TextString::FromCString("..."));
        const int room = record->kind == MenuItemSubmenu ? rowRoom - MenuArrowInset : rowRoom;
        EXPECT_LE(Width(MenuFont, title), room) << '"' << English(title) << '"';
    }
    EXPECT_EQ(titles, MainMenuCount - 2 + SonarMenuCount - 1);
}

TEST(EnglishTextFit, TheDialogsFitTheirButtonsAndTitles)
{
    struct Dialog {
        TextString title;
        TextString message;
        std::vector<TextString> captions;
    };
    auto menuText = [](MenuText text) { return MenuTexts[text].String(LanguageEnglish); };
    auto chartText = [](ChartViewText text) { return ChartViewTexts[text].String(LanguageEnglish); };
    // The Software Information message holds more than its last line; that line alone is the
    // narrowest the dialog can be.
    const Dialog dialogs[] = {
        {menuText(MenuTextWarning), menuText(MenuTextResetQuestion), {menuText(MenuTextYes), menuText(MenuTextNo)}},
        {menuText(MenuTextSoftwareInformation), TextString::FromCString("Build: PC-Win32"), {}},
        {chartText(ChartTextQuestionTitle), chartText(ChartTextQuestion), {menuText(MenuTextYes), menuText(MenuTextNo)}},
    };
    for (const Dialog& dialog : dialogs) {
        int widest = 0;
        for (const TextString& caption : dialog.captions) widest = std::max(widest, Width(DialogFont, caption));
        const int buttonWidth = std::max(ButtonMinimumText, widest) + ButtonTextMargin;
        const int count = static_cast<int>(dialog.captions.size());
        for (const TextString& caption : dialog.captions) {
            int font = 0;
            TextString fitted;
            Point size;
            FitText(DialogFont, caption, buttonWidth - ButtonCaptionMargin, 20, font, fitted, size);
            EXPECT_EQ(font, DialogFont) << '"' << English(caption) << '"';
            EXPECT_TRUE(fitted.Equals(caption)) << '"' << English(caption) << "\" is wrapped";
        }
        const int width = std::max(MessageWidth(dialog.message) + IconColumn, (buttonWidth + ButtonGap) * count + ButtonGap);
        EXPECT_LE(width, DisplayWidth) << '"' << English(dialog.title) << '"';
        EXPECT_LE(Width(TitleFont, dialog.title), width - TitleBarMargins) << '"' << English(dialog.title) << '"';
    }
}

// The running title is shortened to its room; the stopped one is not and must fit as it is, in
// every chart pane of the default groups.
TEST(EnglishTextFit, TheStoppedChartTitleFitsEveryChartPane)
{
    int icon = -1;
    for (const BuiltinBitmap& bitmap : BuiltinBitmaps)
        if (bitmap.column == ChartTitleIcon) icon = bitmap.bitmap.Width();
    ASSERT_GT(icon, 0);
    const TextString title = ChartViewTexts[ChartTextStopped].String(LanguageEnglish);
    const TextString running = ChartViewTexts[ChartTextTitle].String(LanguageEnglish);
    int panes = 0;
    for (const DefaultGroup& group : SonarDefaultGroups.groups) {
        for (const DefaultPane& pane : group.panes) {
            if (pane.viewId < ChartViewDigitalData || pane.viewId > ChartViewDualChannel) continue;
            ++panes;
            const int room = pane.size.x - icon - ChartTitleIconMargin;
            EXPECT_LE(Width(TitleFont, title), room) << "pane " << pane.viewId << " of group " << group.group;
            EXPECT_LE(Width(TitleFont, running), room) << "pane " << pane.viewId << " of group " << group.group;
        }
    }
    EXPECT_GE(panes, 3);
}

}  // namespace
