// The controls fixture form through the Screen's form builder: a table with every kind the
// builder knows gives each slot the control of its kind, placed from the screen's corner, with
// its caption, help and neighbours; and the fixture's hand-set states and layout hold what its
// picture promises (one field editing through the Screen's keys, the drop-down open over free
// room, the lists' bars drawn); and, on a form of its own, a focused drop-down's open list painted
// over the control after it.
// Each test boots its own kernel and runs as a script on the harness's task. Assertions are on in
// the debug build, so a descriptor the builder refused would stop the test.
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/ControlFormFixture.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/ChoiceControls.h"
#include "ui/DropDownList.h"
#include "ui/Fields.h"
#include "ui/FormControls.h"
#include "ui/ListBox.h"
#include "ui/MultiColumnList.h"
#include "ui/OptionSelector.h"
#include "ui/ScrollBar.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/VerticalSlider.h"

namespace {

constexpr ViewKey BareKey{1, ViewKeyMiddle, 903};
// The fixture keeps kinds 0 to 15 in the slots of their numbers; the box item frames controls
// that lie wholly inside it.
constexpr int BoxItemSlot = ControlKindBoxItem;

// Whether control is of the class the builder makes for kind.
bool IsOfKind(int kind, Control* c)
{
    switch (kind) {
    case ControlKindBoxItem: return dynamic_cast<BoxItem*>(c) != nullptr;
    case ControlKindTextLabel: return dynamic_cast<TextLabel*>(c) != nullptr;
    case ControlKindProgressBar: return dynamic_cast<ProgressBar*>(c) != nullptr;
    case ControlKindScrollBar: return dynamic_cast<ScrollBar*>(c) != nullptr;
    case ControlKindDialogButton: return dynamic_cast<DialogButton*>(c) != nullptr;
    case ControlKindCheckBox: return dynamic_cast<CheckBox*>(c) != nullptr;
    case ControlKindRadioButton: return dynamic_cast<RadioButton*>(c) != nullptr;
    case ControlKindDropDownList: return dynamic_cast<DropDownList*>(c) != nullptr;
    case ControlKindListBox: return dynamic_cast<ListBox*>(c) != nullptr;
    case ControlKindMultiColumnList: return dynamic_cast<MultiColumnList*>(c) != nullptr;
    case ControlKindSlider: return dynamic_cast<Slider*>(c) != nullptr;
    case ControlKindOptionSelector: return dynamic_cast<OptionSelector*>(c) != nullptr;
    case ControlKindScrollView: return dynamic_cast<ScrollView*>(c) != nullptr;
    case ControlKindVerticalSlider: return dynamic_cast<VerticalSlider*>(c) != nullptr;
    case ControlKindPlainField: return dynamic_cast<PlainField*>(c) != nullptr;
    case ControlKindNumberField: return dynamic_cast<NumberField*>(c) != nullptr;
    case ControlKindTimeField: return dynamic_cast<TimeField*>(c) != nullptr;
    case ControlKindTextField: return dynamic_cast<TextField*>(c) != nullptr;
    default: return false;
    }
}

struct Area {
    int left;
    int top;
    int right;
    int bottom;

    bool Overlaps(const Area& o) const
    {
        return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
    }
    bool Contains(const Area& o) const
    {
        return left <= o.left && o.right <= right && top <= o.top && o.bottom <= bottom;
    }
};

Area AreaOf(const Control& c) { return Area{c.x, c.y, c.right, c.bottom}; }

}  // namespace

