// Drawing of the simple form controls.
//
// Positions are worked in int and every box corner is kept inside the control, because the
// framed boxes are cut only to themselves and to the canvas, not to the clip rectangle that the
// Screen sets to the control. The progress bar selects its own font before it writes the value,
// so the value's look does not depend on which control was drawn before it.
#include "ui/FormControls.h"

#include <algorithm>

#include "graphics/DrawingConstants.h"

namespace {

// The caption flags with the shadow that greys them on a control that is not active.
int CaptionFlags(const Control& control, int flags) { return control.active != 0 ? flags : flags | TextShadow; }

// The caption of a box item starts this far right of the frame; the frame line is cut from one
// column before it to one column after its end.
constexpr int BoxCaptionIndent = 5;

// Scheme colours of the progress bar: the trough while its box is drawn, the standard background
// after it, and the value's text body and outline.
constexpr int ProgressTroughColour = 5;
constexpr int StandardBackgroundColour = 6;
constexpr int ProgressTextColour = 7;
constexpr int ProgressTextOutlineColour = 8;
// The fill stays this far inside the bar's bevel.
constexpr int ProgressBevel = 2;

}  // namespace

BoxItem::BoxItem(Point position, Point size, const SurfaceRef& surface) : Control(position, size, surface) {}

void BoxItem::Draw(bool)
{
    if (visible == 0 || !surface) return;
    if (text.Length() == 0) {
        surface->DrawFramedBox(x, y, right, bottom, BoxStyleEtched);
        return;
    }
    int captionWidth = textWidth;
    if (captionWidth + BoxCaptionIndent >= width) captionWidth = width - BoxCaptionIndent - 1;
    const int frameTop = y + textHeight / 2;
    surface->DrawFramedBox(x, frameTop, right, bottom, BoxStyleEtched);
    surface->DrawFramedBox(x + BoxCaptionIndent - 1, frameTop, x + captionWidth + BoxCaptionIndent,
                           std::min<int>(frameTop + 2, bottom), BoxStyleBackground);
    surface->SetFont(fontId);
    surface->DrawText(x + BoxCaptionIndent, y + 1, text, CaptionFlags(*this, TextAboveDescent), 0);
}

TextLabel::TextLabel(Point position, Point size, const SurfaceRef& surface) : Control(position, size, surface) {}

void TextLabel::Draw(bool)
{
    if (visible == 0 || !surface) return;
    int flags = TextAboveDescent;
    int left = x;
    switch (alignment) {
    case TextLabelCentre:
        left = x + (width - 1) / 2;
        flags |= TextCentreX;
        break;
    case TextLabelRight:
        left = right;
        flags |= TextRightEdge;
        break;
    default:
        break;
    }
    surface->SetFont(fontId);
    surface->DrawText(left, y, text, CaptionFlags(*this, flags), 0);
}

ProgressBar::ProgressBar(Point position, Point size, const SurfaceRef& surface) : Control(position, size, surface)
{
}

void ProgressBar::Draw(bool)
{
    if (visible == 0 || !surface) return;
    const int percent = std::clamp<int>(value, 0, 100);
    surface->SetFont(fontId);
    int barTop = y;
    if (text.Length() > 0) {
        surface->DrawText(x + width / 2, y, text, CaptionFlags(*this, TextAboveDescent | TextCentreX), 0);
        barTop = y + textHeight + 2;
    }
    const int fillWidth = (right - x - 2 * ProgressBevel) * percent / 100;
    surface->SetColour(ColourRoleBackground, ProgressTroughColour);
    surface->DrawFramedBox(x, barTop, right, bottom, BoxStyleSunken);
    surface->SetColour(ColourRoleBackground, StandardBackgroundColour);
    if (percent > 0) {
        surface->DrawFramedBox(x + ProgressBevel, barTop + ProgressBevel, x + ProgressBevel + fillWidth,
                               bottom - ProgressBevel, BoxStyleFillAlternate);
    }
    surface->SetColour(ColourRoleTextBody, ProgressTextColour);
    surface->SetColour(ColourRoleTextOutline, ProgressTextOutlineColour);
    TextString label = TextString::FromInt(percent, false);
    label.AppendChar('%');
    surface->DrawText(x + width / 2, barTop + (height - (barTop - y)) / 2, label,
                      TextTwoTone | TextMiddleAlign | TextCentreX, 0);
}

DialogButton::DialogButton(Point position, Point size, const SurfaceRef& surface)
    : SelectableControl(position, size, surface)
{
    isButton = 1;
}

void DialogButton::Draw(bool active)
{
    if (visible == 0 || !surface) return;
    surface->DrawFramedBox(x, y, right, bottom, pressed != 0 ? BoxStyleSunken : BoxStyleRaised);
    int flags = TextAboveDescent | TextCentreX;
    if (focused != 0) {
        const int left = std::max<int>(x, x + (width - textWidth) / 2 - 2);
        const int top = std::max<int>(y, y + (height - textHeight) / 2 - 2);
        const int highlightRight = std::min<int>(right, x + (textWidth + width) / 2 + 1);
        const int highlightBottom = std::min<int>(bottom, y + (textHeight + height) / 2 + 1);
        surface->DrawFramedBox(left, top, highlightRight, highlightBottom,
                               active ? BoxStyleFillAlternate : BoxStyleFillSecond);
        flags |= TextRoleColour;
        if (!active) flags |= TextSecondRole;
    }
    surface->SetFont(fontId);
    surface->DrawText(x + (width - 1) / 2, y + (height - textHeight) / 2, text, CaptionFlags(*this, flags), 0);
}

void DialogButton::Activate(bool isPressed) { pressed = isPressed ? 1 : 0; }
