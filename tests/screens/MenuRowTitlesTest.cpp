// Every menu row that opens a screen names it with that screen's title in each language (the
// row's "..." aside), wherever the English row and title are the same words; and every row's text
// fits its row in each language.
//
// Nothing here restates a text: the rows are read from the two item tables, each row is opened in
// the language and acted on with ENTER on the screen harness, and whatever it opened is built by
// the pane factory in that language (a setting screen it pushed, the customize screen its pane
// choice ends on) or taken from its push (a choice dialog), and that screen's title is read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "graphics/TextLayout.h"
#include "kernel/KernelResult.h"
#include "runtime/FontPage.h"
#include "screens/ScreenFactoryRows.h"
#include "screens/frmCustomize.h"
#include "services/EventGeneratorServer.h"
#include "sonar/SonarApplication.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/ChoiceDialog.h"
#include "ui/MenuItemControl.h"
#include "ui/MenuWindow.h"
#include "windowing/GroupManager.h"
#include "windowing/GroupManagerMessages.h"

namespace {

// A row stands 3 pixels inside the menu window on either side; its text starts 18 pixels in, and
// a sub-menu row's arrow takes the last 9.
constexpr int RowInset = 3;
constexpr int RowTextIndent = 18;
constexpr int SubmenuArrowInset = 9;
constexpr int RowFont = 11;
constexpr int RowHeight = 19;
const TextString Ellipsis = TextString::FromCString("...");

// A text as UTF-8: page 0 is Latin-1 (the check mark at 0x80), page 1 the Windows-1251 Cyrillic.
std::string Utf8(const TextString& text)
{
    std::string out;
    auto put = [&out](uint32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    for (int i = 0; i < text.Length(); ++i) {
        const Cell cell = *text.CellAt(i);
        const uint32_t c = CellCharacter(cell);
        if (CellPage(cell) == 1 && c >= 0xC0) put(0x410 + (c - 0xC0));
        else if (CellPage(cell) == 1 && c == 0xA8) put(0x401);
        else if (CellPage(cell) == 1 && c == 0xB8) put(0x451);
        else if (CellPage(cell) == 0 && c == 0x80) put(0x2713);
        else put(c);
    }
    return out;
}

using RowRef = CountedRef<MenuItemControl, DestroyScreen>;

// The row of item in language as the menu window places its first one, opened.
RowRef OpenRow(ScreenHarness& harness, int32_t item, int32_t language)
{
    ScreenCreateParams params =
        harness.Params(ViewKey{ViewTypeMenuRow, ViewKeyMiddle, item}, Point(RowInset, RowInset),
                       Point(MenuWindowWidth - 2 * RowInset, RowHeight));
    params.language = language;
    RowRef row = static_cast<MenuItemControl*>(CreateMenuItemControl(params));
    if (row) row->HandleEvent(ScreenEventOpen);
    return row;
}

// The title of what ENTER on row opened, in language; nothing when it opened no screen. A screen
// is built by the pane factory of application and opened; a dialog is read from its push. Every
// command the row sent is taken.
std::optional<TextString> TitleOfWhatOpened(ScreenHarness& harness, SonarApplication& application, MenuItemControl& row,
                                            int32_t language)
{
    Press(row, ScreenEventEnterPress);
    std::optional<ViewKey> opened;
    std::optional<TextString> dialogTitle;
    MessageRef message;
    while (harness.groupManager.Get(message) == KernelSuccess) {
        if (message->type != ServerGroupManager) continue;
        if (message->command == GroupManagerPushOverlayCommand) {
            const ViewKey key = static_cast<const GroupManagerPushOverlayMessage&>(*message).key;
            if (key.type == ViewTypeSetting) opened = key;
        } else if (message->command == GroupManagerChooseCustomPaneCommand) {
            // The pane the user then picks gets the customize screen.
            opened = ViewKey{ViewTypeSetting, ViewKeyMiddle, CustomizeScreenId};
        } else if (message->command == GroupManagerPushViewCommand) {
            const auto& push = static_cast<const GroupManagerPushViewMessage&>(*message);
            SharedObjectRef holder;
            HandleServerGetObject(holder, push.view.view);
            if (auto* dialog = dynamic_cast<ChoiceDialog*>(holder.Get())) dialogTitle = dialog->title;
        }
    }
    if (dialogTitle) return dialogTitle;
    if (!opened) return std::nullopt;
    PaneBytes bytes;
    ViewRecord view;
    const int built = application.CreatePane(*opened, harness.canvasHandle, Point(0, 0),
                                             Point(HarnessCanvasSize, HarnessCanvasSize), language, bytes, view);
    EXPECT_EQ(built, ViewRegistered) << "screen " << opened->id;
    SharedObjectRef holder;
    HandleServerGetObject(holder, view.view);
    auto* screen = dynamic_cast<Screen*>(holder.Get());
    if (screen == nullptr) return TextString();
    screen->HandleEvent(ScreenEventOpen);
    harness.TakeCalls();
    return screen->title;
}

std::vector<int32_t> EveryItem()
{
    std::vector<int32_t> items;
    for (int i = 0; i < MainMenuCount; ++i) items.push_back(MainMenuFirstId + i);
    for (int i = 0; i < SonarMenuCount; ++i) items.push_back(SonarMenuFirstId + i);
    return items;
}

TEST(MenuRowTitles, EachRowNamesTheScreenItOpensWithThatScreensTitleInEveryLanguage)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        SonarApplication application(false);
        SonarApplicationInstallFactoryRows(ScreenFactoryRows());
        GroupManager& groupManager = GroupManager::Instance();
        groupManager.paneCount = 1;
        groupManager.panes[0].customisable = 1;
        {
            EventGeneratorServer& generator = EventGeneratorServer::Instance();
            MutexGuard guard(generator.mutex);
            generator.chartSlot = 1;
        }
        int compared = 0;
        for (int32_t item : EveryItem()) {
            const MenuItemRecord* record = FindMenuItemRecord(item);
            if (record == nullptr || record->kind != MenuItemOpensScreen) continue;
            std::optional<TextString> rowTexts[LanguageCount];
            std::optional<TextString> titles[LanguageCount];
            for (int language = 0; language < LanguageCount; ++language) {
                RowRef row = OpenRow(harness, item, language);
                ASSERT_TRUE(row) << item;
                TextString text = row->caption;
                ASSERT_GE(text.Length(), Ellipsis.Length());
                TextString tail;
                text.Substring(tail, text.Length() - Ellipsis.Length(), text.Length());
                EXPECT_TRUE(tail.Equals(Ellipsis)) << "item " << item << ": " << Utf8(text);
                text.Erase(text.Length() - Ellipsis.Length(), text.Length());
                rowTexts[language] = text;
                titles[language] = TitleOfWhatOpened(harness, application, *row, language);
            }
            if (!titles[LanguageEnglish] || !titles[LanguageEnglish]->Equals(*rowTexts[LanguageEnglish])) continue;
            ++compared;
            for (int language = 1; language < LanguageCount; ++language) {
                ASSERT_TRUE(titles[language]) << "item " << item << " language " << language;
                EXPECT_TRUE(rowTexts[language]->Equals(*titles[language]))
                    << "item " << item << " (" << Utf8(*rowTexts[LanguageEnglish]) << ") language " << language
                    << ": the row says \"" << Utf8(*rowTexts[language]) << "\", the screen's title \""
                    << Utf8(*titles[language]) << '"';
            }
        }
        // 14 of the 21 rows that open a screen: Help and Resize Window open none, Set Keel Offset
        // and Calibrate Water Speed open screens without a title, and Set Language, Overlay Data
        // and Upper And Lower Limits open screens titled in other words.
        EXPECT_EQ(compared, 14) << "rows compared with the title of what they open";
    }));
}

TEST(MenuRowTitles, EveryRowsTextFitsItsRowInEveryLanguage)
{
    const int room = MenuWindowWidth - 2 * RowInset - RowTextIndent;
    for (int32_t item : EveryItem()) {
        const MenuItemRecord* record = FindMenuItemRecord(item);
        if (record == nullptr) continue;
        for (int language = 0; language < LanguageCount; ++language) {
            TextString text = record->title->String(language);
            if (record->kind == MenuItemOpensScreen) text.Append(Ellipsis);
            const int width = MeasureText(*FontByNumber(RowFont), text).x;
            EXPECT_LE(width, record->kind == MenuItemSubmenu ? room - SubmenuArrowInset : room)
                << "item " << item << " language " << language << ": " << Utf8(text);
        }
    }
}

}  // namespace
