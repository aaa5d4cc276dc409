// The pictures of the controls, for the golden-image test and for a reviewer's eye.
//
// "controls": the controls fixture form (ControlFormFixture.h), one control of every kind built
// from its descriptor table by the Screen, painted active: a list box and a table with a header,
// each with both scroll bars; a time field editing with its cursor cell on the minutes (the
// screen's focus), a greyed number field, a position field and a vertical slider; the drop-down
// open below itself beside a text field and an option selector; a focused slider; a scroll view
// with both bars, a check box, a button, a progress bar, a scroll bar and a label; a box item
// around two radio buttons, the second greyed.
//
// "controls-simple": the simple controls, check boxes and radio buttons, drawn one by one. On a
// raised dialog background, top to bottom: text labels in the three alignments and greyed, in a
// box item; check boxes and radio buttons unticked, ticked, greyed and focused (in the active
// and in the inactive screen's colours), one focus box cut at the control's right edge; progress
// bars at 0 and 100 and one with a caption; dialog buttons plain, focused, pressed and greyed;
// then captions fitted to narrow controls (a label, a button and a box item). Each control is
// clipped to its rectangle, as the Screen paints it.
#include <iterator>

#include "graphics/DrawingConstants.h"
#include "graphics/Font.h"
#include "tests/ui/ControlFormFixture.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/CharacterSets.h"
#include "ui/ChoiceControls.h"
#include "ui/ControlGlyphs.h"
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

TextString Text(const char* s) { return TextString::FromCString(s); }

Point At(int x, int y) { return Point(static_cast<int16_t>(x), static_cast<int16_t>(y)); }

void Paint(Surface& surface, Control& control, const char* caption, bool screenActive = true)
{
    control.SetText(Text(caption));
    PaintClipped(surface, control, screenActive);
}

void PaintLabels(ScreenHarness& h)
{
    Surface& s = *h.surface;
    BoxItem frame(At(4, 4), At(312, 62), h.surface);
    Paint(s, frame, "Labels");
    struct Label {
        Point position;
        int alignment;
        bool active;
        const char* caption;
    };
    const Label labels[] = {
        {At(12, 22), TextLabelLeft, true, "Left"},
        {At(164, 22), TextLabelCentre, true, "Centre"},
        {At(12, 42), TextLabelRight, true, "Right"},
        {At(164, 42), 5, false, "Greyed"},
    };
    for (const Label& l : labels) {
        TextLabel label(l.position, At(144, 18), h.surface);
        label.alignment = l.alignment;
        label.active = l.active ? 1 : 0;
        Paint(s, label, l.caption);
    }
}

void PaintChoices(ScreenHarness& h)
{
    Surface& s = *h.surface;
    BoxItem frame(At(4, 70), At(312, 88), h.surface);
    Paint(s, frame, "Choices");

    CheckBox unticked(At(12, 88), At(140, 18), h.surface);
    Paint(s, unticked, "Unticked");
    CheckBox ticked(At(12, 110), At(140, 18), h.surface);
    ticked.ticked = 1;
    Paint(s, ticked, "Ticked");
    CheckBox greyed(At(12, 132), At(140, 18), h.surface);
    greyed.ticked = 1;
    greyed.active = 0;
    Paint(s, greyed, "Greyed");

    RadioButton feet(At(164, 88), At(140, 18), h.surface);
    feet.selected = 1;
    feet.focused = 1;
    Paint(s, feet, "Feet");
    RadioButton fathoms(At(164, 110), At(140, 18), h.surface);
    fathoms.focused = 1;
    Paint(s, fathoms, "Fathoms", false);
    CheckBox cut(At(164, 132), At(60, 18), h.surface);
    cut.focused = 1;
    Paint(s, cut, "Fish alarm");
}

void PaintProgress(ScreenHarness& h)
{
    Surface& s = *h.surface;
    ProgressBar empty(At(12, 164), At(296, 16), h.surface);
    Paint(s, empty, "");
    ProgressBar full(At(12, 184), At(296, 16), h.surface);
    full.value = 100;
    Paint(s, full, "");
    ProgressBar captioned(At(12, 204), At(296, 36), h.surface);
    captioned.value = 50;
    Paint(s, captioned, "Copying");
}

void PaintButtons(ScreenHarness& h)
{
    Surface& s = *h.surface;
    DialogButton ok(At(12, 246), At(70, 26), h.surface);
    Paint(s, ok, "OK");
    DialogButton cancel(At(88, 246), At(70, 26), h.surface);
    cancel.focused = 1;
    Paint(s, cancel, "Cancel");
    DialogButton retry(At(164, 246), At(70, 26), h.surface);
    retry.focused = 1;
    retry.Activate(true);
    Paint(s, retry, "Retry");
    DialogButton greyed(At(240, 246), At(70, 26), h.surface);
    greyed.active = 0;
    Paint(s, greyed, "Greyed");
}

