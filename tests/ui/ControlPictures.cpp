// The picture of the simple controls, check boxes and radio buttons, for the golden-image test and
// for a reviewer's eye.
//
// On a raised dialog background, top to bottom: text labels in the three alignments and greyed,
// in a box item; check boxes and radio buttons unticked, ticked, greyed and focused (in the active
// and in the inactive screen's colours), one focus box cut at the control's right edge; progress
// bars at 0 and 100 and one with a caption; dialog buttons plain, focused, pressed and greyed;
// then captions fitted to narrow controls (a label, a button and a box item). Each control is
// clipped to its rectangle, as the Screen paints it.
#include "graphics/DrawingConstants.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/ChoiceControls.h"
#include "ui/FormControls.h"

namespace {

TextString Text(const char* s) { return TextString::FromCString(s); }

Point At(int x, int y) { return Point(static_cast<int16_t>(x), static_cast<int16_t>(y)); }

void Paint(Surface& surface, Control& control, const char* caption, bool screenActive = true)
{
    control.SetText(Text(caption));
    surface.SetClip(ClipRect{control.x, control.y, control.right, control.bottom});
    control.Draw(screenActive);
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

SCREEN_PICTURE(ControlsPicture, "controls")
{
    Surface& s = *harness.surface;
    s.SetClip(ClipRect{0, 0, HarnessCanvasSize - 1, HarnessCanvasSize - 1});
    s.DrawFramedBox(0, 0, HarnessCanvasSize - 1, HarnessCanvasSize - 1, BoxStyleRaised);
    PaintLabels(harness);
    PaintChoices(harness);
    PaintProgress(harness);
    PaintButtons(harness);
    PaintNarrowCaptions(harness);
    s.SetClip(ClipRect{0, 0, HarnessCanvasSize - 1, HarnessCanvasSize - 1});
}
