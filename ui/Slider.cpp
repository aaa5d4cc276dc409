// Track geometry, keys and drawing of the horizontal slider.
//
// The focus box around the caption is cut to the control, as framed boxes ignore the clip
// rectangle the Screen sets.
#include "ui/Slider.h"

#include <algorithm>

#include "graphics/DrawingConstants.h"
#include "ui/ControlGlyphs.h"

namespace {

// Tick marks closer than this are joined in pairs (while their count is even); a track whose
// marks stay closer shows only its ends and its middle.
constexpr int MinTickSpacing = 7;
// The track is this much narrower than the control.
constexpr int TrackMargin = 14;
// The knob glyph's centre lies this far right of its left edge.
constexpr int KnobCentre = 3;
// The track line lies this far below the caption.
constexpr int LineBelowCaption = 12;

int EffectiveStep(int step) { return std::max(step, 1); }

}  // namespace

Slider::Slider(Point position, Point size, const SurfaceRef& surface) : FocusableControl(position, size, surface)
{
    ComputeTicks();
    UpdateKnob();
}

void Slider::SetRange(int min, int max)
{
    minimum = static_cast<int16_t>(min);
    maximum = static_cast<int16_t>(max);
    ComputeTicks();
    UpdateKnob();
}

void Slider::SetStep(int newStep)
{
    step = static_cast<int16_t>(EffectiveStep(newStep));
    ComputeTicks();
    UpdateKnob();
}

void Slider::SetValue(int v)
{
    value = static_cast<int16_t>(v);
    UpdateKnob();
}

void Slider::ComputeTicks()
{
    int count = std::max((maximum - minimum) / EffectiveStep(step), 1);
    int spacing = (width - TrackMargin) / count;
    pixelsPerStep = static_cast<int16_t>(spacing);
    while (spacing < MinTickSpacing && count % 2 == 0) {
        spacing *= 2;
        count /= 2;
    }
    tickSpacing = static_cast<int16_t>(spacing);
    const int offset = (width - 1) / 2 - count * spacing / 2;
    trackStart = static_cast<int16_t>(x + offset - 2);
    trackEnd = static_cast<int16_t>(trackStart + count * spacing);
}

void Slider::UpdateKnob()
{
    // A range that is not a whole number of steps, or a value beyond the limits, would put the
    // knob past the track's end: it stops there.
    const int along = maximum > minimum ? (value - minimum) * pixelsPerStep / EffectiveStep(step) : 0;
    knobX = static_cast<int16_t>(std::clamp(along, 0, trackEnd - trackStart) + trackStart - KnobCentre);
}

bool Slider::OnLeftKey(bool pressed)
{
    if (!pressed) return false;
    const int s = EffectiveStep(step);
    if (value < minimum + s) return true;
    SetValue(value - s);
    return false;
}

bool Slider::OnRightKey(bool pressed)
{
    if (!pressed) return false;
    const int s = EffectiveStep(step);
    if (value > maximum - s) return true;
    SetValue(value + s);
    return false;
}

bool Slider::OnDownKey(bool pressed)
{
    if (!pressed) return false;
    if (value == maximum) return true;
    SetValue(maximum);
    return false;
}

bool Slider::OnUpKey(bool pressed)
{
    if (!pressed) return false;
    if (value == minimum) return true;
    SetValue(minimum);
    return false;
}

bool Slider::Edit(bool begin)
{
    editing = begin ? 1 : 0;
    savedValue = value;
    return editing != 0;
}

void Slider::CancelEdit()
{
    editing = 0;
    value = savedValue;
    UpdateKnob();
}

void Slider::Draw(bool activeScreen)
{
    Surface* s = surface.Get();
    if (visible == 0 || s == nullptr) return;
    const int line = y + textHeight + LineBelowCaption;
    const int cx = (width - textWidth) / 2;
    int flags = TextAboveDescent;
    if (focused != 0 && focusFrame != 0) {
        const bool first = activeScreen && editing == 0;
        s->DrawFramedBox(std::max<int>(x, x + cx - 2), y, std::min<int>(right, x + cx + textWidth + 1),
                         std::min<int>(bottom, y + textHeight + 3), first ? BoxStyleFillAlternate : BoxStyleFillSecond);
        flags |= TextRoleColour;
        if (!first) flags |= TextSecondRole;
    }
    if (line + 2 >= bottom) return;
    if (active == 0) flags |= TextShadow;
    s->SetFont(fontId);
    s->DrawText(x + cx, y + 2, text, flags, 0);
    s->DrawFramedBox(x, line - 3, right, line + 2, BoxStyleHorizontalSplit);
    const bool lit = activeScreen && focused != 0 && editing != 0;
    s->DrawIcon(knobX, y + textHeight + 4, lit ? IconKnobActive : IconKnobInactive, false, false);
    const int tickY = bottom - 3;
    if (tickSpacing < MinTickSpacing) {
        s->DrawIcon(trackStart, tickY, IconTick, false, false);
        s->DrawIcon((trackStart + trackEnd) / 2, tickY, IconTick, false, false);
        s->DrawIcon(trackEnd, tickY, IconTick, false, false);
        return;
    }
    for (int tick = trackStart; tick <= trackEnd; tick += tickSpacing) s->DrawIcon(tick, tickY, IconTick, false, false);
}