void PaintNarrowCaptions(ScreenHarness& h)
{
    Surface& s = *h.surface;
    TextLabel label(At(12, 278), At(64, 36), h.surface);
    Paint(s, label, "Sets the shallow alarm");
    DialogButton button(At(88, 280), At(52, 30), h.surface);
    button.focused = 1;
    Paint(s, button, "Continue");
    BoxItem box(At(150, 278), At(70, 36), h.surface);
    Paint(s, box, "Transducer");
}

}  // namespace

SCREEN_PICTURE(SimpleControlsPicture, "controls-simple")
{
    Surface& s = *harness.surface;
    PaintPictureBackground(s);
    PaintLabels(harness);
    PaintChoices(harness);
    PaintProgress(harness);
    PaintButtons(harness);
    PaintNarrowCaptions(harness);
    s.SetClip(ClipRect{0, 0, HarnessCanvasSize - 1, HarnessCanvasSize - 1});
}

namespace {

const TextGroup FormTitle{{"Controls"}};
const TextGroup UnitsCaption{{"Units"}};
const TextGroup KeelCaption{{"Keel offset 1.5 ft"}};
const TextGroup OkCaption{{"OK"}};
const TextGroup OkHelp{{"Keeps the changes."}};
const TextGroup AlarmCaption{{"Alarm"}};
const TextGroup FeetCaption{{"Feet"}};
const TextGroup MetresCaption{{"Metres"}};
const TextGroup ViewCaption{{"View"}};
const TextGroup ContrastCaption{{"Contrast"}};
const TextGroup ModeCaption{{"Mode"}};
const TextGroup LatitudeCaption{{"Latitude"}};
const TextGroup DepthCaption{{"Depth"}};
const TextGroup StartCaption{{"Start time"}};
const TextGroup StartHelp{{"The time the log starts."}};
const TextGroup NameCaption{{"Name"}};

}  // namespace

// Neighbours walk the focusable controls in reading order; the other slots point at themselves.
const ControlDescriptor ControlFormTable[ControlFormCount] = {
    {ControlKindBoxItem, 0, 0, 0, 0, 0, 0, 11, 6, 254, 104, 62, &UnitsCaption, nullptr},
    {ControlKindTextLabel, 1, 1, 1, 1, 1, 0, 11, 114, 301, 120, 15, &KeelCaption, nullptr},
    {ControlKindProgressBar, 2, 2, 2, 2, 2, 0, 11, 238, 283, 76, 16, nullptr, nullptr},
    {ControlKindScrollBar, 3, 3, 3, 3, 3, 0, 11, 238, 301, 76, 15, nullptr, nullptr},
    {ControlKindDialogButton, 4, 5, -1, 12, -1, 0, 11, 238, 258, 76, 23, &OkCaption, &OkHelp},
    {ControlKindCheckBox, 5, 10, 4, 12, -1, 0, 11, 238, 239, 76, 18, &AlarmCaption, nullptr},
    {ControlKindRadioButton, 6, 7, 19, -1, 12, 1, 11, 10, 270, 96, 18, &FeetCaption, nullptr},
    {ControlKindDropDownList, 7, 16, 6, -1, 17, 0, 11, 6, 149, 104, 40, &ViewCaption, nullptr},
    {ControlKindListBox, 8, -1, 16, -1, 9, 1, 11, 6, 19, 150, 80, nullptr, nullptr},
    {ControlKindMultiColumnList, 9, -1, 14, 8, -1, 1, 11, 162, 19, 152, 80, nullptr, nullptr},
    {ControlKindSlider, 10, 17, 12, 7, -1, 0, 11, 114, 196, 200, 40, &ContrastCaption, nullptr},
    {ControlKindOptionSelector, 11, 14, 10, 17, 13, 0, 11, 194, 149, 76, 44, &ModeCaption, nullptr},
    {ControlKindScrollView, 12, 10, -1, 6, 5, 1, 11, 114, 239, 120, 60, nullptr, nullptr},
    {ControlKindVerticalSlider, 13, 9, 10, 14, -1, 0, 11, 274, 102, 40, 88, nullptr, nullptr},
    {ControlKindPlainField, 14, 9, 11, 15, 13, 0, 11, 178, 102, 92, 44, &LatitudeCaption, nullptr},
    {ControlKindNumberField, 15, 8, 17, 16, 14, 0, 11, 114, 102, 60, 44, &DepthCaption, nullptr},
    {ControlKindTimeField, 16, 8, 7, -1, 15, 0, 11, 6, 102, 104, 44, &StartCaption, &StartHelp},
    {ControlKindTextField, 17, 15, 10, 7, 11, 0, 11, 114, 149, 76, 44, &NameCaption, nullptr},
    {ControlKindTitle, 18, 18, 18, 18, 18, 0, 9, 0, 0, 0, 0, &FormTitle, nullptr},
    {ControlKindRadioButton, 19, 6, -1, -1, 12, 1, 11, 10, 292, 96, 18, &MetresCaption, nullptr},
};

