// The pictures of the scroll view and the multi-column list, for the golden-image test and for a
// reviewer's eye.
//
// "scroll-view": a captioned view in edit mode scrolled down and sideways with both bars, an
// icon row sharing its line with a text; below it a view whose rows fit (no bar), a greyed one
// focused in an inactive screen, and one with both bars. "table-header": a captioned table with
// a header line, an icon column, a greyed row and the selection while editing, with both bars;
// below it a table whose second column comes from a column callback in a larger font, focused
// but not editing. Each control is clipped to its rectangle, as the Screen paints it.
#include <string>

#include "graphics/DrawingConstants.h"
#include "graphics/Font.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/ControlGlyphs.h"
#include "ui/MultiColumnList.h"
#include "ui/ScrollView.h"

namespace {

TextString Text(const char* s) { return TextString::FromCString(s); }

Point At(int x, int y) { return Point(static_cast<int16_t>(x), static_cast<int16_t>(y)); }

void AddLines(ScrollView& view, const char* const* lines, int count)
{
    for (int i = 0; i < count; ++i) view.AddTextRow(Text(lines[i]), true, 0);
}

void DepthUnit(int32_t, int row, TextString& text, uint8_t& enabled)
{
    static const char* const units[] = {"Feet", "Metres", "Fathoms"};
    text = Text(units[row % 3]);
    enabled = 1;
}

}  // namespace

SCREEN_PICTURE(ScrollViewPicture, "scroll-view")
{
    Surface& s = *harness.surface;
    PaintPictureBackground(s);

    ScrollView notes(At(8, 8), At(304, 150), harness.surface, true);
    notes.SetText(Text("Release notes"));
    notes.focused = 1;
    notes.AddIconRow(0, IconCheckBoxOn, false, 0);
    notes.AddTextRow(Text("Fish symbols show the depth of each target"), true, 16);
    notes.AddIconRow(0, IconRadioOn, false, 0);
    notes.AddTextRow(Text("The shallow alarm sounds below its depth"), true, 16);
    const char* const lines[] = {
        "The chart scrolls at the chart speed",   "Range follows the bottom when automatic",
        "Sensitivity rises with the noise floor", "The surface clarity filter hides clutter",
        "Temperatures are shown in degrees",      "Press MENU for the settings of this page",
        "The demo runs until a transducer is found and the last line is longer than all",
    };
    AddLines(notes, lines, 7);
    notes.Edit(true);
    notes.OnDownKey(true);
    notes.OnRightKey(true);
    PaintClipped(s, notes);

    ScrollView fits(At(8, 166), At(148, 70), harness.surface, true);
    fits.SetText(Text("Fits"));
    const char* const shortLines[] = {"Depth", "Speed"};
    AddLines(fits, shortLines, 2);
    PaintClipped(s, fits);

    ScrollView greyed(At(164, 166), At(148, 70), harness.surface, true);
    greyed.SetText(Text("Greyed"));
    greyed.active = 0;
    greyed.focused = 1;
    AddLines(greyed, shortLines, 2);
    PaintClipped(s, greyed, false);

    ScrollView tall(At(8, 244), At(304, 68), harness.surface, false);
    AddLines(tall, lines, 6);
    PaintClipped(s, tall);
    s.SetClip(ClipRect{0, 0, HarnessCanvasSize - 1, HarnessCanvasSize - 1});
}

SCREEN_PICTURE(TableHeaderPicture, "table-header")
{
    Surface& s = *harness.surface;
    PaintPictureBackground(s);

    MultiColumnList overlay(At(8, 8), At(304, 170), harness.surface, true);
    overlay.SetText(Text("Overlay data"));
    overlay.focused = 1;
    overlay.AddColumn(ColumnKindIcon, 0, 24, FontControlDefault, nullptr, nullptr, 0);
    overlay.AddColumn(ColumnKindText, 24, 170, FontControlDefault, nullptr, nullptr, 0);
    overlay.AddColumn(ColumnKindText, 170, 340, FontControlDefault, nullptr, nullptr, 0);
    overlay.SetColumnTitle(0, Text("On"));
    overlay.SetColumnTitle(1, Text("Field"));
    overlay.SetColumnTitle(2, Text("Value"));
    const char* const fields[] = {"Depth",     "Water temperature", "Speed",  "Battery voltage",
                                  "Time",      "Date",              "Range",  "Sensitivity",
                                  "Chart speed", "Ping speed"};
    for (int i = 0; i < 10; ++i) {
        overlay.AddIconCell(0, 0, i % 3 == 0 ? IconCheckBoxOn : IconCheckBoxOff);
        overlay.AddCell(1, Text(fields[i]), i == 3 ? 0 : 1);
        overlay.AddCell(2, Text(("Shown in the corner " + std::to_string(i + 1)).c_str()), 1);
    }
    overlay.Edit(true);
    for (int i = 0; i < 4; ++i) overlay.OnDownKey(true);
    PaintClipped(s, overlay);

    MultiColumnList units(At(8, 186), At(304, 126), harness.surface, false);
    units.focused = 1;
    units.AddColumn(ColumnKindText, 0, 120, FontControlDefault, nullptr, nullptr, 0);
    units.AddColumn(ColumnKindText, 120, 300, 12, DepthUnit, nullptr, 0);
    const char* const names[] = {"Depth", "Distance", "Shallow alarm", "Deep alarm"};
    for (const char* name : names) units.AddCell(0, Text(name), 1);
    units.Select(2, false);
    PaintClipped(s, units);
    s.SetClip(ClipRect{0, 0, HarnessCanvasSize - 1, HarnessCanvasSize - 1});
}
