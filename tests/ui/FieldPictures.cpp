// The picture of the fields, for the golden-image test and for a reviewer's eye.
//
// On a raised dialog background, in two columns: number fields unfocused (the leading zeros shown
// as blank digits), focused in the active and in the inactive screen's colours, greyed, and
// signed with decimals; time fields in edit mode with the cursor cell on an hour and on the
// A/P cell, in the active and inactive screen; a text field in edit mode scrolled to its cursor
// and one without a caption. Each field is clipped to its rectangle, as the Screen paints it.
#include "graphics/DrawingConstants.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/Fields.h"

namespace {

Point At(int x, int y) { return Point(static_cast<int16_t>(x), static_cast<int16_t>(y)); }

void Paint(Surface& surface, FieldEditor& field, const char* caption, bool screenActive = true)
{
    // An empty caption would still be fitted a line high; a field without one never sets it.
    if (caption[0] != 0) field.Control::SetText(TextString::FromCString(caption));
    PaintClipped(surface, field, screenActive);
}

void Right(FieldEditor& field, int presses)
{
    for (int i = 0; i < presses; ++i) field.OnRightKey(true);
}

void PaintNumbers(ScreenHarness& h)
{
    Surface& s = *h.surface;
    const SurfaceRef& surface = h.surface;
    NumberField plain(At(8, 8), At(146, 44), surface);
    plain.SetValue(42);
    Paint(s, plain, "Shallow alarm");

    NumberField focused(At(8, 60), At(146, 44), surface);
    focused.SetValue(1250);
    focused.focused = 1;
    Paint(s, focused, "Deep alarm");

    NumberField inactive(At(8, 112), At(146, 44), surface);
    inactive.SetValue(7);
    inactive.focused = 1;
    Paint(s, inactive, "Keel offset", false);

    NumberField greyed(At(8, 164), At(146, 44), surface);
    greyed.SetValue(300);
    greyed.active = 0;
    Paint(s, greyed, "Greyed");

    NumberField signedDecimal(At(8, 216), At(146, 44), surface);
    signedDecimal.SetRange(0, 50, 1, true);
    signedDecimal.SetFloatValue(-3.5f);
    Paint(s, signedDecimal, "Speed calibration");
}

void PaintEditing(ScreenHarness& h)
{
    Surface& s = *h.surface;
    const SurfaceRef& surface = h.surface;
    TimeField clock(At(166, 8), At(146, 44), surface);
    clock.SetText(TextString::FromCString("09:30:00"));
    clock.focused = 1;
    clock.Edit(true);
    Right(clock, 2);
    Paint(s, clock, "Start time");

    TimeField twelve(At(166, 60), At(146, 44), surface);
    twelve.SetFormatIndex(TimeFormat12Hours);
    twelve.SetText(TextString::FromCString("11:45:00 PM"));
    twelve.focused = 1;
    twelve.Edit(true);
    Right(twelve, 6);
    Paint(s, twelve, "Alarm clock", false);

    TextField name(At(166, 112), At(80, 44), surface);
    name.SetText(TextString::FromCString("walleye"));
    name.focused = 1;
    name.Edit(true);
    Right(name, 6);
    name.OnUpKey(true);
    Paint(s, name, "Name");

    TimeField duration(At(166, 164), At(146, 44), surface);
    duration.SetFormatIndex(TimeFormatDuration);
    duration.SetText(TextString::FromCString("01:05:30"));
    Paint(s, duration, "Trip time");

    TextField bare(At(166, 216), At(146, 30), surface);
    bare.SetText(TextString::FromCString("o'neil"));
    bare.focused = 1;
    Paint(s, bare, "");
}

}  // namespace

SCREEN_PICTURE(FieldsPicture, "fields")
{
    Surface& s = *harness.surface;
    PaintPictureBackground(s);
    PaintNumbers(harness);
    PaintEditing(harness);
    s.SetClip(ClipRect{0, 0, HarnessCanvasSize - 1, HarnessCanvasSize - 1});
}
