// The "Overlay Data Shown" screen: the slot it edits, its rows, switching fields on and off,
// their sizes, what EXIT stores and sends, stored items it cannot show, the list at its limit,
// and its texts in every language against the fonts and room they are drawn in.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "graphics/TextLayout.h"
#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "sonar/OverlayDataPainter.h"
#include "sonar/OverlayDataSlots.h"
#include "sonar/frmOverlayDataShown.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/MultiColumnList.h"
#include "ui/OptionSelector.h"
#include "windowing/GroupManagerMessages.h"

namespace {

using Items = std::vector<OverlayDataItem>;
using Bytes = std::vector<uint8_t>;

constexpr ViewKey ScreenKey{ViewTypeSetting, ViewKeyMiddle, OverlayDataShownViewId};
constexpr int MarkCell = 0x80;

Items ItemsOf(const OverlayDataList& list)
{
    Items items;
    for (int i = 0; i < list.Count(); ++i) items.push_back(list.At(i));
    return items;
}

std::vector<int> Fields(const OverlayDataList& list)
{
    std::vector<int> fields;
    for (int i = 0; i < list.Count(); ++i) fields.push_back(list.At(i).field);
    return fields;
}

Bytes Stored(int slot)
{
    RecordStream stream;
    if (DataStorageReadRecord(OverlayDataRecordKey, slot, stream) != DataStorageDone) return {};
    return Bytes(stream.RecordData(), stream.RecordData() + stream.RecordSize());
}

Bytes RecordOf(const Items& items)
{
    OverlayDataList list;
    for (const OverlayDataItem& item : items) list.Append(item);
    RecordStream stream;
    WriteOverlayDataList(stream, list);
    return Bytes(stream.Data(), stream.Data() + stream.Length());
}

void StoreItems(int slot, const Items& items)
{
    OverlayDataList list;
    for (const OverlayDataItem& item : items) list.Append(item);
    SaveOverlayDataList(MailboxAddress(0, 0), slot, list);
}

// The current group: mode, group and one pane showing viewId, focused.
void FocusPane(int mode, int group, int32_t viewId)
{
    DataStorageDeleteGroup(mode, group);
    int16_t index = 0;
    DataStorageAddPane(mode, group, ViewKey{ViewTypeView, ViewKeyMiddle, viewId}, Point(0, 0), Point(320, 320), 0,
                       index);
    DataStorageCloseGroup(mode, group);
    DataStorageSetCurrentMode(mode);
    DataStorageSetCurrentGroup(mode, group);
    DataStorageSetFocusedPane(mode, group, 0);
}

// The marks of the rows: true where column 0 holds the mark.
std::vector<bool> Marks(const frmOverlayDataShown& screen)
{
    std::vector<bool> marks;
    const Column* column = screen.List()->ColumnAt(0);
    for (const ColumnCell* cell = column->cells.head.Get(); cell != nullptr; cell = cell->next.Get())
        marks.push_back(cell->text.Length() == 1 && CellCharacter(*cell->text.CellAt(0)) == MarkCell);
    return marks;
}

CountedRef<frmOverlayDataShown, DestroyScreen> Open(ScreenHarness& harness)
{
    CountedRef<frmOverlayDataShown, DestroyScreen> screen = new frmOverlayDataShown(harness.Params(ScreenKey));
    screen->HandleEvent(ScreenEventOpen);
    harness.TakeCalls();
    return screen;
}

void Key(frmOverlayDataShown& screen, int pressEvent, int times = 1)
{
    for (int i = 0; i < times; ++i) Press(screen, pressEvent);
}

TEST(OverlayDataShown, OpensOnTheFocusedPanesSlotWithItsFieldsFirstAndTheListInEditMode)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        struct Case {
            int mode;
            int group;
            int32_t viewId;
            int slot;
            std::vector<int> rows;
            std::vector<bool> marks;
            int size;
        };
        const Case cases[] = {
            {3, 0, 1001, 6, {0, 2, 1, 3, 4, 5}, {true, true, false, false, false, false}, OverlaySizeLarge},
            {4, 4, 1001, 10, {0, 2, 1, 3, 4, 5}, {true, true, false, false, false, false}, OverlaySizeMedium},
            {3, 3, 1000, 9, {0, 1, 2, 3, 4, 5}, {false, false, false, false, false, false}, OverlaySizeSmall},
            {4, 3, 3002, 3, {5, 0, 1, 2, 3, 4}, {true, false, false, false, false, false}, OverlaySizeMedium},
        };
        StoreItems(3, {{OverlayFieldVoltage, OverlaySizeMedium}});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.slot);
            FocusPane(c.mode, c.group, c.viewId);
            auto screen = Open(harness);
            EXPECT_EQ(screen->overlaySlot, c.slot);
            EXPECT_EQ(Fields(screen->displayList), c.rows);
            EXPECT_EQ(Marks(*screen), c.marks);
            EXPECT_EQ(screen->List()->rowCount, 6);
            EXPECT_EQ(screen->SizeSelector()->GetIndex(), c.size) << "the size of the first row";
            EXPECT_EQ(screen->SizeSelector()->optionCount, 3);
            EXPECT_EQ(screen->editMode, 1);
            EXPECT_EQ(screen->List()->editing, 1);
            EXPECT_EQ(screen->List()->horizontalScroll, 0);
        }
    }));
}