namespace {

constexpr ViewKey ControlFormKey{1, ViewKeyMiddle, 902};

// North or south, degrees and hundredths of a degree.
constexpr FieldSegment LatitudeFormat[] = {
    {CharacterSetNorthSouth, 1, 0, 0, CharCell('N')}, {FieldLiteralSet, 1, 0, 0, CharCell(' ')},
    {CharacterSetDigits, 2, 0, 89, CharCell('0')},    {FieldLiteralSet, 1, 0, 0, CharCell('.')},
    {CharacterSetDigits, 2, 0, 99, CharCell('0')},
};

const char* const ChartItems[] = {"Sonar", "Split zoom", "Bottom lock", "Flasher", "Digital depth",
                                  "Temperature graph", "Depth", "Speed", "Water temperature"};
const char* const ViewItems[] = {"Sonar", "Flasher", "Depth"};
const char* const OverlayFields[] = {"Depth", "Speed", "Temperature", "Voltage", "Time", "Date"};
const char* const NoteLines[] = {"Fish symbols show each target's depth", "The shallow alarm sounds above it",
                                 "Range follows the bottom", "Press MENU for this page's settings"};

// Kinds 0 to 15 sit in the slots of their numbers.
template <typename T>
T* SlotAs(FormScreen& screen, int slot)
{
    return static_cast<T*>(screen.slots[slot].Get());
}

void FillControlForm(FormScreen& screen)
{
    SlotAs<ProgressBar>(screen, ControlKindProgressBar)->value = 60;
    auto* bar = SlotAs<ScrollBar>(screen, ControlKindScrollBar);
    bar->SetRange(0, 99);
    bar->SetVisibleRange(20, 49);
    SlotAs<CheckBox>(screen, ControlKindCheckBox)->ticked = 1;
    SlotAs<RadioButton>(screen, ControlKindRadioButton)->selected = 1;
    SlotAs<RadioButton>(screen, ControlFormSecondRadioSlot)->active = 0;

    auto* view = SlotAs<DropDownList>(screen, ControlKindDropDownList);
    for (const char* item : ViewItems) view->AddItem(Text(item));
    view->SetIndex(1);
    view->focused = 1;
    view->Edit(true);

    auto* chart = SlotAs<ListBox>(screen, ControlKindListBox);
    for (int i = 0; i < 9; ++i) chart->AddItem(Text(ChartItems[i]), i != 4 ? 1 : 0);
    chart->Select(5, true);

    auto* overlay = SlotAs<MultiColumnList>(screen, ControlKindMultiColumnList);
    overlay->AddColumn(ColumnKindIcon, 0, 30, FontControlDefault, nullptr, nullptr, 0);
    overlay->AddColumn(ColumnKindText, 30, 200, FontControlDefault, nullptr, nullptr, 0);
    overlay->SetColumnTitle(0, Text("On"));
    overlay->SetColumnTitle(1, Text("Field"));
    for (int i = 0; i < 6; ++i) {
        overlay->AddIconCell(0, 0, i % 2 == 0 ? IconCheckBoxOn : IconCheckBoxOff);
        overlay->AddCell(1, Text(OverlayFields[i]), 1);
    }
    overlay->Select(1, false);

    auto* contrast = SlotAs<Slider>(screen, ControlKindSlider);
    contrast->SetValue(7);
    contrast->focused = 1;

    auto* mode = SlotAs<OptionSelector>(screen, ControlKindOptionSelector);
    mode->AddOption(Text("Off"), 1);
    mode->AddOption(Text("Auto"), 1);
    mode->SetIndex(1);

    auto* notes = SlotAs<ScrollView>(screen, ControlKindScrollView);
    for (const char* line : NoteLines) notes->AddTextRow(Text(line), true, 0);

    SlotAs<VerticalSlider>(screen, ControlKindVerticalSlider)->SetValue(3);

    auto* latitude = SlotAs<PlainField>(screen, ControlKindPlainField);
    latitude->SetFormat(LatitudeFormat, static_cast<int>(std::size(LatitudeFormat)));
    latitude->SetText(Text("N 45.30"));

    auto* depth = SlotAs<NumberField>(screen, ControlKindNumberField);
    depth->SetValue(42);
    depth->active = 0;

    SlotAs<TimeField>(screen, ControlFormTimeFieldSlot)->SetText(Text("09:30:00"));
    SlotAs<TextField>(screen, ControlFormTextFieldSlot)->SetText(Text("Perch"));
    screen.focus = ControlFormTimeFieldSlot;
}

}  // namespace

FormScreenRef MakeControlForm(ScreenHarness& harness)
{
    FormScreenRef form = harness.MakeForm(ControlFormKey, ControlFormTable, ControlFormCount);
    if (form) form->afterBuild = FillControlForm;
    return form;
}

void OpenControlForm(FormScreen& form)
{
    form.HandleEvent(ScreenEventOpen);
    const int keys[] = {ScreenEventEnterPress, ScreenEventEnterRelease, ScreenEventRightPress,
                        ScreenEventRightRelease, ScreenEventRightPress, ScreenEventRightRelease};
    for (int key : keys) form.HandleEvent(key);
}

SCREEN_PICTURE(ControlsPicture, "controls")
{
    FormScreenRef form = MakeControlForm(harness);
    if (!form) return;
    OpenControlForm(*form);
    form->HandleEvent(ScreenEventPaintActive);
}
