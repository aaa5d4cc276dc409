// The pictures of the list box and the drop-down list, for the golden-image test and for a
// reviewer's eye.
//
// "list-box-bars": on a raised dialog background, a captioned list box that is focused and
// editing, scrolled down and sideways so that both bars show with the corner square between
// them, a greyed item among its rows; beside it a list whose three items fit (no bars), focused
// in an inactive screen, and a greyed list box.
// "drop-down-open": two drop-downs editing, the upper one open below itself in five rows with its
// vertical bar, the lower one near the bottom edge open above itself in the height of its three
// items, and a closed one focused but not editing. Each control is
// clipped to its rectangle and drawn as the Screen would, the focused ones last.
#include "graphics/DrawingConstants.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/DropDownList.h"
#include "ui/ListBox.h"

namespace {

TextString Text(const char* s) { return TextString::FromCString(s); }

Point At(int x, int y) { return Point(static_cast<int16_t>(x), static_cast<int16_t>(y)); }

const char* const Charts[] = {"Sonar", "Split zoom", "Bottom lock", "Flasher", "Digital depth",
                              "Temperature graph of the last hour", "Depth", "Speed", "Water temperature",
                              "Distance log", "Battery voltage", "Clock"};

const char* const Units[] = {"Feet", "Fathoms", "Metres"};

const char* const Views[] = {"Sonar", "Zoom", "Flasher", "Depth", "Speed", "Clock", "Log", "Blank"};

}  // namespace

SCREEN_PICTURE(ListBoxBarsPicture, "list-box-bars")
{
    Surface& s = *harness.surface;
    PaintPictureBackground(s);

    ListBox greyed(At(170, 170), At(140, 80), harness.surface, true, BoxStyleSunken);
    greyed.SetText(Text("Greyed"));
    greyed.active = 0;
    for (const char* unit : Units) greyed.AddItem(Text(unit), 1);
    greyed.Select(1, false);
    PaintClipped(s, greyed);

    ListBox fits(At(170, 10), At(140, 120), harness.surface, true, BoxStyleSunken);
    fits.SetText(Text("Fits"));
    fits.focused = 1;
    for (int i = 0; i < 3; ++i) fits.AddItem(Text(Units[i]), i != 1 ? 1 : 0);
    fits.Select(2, false);
    PaintClipped(s, fits, false);

    ListBox chart(At(10, 10), At(150, 150), harness.surface, true, BoxStyleSunken);
    chart.SetText(Text("Chart"));
    for (int i = 0; i < 12; ++i) chart.AddItem(Text(Charts[i]), i != 4 ? 1 : 0);
    chart.focused = 1;
    chart.Edit(true);
    chart.Select(5, true);
    chart.OnRightKey(true);
    chart.OnRightKey(false);
    PaintClipped(s, chart);
}

SCREEN_PICTURE(DropDownOpenPicture, "drop-down-open")
{
    Surface& s = *harness.surface;
    PaintPictureBackground(s);

    DropDownList closed(At(170, 10), At(140, 40), harness.surface);
    closed.SetText(Text("Depth units"));
    for (const char* unit : Units) closed.AddItem(Text(unit));
    closed.SetIndex(2);
    closed.focused = 1;
    PaintClipped(s, closed);

    DropDownList below(At(10, 10), At(140, 40), harness.surface);
    below.SetText(Text("View"));
    for (const char* view : Views) below.AddItem(Text(view));
    below.SetIndex(3);
    below.focused = 1;
    below.Edit(true);
    below.OnDownKey(true);
    below.OnDownKey(false);
    PaintClipped(s, below);

    DropDownList above(At(170, 270), At(140, 40), harness.surface);
    above.SetText(Text("Units"));
    for (const char* unit : Units) above.AddItem(Text(unit));
    above.SetIndex(1);
    above.focused = 1;
    above.Edit(true);
    PaintClipped(s, above);
}