TEST(OverlayDataShown, EnterSwitchesAFieldOnAtTheEndOrOff)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        FocusPane(3, 0, 1001);
        auto screen = Open(harness);
        // Water Speed, the third row, goes on last.
        Key(*screen, ScreenEventDownPress, 2);
        Key(*screen, ScreenEventEnterPress);
        EXPECT_EQ(Fields(screen->shownList), (std::vector<int>{0, 2, 1}));
        EXPECT_EQ(Marks(*screen), (std::vector<bool>{true, true, true, false, false, false}));
        EXPECT_EQ(screen->List()->selected, 2) << "the selection stays on its row";
        EXPECT_EQ(screen->editMode, 1);

        // Depth off, then on again: now last.
        Key(*screen, ScreenEventUpPress, 2);
        Key(*screen, ScreenEventEnterPress);
        EXPECT_EQ(Fields(screen->shownList), (std::vector<int>{2, 1}));
        EXPECT_EQ(Fields(screen->displayList), (std::vector<int>{2, 1, 0, 3, 4, 5}));
        Key(*screen, ScreenEventDownPress, 2);
        Key(*screen, ScreenEventEnterPress);
        EXPECT_EQ(ItemsOf(screen->shownList),
                  (Items{{OverlayFieldWaterTemperature, OverlaySizeSmall}, {OverlayFieldWaterSpeed, OverlaySizeSmall},
                         {OverlayFieldDepth, OverlaySizeSmall}}))
            << "switched off, Depth lost its size";
        EXPECT_EQ(harness.TakeTones(), 0);
    }));
}

