// The picture of the sliders, option selectors and scroll bars, for the golden-image test and for
// a reviewer's eye.
//
// On a raised dialog background: horizontal sliders plain, focused, editing, greyed, editing on
// an inactive screen and with equal limits and step 0; vertical sliders plain, focused, at the
// minimum and at the maximum (room left under them for the knob at the minimum); option
// selectors with their caption plain, focused and editing, without a caption on a greyed option
// and editing, and an empty one; a vertical scroll bar and two horizontal ones, the second with its
// thumb highlighted. Each control is clipped to its rectangle, as the Screen paints it.
#include "graphics/DrawingConstants.h"
#include "tests/ui/ScreenHarness.h"
#include "ui/OptionSelector.h"
#include "ui/ScrollBar.h"
#include "ui/Slider.h"
#include "ui/VerticalSlider.h"

namespace {

TextString Text(const char* s) { return TextString::FromCString(s); }

Point At(int x, int y) { return Point(static_cast<int16_t>(x), static_cast<int16_t>(y)); }

struct SliderLook {
    Point position;
    const char* caption;
    int min;
    int max;
    int step;
    int value;
    bool focused;
    bool editing;
    bool active;
    bool screenActive;
};

void PaintSliders(ScreenHarness& h)
{
    const SliderLook looks[] = {
        {At(8, 8), "Contrast", 0, 10, 1, 5, false, false, true, true},
        {At(162, 8), "Volume", 0, 100, 1, 30, true, false, true, true},
        {At(8, 52), "Brightness", 0, 10, 1, 8, true, true, true, true},
        {At(162, 52), "Gain", 0, 10, 2, 4, false, false, false, true},
        {At(8, 96), "Range", 0, 20, 5, 15, true, true, true, false},
        {At(162, 96), "Equal", 5, 5, 0, 5, true, false, true, true},
    };
    for (const SliderLook& l : looks) {
        Slider slider(l.position, At(150, 40), h.surface);
        slider.SetText(Text(l.caption));
        slider.SetRange(l.min, l.max);
        slider.SetStep(l.step);
        slider.SetValue(l.value);
        slider.focused = l.focused ? 1 : 0;
        if (l.editing) slider.Edit(true);
        slider.active = l.active ? 1 : 0;
        PaintClipped(*h.surface, slider, l.screenActive);
    }
}

void PaintVerticalSliders(ScreenHarness& h)
{
    struct Look {
        int x;
        int value;
        bool focused;
    };
    const Look looks[] = {{8, 5, false}, {52, 7, true}, {96, 0, false}, {140, 10, false}};
    for (const Look& l : looks) {
        VerticalSlider slider(At(l.x, 144), At(40, 100), h.surface);
        slider.SetValue(l.value);
        slider.focused = l.focused ? 1 : 0;
        h.surface->SetClip(ClipRect{slider.x, slider.y, slider.right, static_cast<int16_t>(slider.bottom + 4)});
        slider.Draw(true);
    }
}

void PaintSelectors(ScreenHarness& h)
{
    struct Look {
        Point position;
        int width;
        int height;
        bool caption;
        bool focused;
        bool editing;
        int index;
    };
    const Look looks[] = {
        {At(200, 144), 112, 44, true, false, false, 0}, {At(200, 190), 112, 44, true, true, false, 1},
        {At(200, 236), 112, 44, true, true, true, 2},   {At(200, 284), 112, 24, false, false, false, 3},
        {At(96, 294), 84, 24, false, true, true, 0},
    };
    for (const Look& l : looks) {
        OptionSelector selector(l.position, At(l.width, l.height), h.surface, l.caption);
        selector.SetText(Text("Mode"));
        selector.AddOption(Text("Off"), 1);
        selector.AddOption(Text("Automatic"), 1);
        selector.AddOption(Text("Manual"), 1);
        selector.AddOption(Text("Greyed"), 0);
        selector.SetIndex(l.index);
        selector.focused = l.focused ? 1 : 0;
        if (l.editing) selector.Edit(true);
        PaintClipped(*h.surface, selector);
    }
    OptionSelector empty(At(8, 294), At(84, 24), h.surface, false);
    PaintClipped(*h.surface, empty);
}

void PaintScrollBars(ScreenHarness& h)
{
    ScrollBar vertical(At(184, 144), At(12, 150), h.surface, true);
    vertical.SetRange(0, 99);
    vertical.SetVisibleRange(30, 59);
    PaintClipped(*h.surface, vertical);
    ScrollBar plain(At(8, 250), At(170, 15), h.surface, false);
    plain.SetRange(0, 39);
    plain.SetVisibleRange(0, 4);
    PaintClipped(*h.surface, plain);
    ScrollBar highlighted(At(8, 270), At(170, 15), h.surface, false);
    highlighted.SetRange(0, 39);
    highlighted.SetVisibleRange(30, 39);
    highlighted.thumbHighlight = 1;
    PaintClipped(*h.surface, highlighted);
}

}  // namespace

SCREEN_PICTURE(SlidersPicture, "sliders")
{
    Surface& s = *harness.surface;
    PaintPictureBackground(s);
    PaintSliders(harness);
    PaintVerticalSliders(harness);
    PaintSelectors(harness);
    PaintScrollBars(harness);
    s.SetClip(ClipRect{0, 0, HarnessCanvasSize - 1, HarnessCanvasSize - 1});
}
