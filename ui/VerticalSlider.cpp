// Track geometry, the accelerating keys and drawing of the vertical slider.
//
// The wedge is the line from the control's top-left corner to the bar's bottom-left, walked
// point by point: on two rows of every four, a run from the point to the bar and its mirror on
// the bar's right side. The zone colour is looked up only when it changes, as each lookup takes
// the graphics resource lock.
#include "ui/VerticalSlider.h"

#include <algorithm>

#include "graphics/DrawingConstants.h"
#include "graphics/LineWalker.h"

namespace {

// Presses of a held key that move one step before the step starts to grow.
constexpr int SteadyPresses = 4;
// The grown step stops at this many steps.
constexpr int MaxStepFactor = 5;
// The bar is this wide; the knob is this wide and high.
constexpr int BarWidth = 6;
constexpr int KnobWidth = 24;
constexpr int KnobHeight = 11;
// The track is this much shorter than the control; the knob's travel is shorter by its inset.
constexpr int TrackMargin = 4;
constexpr int KnobInset = 5;
// Scheme colours of the wedge's marks: the first and the second marked row of four in the upper,
// middle and lower zone.
constexpr int UpperZoneColour = 90;
constexpr int MiddleZoneColour = 92;
constexpr int LowerZoneColour = 94;
constexpr int RowsPerMark = 4;

int EffectiveStep(int step) { return std::max(step, 1); }

// The held key's next step: one step for the first presses, then one more each press.
int NextStep(int16_t& repeat, int16_t& current, int step)
{
    if (repeat < SteadyPresses) {
        ++repeat;
    } else {
        current = static_cast<int16_t>(std::min(current + 1, MaxStepFactor * step));
    }
    return current;
}

struct Wedge {
    const VerticalSlider& slider;
    Surface& surface;
    int colour = -1;
};

int PlotWedgePoint(void* context, int px, int py)
{
    Wedge& wedge = *static_cast<Wedge*>(context);
    const VerticalSlider& slider = wedge.slider;
    const int row = (py - slider.y) % RowsPerMark;
    if (row > 1) return 0;
    const int zone = py < slider.upperZone   ? UpperZoneColour
                     : py < slider.lowerZone ? MiddleZoneColour
                                             : LowerZoneColour;
    if (zone + row != wedge.colour) {
        wedge.colour = zone + row;
        wedge.surface.SetColour(ColourRoleForeground, wedge.colour);
    }
    wedge.surface.DrawHorizontalLine(px, py, slider.barX - 1);
    wedge.surface.DrawHorizontalLine(slider.barX + BarWidth, py, 2 * slider.barX - px + BarWidth - 1);
    return 0;
}

}  // namespace

VerticalSlider::VerticalSlider(Point position, Point size, const SurfaceRef& surface)
    : FocusableControl(position, size, surface),
      barX(static_cast<int16_t>(x + width / 2 - 3)),
      knobX(static_cast<int16_t>(x + width / 2 - 12)),
      lowerZone(static_cast<int16_t>(y + 2 * (height - 4) / 3)),
      upperZone(static_cast<int16_t>(y + (height - 4) / 3))
{
    ComputeTrack();
    UpdateKnob();
}

void VerticalSlider::SetRange(int min, int max)
{
    minimum = static_cast<int16_t>(min);
    maximum = static_cast<int16_t>(max);
    ComputeTrack();
    UpdateKnob();
}

void VerticalSlider::SetStep(int newStep)
{
    step = static_cast<int16_t>(EffectiveStep(newStep));
    upStep = step;
    downStep = step;
    ComputeTrack();
    UpdateKnob();
}

void VerticalSlider::SetValue(int v)
{
    value = static_cast<int16_t>(v);
    UpdateKnob();
}

void VerticalSlider::ComputeTrack()
{
    // Integer halves: bottom - 1 for an even height, bottom - 2 for an odd one.
    trackLength = static_cast<int16_t>(height - TrackMargin);
    trackBottom = static_cast<int16_t>((height - 4) / 2 + bottom - (height - 5) / 2 - 2);
}

void VerticalSlider::UpdateKnob()
{
    // A value beyond the limits stops the knob at the track's end.
    const int travel = trackLength - KnobInset;
    const int along = maximum > minimum ? (value - minimum) * travel / (maximum - minimum) : 0;
    knobY = static_cast<int16_t>(trackBottom - std::clamp(along, 0, std::max(travel, 0)) - KnobInset);
}

bool VerticalSlider::OnUpKey(bool pressed)
{
    const int s = EffectiveStep(step);
    if (!pressed) {
        upRepeat = 0;
        upStep = static_cast<int16_t>(s);
        return false;
    }
    const int next = value + NextStep(upRepeat, upStep, s);
    if (next <= maximum) {
        SetValue(next);
    } else if (value == maximum) {
        return true;
    } else {
        SetValue(maximum);
    }
    return false;
}

bool VerticalSlider::OnDownKey(bool pressed)
{
    const int s = EffectiveStep(step);
    if (!pressed) {
        downRepeat = 0;
        downStep = static_cast<int16_t>(s);
        return false;
    }
    const int next = value - NextStep(downRepeat, downStep, s);
    if (next >= minimum) {
        SetValue(next);
    } else if (value == minimum) {
        return true;
    } else {
        SetValue(minimum);
    }
    return false;
}

bool VerticalSlider::Edit(bool begin)
{
    editing = begin ? 1 : 0;
    savedValue = value;
    return editing != 0;
}

void VerticalSlider::CancelEdit()
{
    editing = 0;
    value = savedValue;
    UpdateKnob();
}

void VerticalSlider::Draw(bool)
{
    Surface* s = surface.Get();
    if (visible == 0 || s == nullptr) return;
    Wedge wedge{*this, *s};
    WalkLine(x, y + 2, barX - 1, bottom - 2, &wedge, PlotWedgePoint);
    s->DrawFramedBox(barX, y, barX + BarWidth - 1, bottom, BoxStyleVerticalSplit);
    s->DrawFramedBox(knobX, knobY, knobX + KnobWidth - 1, knobY + KnobHeight - 1,
                     focused != 0 ? BoxStyleRaisedFillAlternate : BoxStyleRaised);
}