TEST(OverlayDataShown, LeftAndRightSetTheSizeOfTheSelectedRow)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        FocusPane(3, 0, 1001);
        auto screen = Open(harness);
        OptionSelector& selector = *screen->SizeSelector();
        // Water Temperature, shown small: LEFT wraps to large, RIGHT steps back round.
        Key(*screen, ScreenEventDownPress);
        EXPECT_EQ(selector.GetIndex(), OverlaySizeSmall);
        Key(*screen, ScreenEventLeftPress);
        EXPECT_EQ(selector.GetIndex(), OverlaySizeLarge);
        EXPECT_EQ(screen->shownList.At(1).size, OverlaySizeLarge);
        Key(*screen, ScreenEventRightPress, 2);
        EXPECT_EQ(screen->shownList.At(1).size, OverlaySizeMedium);
        const std::vector<GroupManagerCall> calls = harness.TakeCalls();
        int redraws = 0;
        for (const GroupManagerCall& call : calls) redraws += call.command == GroupManagerRefreshOverlayCommand;
        EXPECT_GE(redraws, 3);

        // Moving the selection shows the size of each row; a row not shown is small.
        Key(*screen, ScreenEventUpPress);
        EXPECT_EQ(selector.GetIndex(), OverlaySizeLarge);
        Key(*screen, ScreenEventDownPress, 2);
        EXPECT_EQ(selector.GetIndex(), OverlaySizeSmall);

        // A size chosen on Water Speed goes with it when ENTER switches it on...
        Key(*screen, ScreenEventRightPress);
        EXPECT_EQ(ItemsOf(screen->shownList).size(), 2u) << "a row not shown changes no shown item";
        Key(*screen, ScreenEventEnterPress);
        EXPECT_EQ(screen->shownList.At(2), (OverlayDataItem{OverlayFieldWaterSpeed, OverlaySizeMedium}));
        // ...and is forgotten on a row that is not switched on before the rows are rebuilt.
        Key(*screen, ScreenEventDownPress);
        Key(*screen, ScreenEventLeftPress);
        EXPECT_EQ(screen->displayList.At(3).size, OverlaySizeLarge);
        Key(*screen, ScreenEventUpPress);
        Key(*screen, ScreenEventEnterPress);
        Key(*screen, ScreenEventDownPress);
        EXPECT_EQ(screen->displayList.At(3).field, OverlayFieldTemperature2);
        EXPECT_EQ(selector.GetIndex(), OverlaySizeSmall);
    }));
}

TEST(OverlayDataShown, ExitStoresTheSlotsRecordAndHasTheViewsReload)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        FocusPane(3, 1, 1003);
        auto screen = Open(harness);
        Key(*screen, ScreenEventDownPress, 5);
        Key(*screen, ScreenEventRightPress);
        Key(*screen, ScreenEventEnterPress);
        harness.TakeCalls();
        screen->HandleEvent(ScreenEventExitPress);
        EXPECT_TRUE(harness.TakeCalls().empty()) << "EXIT acts on its release";
        screen->HandleEvent(ScreenEventExitRelease);
        EXPECT_EQ(Stored(7), RecordOf({{OverlayFieldDepth, OverlaySizeLarge},
                                       {OverlayFieldWaterTemperature, OverlaySizeSmall},
                                       {OverlayFieldVoltage, OverlaySizeMedium}}));
        EXPECT_EQ(harness.TakeCalls(),
                  (std::vector<GroupManagerCall>{{GroupManagerReloadSettingsCommand, {}},
                                                 {GroupManagerPopOverlayCommand, {1, 8, 21}}}));
        Press(*screen, ScreenEventExitPress);
        EXPECT_TRUE(harness.TakeCalls().empty()) << "completed once";
    }));
}