TEST(ControlForm, EverySlotGetsTheControlOfItsKindPlacedFromTheScreensCorner)
{
    std::set<int> kinds;
    for (const ControlDescriptor& d : ControlFormTable) kinds.insert(d.kind);
    const std::set<int> everyKind = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19};
    EXPECT_EQ(kinds, everyKind) << "the fixture holds every kind the builder takes";

    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        const Point corner(10, 6);
        FormScreenRef form =
            harness.MakeForm(BareKey, ControlFormTable, ControlFormCount, corner, Point(300, 310));
        ASSERT_TRUE(form);
        form->HandleEvent(ScreenEventOpen);
        EXPECT_EQ(form->controlCount, ControlFormCount);
        EXPECT_TRUE(form->title.Equals(TextString::FromCString("Controls")));
        for (const ControlDescriptor& d : ControlFormTable) {
            Control* control = form->ControlAt(d.slot);
            if (d.kind == ControlKindTitle) {
                EXPECT_EQ(control, nullptr) << "the title record makes no control";
                continue;
            }
            ASSERT_NE(control, nullptr) << "slot " << int(d.slot);
            EXPECT_TRUE(IsOfKind(d.kind, control)) << "slot " << int(d.slot) << " kind " << int(d.kind);
            EXPECT_EQ(std::vector<int>({control->x, control->y, control->width, control->height}),
                      std::vector<int>({corner.x + d.x, corner.y + d.y, d.width, d.height}))
                << "slot " << int(d.slot);
            EXPECT_EQ(control->text.Length() > 0, d.caption != nullptr) << "slot " << int(d.slot);
            SelectableControl* selectable = control->AsSelectable();
            if (d.help != nullptr) {
                ASSERT_NE(selectable, nullptr) << "slot " << int(d.slot);
                EXPECT_TRUE(selectable->helpText.Equals(d.help->String(0))) << "slot " << int(d.slot);
            }
            const std::vector<int> row(form->rows[d.slot], form->rows[d.slot] + 4);
            EXPECT_EQ(row, std::vector<int>({d.up, d.down, d.left, d.right})) << "slot " << int(d.slot);
        }
        EXPECT_EQ(harness.TakeTones(), 0);
    }));
}

TEST(ControlForm, TheFixtureEditsItsTimeFieldThroughTheScreenWithTheDropDownOpen)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        FormScreenRef form = MakeControlForm(harness);
        ASSERT_TRUE(form);
        OpenControlForm(*form);
        EXPECT_EQ(harness.TakeTones(), 0) << "ENTER and RIGHT were taken";
        EXPECT_EQ(form->focus, ControlFormTimeFieldSlot);
        EXPECT_EQ(form->editMode, 1);
        auto* time = static_cast<TimeField*>(form->ControlAt(ControlFormTimeFieldSlot));
        auto* dropDown = static_cast<DropDownList*>(form->ControlAt(ControlKindDropDownList));
        auto* list = static_cast<ListBox*>(form->ControlAt(ControlKindListBox));
        auto* table = static_cast<MultiColumnList*>(form->ControlAt(ControlKindMultiColumnList));
        auto* view = static_cast<ScrollView*>(form->ControlAt(ControlKindScrollView));
        ASSERT_TRUE(time != nullptr && dropDown != nullptr && list != nullptr && table != nullptr && view != nullptr);
        EXPECT_EQ(time->editing, 1);
        EXPECT_EQ(time->GetCursor(), 3) << "two RIGHTs pass the hours and the colon to the first minute";

        EXPECT_EQ(dropDown->editing, 1);
        ASSERT_TRUE(dropDown->GetSelectedItem());
        EXPECT_TRUE(dropDown->GetSelectedItem()->caption.Equals(TextString::FromCString("Flasher")));
        EXPECT_EQ(list->verticalBar.visible, 1);
        EXPECT_EQ(list->horizontalBar.visible, 1);
        EXPECT_EQ(list->verticalBar.thumbDisabled, 0);
        EXPECT_EQ(table->showHeader, 1);
        EXPECT_EQ(table->verticalBar.visible, 1);
        EXPECT_EQ(table->verticalBar.thumbDisabled, 0) << "the table is tall enough to draw its bar";
        EXPECT_EQ(view->verticalBar.visible, 1);
        EXPECT_EQ(view->horizontalBar.visible, 1);
    }));
}

// The picture is only legible while no two controls share pixels (the box item frames its radio
// buttons) and the drop-down's open list covers none that is drawn after it.
TEST(ControlForm, ControlsDoNotOverlapAndTheOpenListHasItsRoom)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        FormScreenRef form = MakeControlForm(harness);
        ASSERT_TRUE(form);
        OpenControlForm(*form);
        const Area frame{2, 17, HarnessCanvasSize - 3, HarnessCanvasSize - 3};
        for (int a = 0; a < ControlFormCount; ++a) {
            Control* first = form->ControlAt(a);
            if (first == nullptr) continue;
            const Area area = AreaOf(*first);
            EXPECT_TRUE(frame.Contains(area))
                << "slot " << a << " leaves the frame below the title bar";
            for (int b = a + 1; b < ControlFormCount; ++b) {
                Control* second = form->ControlAt(b);
                if (second == nullptr) continue;
                const Area other = AreaOf(*second);
                if (a == BoxItemSlot && area.Contains(other)) continue;
                EXPECT_FALSE(area.Overlaps(other)) << "slots " << a << " and " << b;
            }
        }
        auto* dropDown = static_cast<DropDownList*>(form->ControlAt(ControlKindDropDownList));
        ASSERT_NE(dropDown, nullptr);
        const Area popup{dropDown->popupX, dropDown->popupY, dropDown->popupX + dropDown->popupWidth - 1,
                         dropDown->popupY + dropDown->popupHeight - 1};
        EXPECT_EQ(popup.top, dropDown->bottom) << "it opens below";
        EXPECT_GE(dropDown->list.GetVisibleRows(), 3) << "all three items show";
        EXPECT_EQ(dropDown->list.verticalBar.visible, 0);
        for (int slot = ControlKindDropDownList + 1; slot < ControlFormCount; ++slot) {
            Control* later = form->ControlAt(slot);
            if (later == nullptr) continue;
            EXPECT_FALSE(popup.Overlaps(AreaOf(*later))) << "slot " << slot;
        }
    }));
}

