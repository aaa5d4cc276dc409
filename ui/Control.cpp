// The control base classes: geometry, the caption in its font, the help call-out and the default
// operations of selectable and focusable controls.
//
// The caption is stored already wrapped: SetText fits it once and the Draw operations only place
// it. SetFont measures the stored caption again in the new font but does not wrap it again, so a
// font changed after SetText can leave the caption wider than the control; the form builder sets
// the font first. A font number the graphics server does not know is refused and the control
// keeps its font and metrics, so a caption is never fitted with, nor drawn in, a font that the
// surface would not select.
#include "ui/Control.h"

#include <utility>

#include "graphics/CalloutBox.h"
#include "graphics/DrawingConstants.h"
#include "graphics/Font.h"
#include "graphics/GraphicsServer.h"
#include "graphics/TextLayout.h"

namespace {

// A button's caption sits inside its bevel: it is fitted this much narrower and lower.
constexpr int ButtonCaptionInset = 4;
// Scheme colours: the white background of value boxes and lists, and the standard background.
constexpr int ValueBackgroundColour = 5;
constexpr int StandardBackgroundColour = 6;

}  // namespace

Control::Control(Point position, Point size, const SurfaceRef& surface)
    : x(position.x),
      y(position.y),
      right(static_cast<int16_t>(position.x + size.x - 1)),
      bottom(static_cast<int16_t>(position.y + size.y - 1)),
      width(size.x),
      height(size.y),
      surface(surface)
{
    SetFont(FontControlDefault);
}

void Control::Draw(bool) {}

void Control::Place(int left, int top, int newWidth, int newHeight)
{
    x = static_cast<int16_t>(left);
    y = static_cast<int16_t>(top);
    width = static_cast<int16_t>(newWidth);
    height = static_cast<int16_t>(newHeight);
    right = static_cast<int16_t>(left + newWidth - 1);
    bottom = static_cast<int16_t>(top + newHeight - 1);
}

void Control::SetFont(int font)
{
    if (font == fontId) return;
    int lineHeight = 0;
    int fontDescent = 0;
    int fontAscent = 0;
    int margin = 0;
    if (GraphicsGetFontMetrics(font, lineHeight, fontDescent, fontAscent, margin) != GraphicsDone) return;
    fontId = font;
    ascent = static_cast<int16_t>(fontAscent);
    descent = static_cast<int16_t>(fontDescent);
    if (text.Length() == 0) return;
    Point size;
    GraphicsMeasureText(fontId, text, size);
    textWidth = size.x;
    textHeight = static_cast<int16_t>(size.y - descent);
}

void Control::SetText(const TextString& caption)
{
    const int inset = isButton != 0 ? ButtonCaptionInset : 0;
    const int widthLimit = width - 1 - inset;
    const int heightLimit = height - 1 + descent - inset;
    int chosen = fontId;
    TextString fitted;
    Point size;
    GraphicsFitText(fontId, caption, widthLimit, heightLimit, chosen, fitted, size);
    text = std::move(fitted);
    textWidth = size.x;
    textHeight = size.y;
    if (chosen != fontId) {
        int lineHeight = 0;
        int fontDescent = 0;
        int fontAscent = 0;
        int margin = 0;
        GraphicsGetFontMetrics(chosen, lineHeight, fontDescent, fontAscent, margin);
        fontId = chosen;
        ascent = static_cast<int16_t>(fontAscent);
        descent = static_cast<int16_t>(fontDescent);
    }
    textHeight = static_cast<int16_t>(textHeight - descent);
}

SelectableControl::SelectableControl(Point position, Point size, const SurfaceRef& surface)
    : Control(position, size, surface)
{
    selectable = 1;
}

void SelectableControl::Activate(bool) {}

void SelectableControl::DrawHelp() { DrawCalloutBox(surface, helpText, Point(x, y), Point(right, bottom)); }

void SelectableControl::SetHelpText(const TextString& help) { helpText = help; }

FocusableControl::FocusableControl(Point position, Point size, const SurfaceRef& surface)
    : SelectableControl(position, size, surface)
{
    editable = 1;
}

bool FocusableControl::OnDownKey(bool pressed) { return pressed; }

bool FocusableControl::OnUpKey(bool pressed) { return pressed; }

bool FocusableControl::OnLeftKey(bool pressed) { return pressed; }

bool FocusableControl::OnRightKey(bool pressed) { return pressed; }

bool FocusableControl::Edit(bool begin)
{
    editing = begin ? 1 : 0;
    return editing != 0;
}

void FocusableControl::CancelEdit() { editing = 0; }

void FocusableControl::DrawCaptionLine(Surface& s, bool screenActive, int lineBottom)
{
    int flags = TextAboveDescent;
    if (focused != 0 && focusFrame != 0) {
        const bool first = screenActive && editing == 0;
        s.DrawFramedBox(x, y, right, lineBottom, first ? BoxStyleFillAlternate : BoxStyleFillSecond);
        flags |= TextRoleColour;
        if (!first) flags |= TextSecondRole;
    }
    if (active == 0) flags |= TextShadow;
    s.SetFont(fontId);
    s.DrawText(x + 2, y + 2, text, flags, 0);
}

void DrawOnValueBackground(Surface& s, int left, int top, int right, int bottom, int style)
{
    s.SetColour(ColourRoleBackground, ValueBackgroundColour);
    s.DrawFramedBox(left, top, right, bottom, style);
    s.SetColour(ColourRoleBackground, StandardBackgroundColour);
}

ClipRect ToClipRect(int left, int top, int right, int bottom)
{
    return ClipRect{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                    static_cast<int16_t>(bottom)};
}