// Stored items the painter cannot draw are no rows, and go back to the record as they were; a
// list of 99 items, the most a record can hold, takes no more.
TEST(OverlayDataShown, ItemsItCannotShowAreKeptAndAFullListTakesNoMore)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        FocusPane(3, 2, 1001);
        const Items stored = {{9, 0}, {OverlayFieldDepth, 5}, {OverlayFieldWaterSpeed, OverlaySizeMedium}, {-2, -2}};
        StoreItems(8, stored);
        auto screen = Open(harness);
        EXPECT_EQ(Fields(screen->displayList), (std::vector<int>{1, 0, 2, 3, 4, 5}));
        EXPECT_EQ(Marks(*screen), (std::vector<bool>{true, false, false, false, false, false}));
        EXPECT_EQ(screen->SizeSelector()->GetIndex(), OverlaySizeMedium);
        Key(*screen, ScreenEventLeftPress);
        Key(*screen, ScreenEventDownPress);
        Key(*screen, ScreenEventEnterPress);
        Press(*screen, ScreenEventExitPress);
        Items expected = stored;
        expected[2].size = OverlaySizeSmall;
        expected.push_back({OverlayFieldDepth, OverlaySizeSmall});
        EXPECT_EQ(Stored(8), RecordOf(expected));

        Items full(99, OverlayDataItem{OverlayFieldDepth, OverlaySizeSmall});
        StoreItems(8, full);
        auto second = Open(harness);
        EXPECT_EQ(second->displayList.Count(), 99 + 5);
        second->List()->Select(99, false);
        harness.TakeCalls();
        ASSERT_EQ(second->displayList.At(second->List()->selected).field, OverlayFieldWaterSpeed);
        Key(*second, ScreenEventEnterPress);
        EXPECT_EQ(second->shownList.Count(), 99);
        EXPECT_EQ(harness.TakeTones(), 1);
        // Switching one off makes room again.
        Key(*second, ScreenEventUpPress);
        Key(*second, ScreenEventEnterPress);
        Key(*second, ScreenEventEnterPress);
        EXPECT_EQ(second->shownList.Count(), 99);
        EXPECT_EQ(second->shownList.At(98).field, OverlayFieldWaterSpeed);
    }));
}

// The field names in the list's text column, the title in its bar, the size names in the
// selector's box, and the short labels and units after the values: every character drawn by its
// font, every text inside its room, in every language.
TEST(OverlayDataShownTexts, EveryLanguageFitsItsFont)
{
    // The list is 305 wide with a 2-pixel frame, a scroll bar of 13 and the mark column of about
    // 12; the title bar leaves 313 less 7; the selector's box lies between two arrow buttons.
    constexpr int LabelRoom = 305 - 4 - 13 - 14;
    constexpr int TitleRoom = 320 - 7 - 7;
    constexpr int SizeRoom = 305 - 2 * 30;
    const auto drawable = [](int fontNumber, const TextString& text) {
        const Font& font = *FontByNumber(fontNumber);
        for (int i = 0; i < text.Length(); ++i) {
            const Cell cell = *text.CellAt(i);
            if (font.glyphIndex[CellPage(cell)][CellCharacter(cell)] == 0 && CellCharacter(cell) != ' ') return false;
        }
        return true;
    };
    const auto width = [](int font, const TextString& text) { return MeasureText(*FontByNumber(font), text).x; };
    for (int language = 0; language < LanguageCount; ++language) {
        SCOPED_TRACE(language);
        for (const OverlayDataField& field : OverlayDataFieldTable) {
            const TextString label = field.longLabel->String(language);
            EXPECT_TRUE(drawable(11, label));
            EXPECT_LE(width(11, label), LabelRoom);
            if (field.shortLabel == nullptr) continue;
            EXPECT_TRUE(drawable(OverlayLabelFont, field.shortLabel->String(language)));
        }
        const TextString title = OverlayDataShownTexts[OverlayShownTextTitle].String(language);
        EXPECT_TRUE(drawable(9, title));
        EXPECT_LE(width(9, title), TitleRoom);
        for (int text = OverlayShownTextDataSize; text <= OverlayShownTextLarge; ++text) {
            const TextString caption = OverlayDataShownTexts[text].String(language);
            EXPECT_TRUE(drawable(11, caption)) << text;
            EXPECT_LE(width(11, caption), SizeRoom) << text;
        }
        for (OverlayValueKind kind :
             {OverlayValueDepth, OverlayValueSpeed, OverlayValueDistance, OverlayValueVoltage}) {
            for (int32_t unit = 0; unit < 3; ++unit) {
                UnitsRecord units;
                units.values[UnitsSpeedDistance] = unit;
                units.values[UnitsDepth] = unit;
                TextString value;
                TextString unitText;
                FormatOverlayDataValue(1.0, kind, units, language, value, unitText);
                EXPECT_TRUE(drawable(OverlayLabelFont, unitText)) << kind << " " << unit;
                EXPECT_GT(unitText.Length(), 0);
            }
        }
    }
}

}  // namespace
