// Drawing, activation and help of the check box and the radio button, which differ only in their
// marks and in what a release does.
//
// The focus highlight runs from just right of the mark to just past the caption, cut at the
// control's right and bottom edges: a framed box is not clipped by the surface's clip rectangle,
// so a caption wider than the control would otherwise paint its neighbours.
#include "ui/ChoiceControls.h"

#include <algorithm>

#include "graphics/CalloutBox.h"
#include "graphics/DrawingConstants.h"
#include "ui/ControlGlyphs.h"

namespace {

// Where the highlight starts and the caption starts, right of the mark.
constexpr int HighlightIndent = 14;
constexpr int CaptionIndent = 16;
// The highlight and the help span reach this far past the caption's width.
constexpr int CaptionTrail = 17;

void DrawChoice(SelectableControl& control, bool active, int icon)
{
    Surface* surface = control.surface.Get();
    if (control.visible == 0 || surface == nullptr) return;
    int flags = TextAboveDescent;
    if (control.focused != 0) {
        surface->DrawFramedBox(control.x + HighlightIndent, control.y,
                               std::min<int>(control.right, control.x + control.textWidth + CaptionTrail),
                               std::min<int>(control.bottom, control.y + control.textHeight + 3),
                               active ? BoxStyleFillAlternate : BoxStyleFillSecond);
        flags |= TextRoleColour;
        if (!active) flags |= TextSecondRole;
    }
    surface->DrawIcon(control.x, control.y + control.ascent / 2 - 4, icon, false, false);
    if (control.active == 0) flags |= TextShadow;
    surface->SetFont(control.fontId);
    surface->DrawText(control.x + CaptionIndent, control.y + 2, control.text, flags, 0);
}

void DrawChoiceHelp(SelectableControl& control)
{
    DrawCalloutBox(control.surface, control.helpText, Point(control.x, control.y),
                   Point(static_cast<int16_t>(control.x + control.textWidth + CaptionTrail), control.y));
}

}  // namespace

CheckBox::CheckBox(Point position, Point size, const SurfaceRef& surface) : SelectableControl(position, size, surface)
{
}

void CheckBox::Draw(bool active) { DrawChoice(*this, active, ticked != 0 ? IconCheckBoxOn : IconCheckBoxOff); }

void CheckBox::Activate(bool pressed)
{
    if (!pressed) ticked = ticked != 0 ? 0 : 1;
}

void CheckBox::DrawHelp() { DrawChoiceHelp(*this); }

RadioButton::RadioButton(Point position, Point size, const SurfaceRef& surface)
    : SelectableControl(position, size, surface)
{
}

void RadioButton::Draw(bool active) { DrawChoice(*this, active, selected != 0 ? IconRadioOn : IconRadioOff); }

void RadioButton::Activate(bool pressed)
{
    if (!pressed) selected = focused != 0 ? 1 : 0;
}

void RadioButton::DrawHelp() { DrawChoiceHelp(*this); }