// The open list of a focused drop-down lies over the control below it, which comes later in slot
// order: the form paints the focused control last, so the list shows whole, exactly as it does
// with the control below hidden, while the rest of that control is still drawn.
TEST(ControlForm, AnOpenDropDownIsPaintedOverTheControlBelowIt)
{
    ASSERT_TRUE(RunScreenScript([](ScreenHarness& harness) {
        constexpr int DropDownSlot = 0;
        constexpr int ButtonSlot = 1;
        FormScreenRef form = harness.MakeForm(BareKey, nullptr, 2);
        ASSERT_TRUE(form);
        form->afterBuild = [&harness](FormScreen& screen) {
            auto* dropDown = new DropDownList(Point(20, 40), Point(140, 40), harness.surface);
            screen.slots[DropDownSlot] = dropDown;
            dropDown->SetText(TextString::FromCString("View"));
            for (const char* item : {"Chart", "Flasher", "Digital", "Depth"})
                dropDown->AddItem(TextString::FromCString(item));
            screen.slots[ButtonSlot] = new DialogButton(Point(10, 84), Point(200, 60), harness.surface);
            screen.slots[ButtonSlot]->SetText(TextString::FromCString("Below"));
            screen.SetNeighbours(DropDownSlot, DropDownSlot, ButtonSlot, DropDownSlot, DropDownSlot);
            screen.SetNeighbours(ButtonSlot, DropDownSlot, ButtonSlot, ButtonSlot, ButtonSlot);
        };
        form->HandleEvent(ScreenEventOpen);
        Press(*form, ScreenEventEnterPress);
        auto* dropDown = static_cast<DropDownList*>(form->ControlAt(DropDownSlot));
        Control* button = form->ControlAt(ButtonSlot);
        ASSERT_TRUE(dropDown != nullptr && button != nullptr);
        ASSERT_EQ(form->focus, DropDownSlot);
        ASSERT_EQ(dropDown->editing, 1) << "ENTER opened the list";
        const Area popup{dropDown->popupX, dropDown->popupY, dropDown->popupX + dropDown->popupWidth - 1,
                         dropDown->popupY + dropDown->popupHeight - 1};
        const Area below = AreaOf(*button);
        ASSERT_TRUE(below.Overlaps(popup)) << "the list opens over the button";
        ASSERT_FALSE(popup.Contains(below)) << "and leaves some of it bare";

        auto paint = [&](uint8_t buttonVisible) {
            button->visible = buttonVisible;
            harness.ClearCanvas(Untouched);
            form->HandleEvent(ScreenEventPaintActive);
            return harness.Capture();
        };
        const GreyImage alone = paint(0);
        const GreyImage both = paint(1);
        int listDiffers = 0;
        int buttonDrawn = 0;
        for (int y = below.top; y <= below.bottom; ++y) {
            for (int x = below.left; x <= below.right; ++x) {
                const bool inList = x >= popup.left && x <= popup.right && y >= popup.top && y <= popup.bottom;
                const size_t at = static_cast<size_t>(y * alone.width + x);
                const bool differs = alone.levels[at] != both.levels[at];
                if (inList)
                    listDiffers += differs ? 1 : 0;
                else
                    buttonDrawn += differs ? 1 : 0;
            }
        }
        EXPECT_EQ(listDiffers, 0) << "no pixel of the button shows through the open list";
        EXPECT_GT(buttonDrawn, 0) << "the button is drawn where the list leaves it bare";
    }));
}
