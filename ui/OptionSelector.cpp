// Options, keys and drawing of the option selector.
//
// The value is clipped to the space between the arrow buttons; the clip is put back to the
// control's box afterwards, where the Screen had set it. A greyed option borrows the shadow
// roles, which are put back to their standard colours after it.
#include "ui/OptionSelector.h"

#include <algorithm>

#include "graphics/BuiltinBitmaps.h"
#include "graphics/DrawingConstants.h"
#include "graphics/Font.h"
#include "graphics/GraphicsServer.h"
#include "ui/ListBox.h"

namespace {

// Scheme colours: the value box's background, the standard background and the divider line.
constexpr int ValueBackgroundColour = 5;
// Set back as the background role after the box, so drawing after this control starts from the
// standard background.
constexpr int StandardBackgroundColour = 6;
constexpr int DividerColour = 6;

// Each arrow button spans this much of the box's width, inside a 2-pixel bevel.
constexpr int ButtonInset = 2;
// Example: the left button spans x + 2 to x + 12 and the right one right - 12 to right - 2; the
// value is drawn between them.
constexpr int ButtonSpan = 10;
// The value text starts this far right of the control.
constexpr int ValueIndent = 15;

}  // namespace

OptionSelector::OptionSelector(Point position, Point size, const SurfaceRef& surface, bool showCaption)
    : FocusableControl(position, size, surface), optionFont(FontControlDefault), showCaption(showCaption ? 1 : 0)
{
    // Clear also runs Refresh, which finds no item and leaves both sizes 0.
    Clear();
}

void OptionSelector::AddOption(const TextString& caption, uint8_t enabled)
{
    // The count is an int16_t, so options stop being added at INT16_MAX.
    if (optionCount == INT16_MAX) return;
    ListItem* item = new ListItem(caption, enabled);
    if (item == nullptr) return;
    items.Append(item);
    optionCount = items.count;
    // Only the first option changes what is shown; later ones leave current and its measured size
    // alone.
    if (optionCount == 1) {
        current = 0;
        Refresh();
    }
}

void OptionSelector::SetIndex(int index)
{
    // Example with 3 options: index 7 becomes 2 and -1 becomes 0. With no options, current is 0.
    current = static_cast<int16_t>(optionCount > 0 ? std::clamp(index, 0, optionCount - 1) : 0);
    Refresh();
}

void OptionSelector::Clear()
{
    items.Clear();
    optionCount = 0;
    current = 0;
    Refresh();
}

void OptionSelector::Refresh()
{
    ListItemRef item = items.head;
    // An index past the last option leaves currentItem null, so no value is drawn.
    for (int i = 0; i < current && item; ++i) item = item->next;
    currentItem = item;
    optionWidth = 0;
    optionHeight = 0;
    if (!currentItem) return;
    Point size;
    // On a failed measure both sizes stay 0.
    if (GraphicsMeasureText(optionFont, currentItem->caption, size) != GraphicsDone) return;
    optionWidth = static_cast<int16_t>(size.x - 1);
    optionHeight = static_cast<int16_t>(size.y - 1);
}

bool OptionSelector::OnLeftKey(bool pressed)
{
    if (pressed && optionCount > 0) {
        // Example with 3 options: LEFT at 0 wraps to 2, and RIGHT at 2 wraps to 0.
        current = static_cast<int16_t>(current > 0 ? current - 1 : optionCount - 1);
        Refresh();
    }
    return false;
}

bool OptionSelector::OnRightKey(bool pressed)
{
    if (pressed && optionCount > 0) {
        current = static_cast<int16_t>(current < optionCount - 1 ? current + 1 : 0);
        Refresh();
    }
    return false;
}

bool OptionSelector::Edit(bool begin)
{
    editing = begin ? 1 : 0;
    // Taken on every call, ending an edit too, so CancelEdit returns to the index held at the
    // latest Edit call.
    savedCurrent = current;
    return editing != 0;
}

void OptionSelector::CancelEdit()
{
    editing = 0;
    current = savedCurrent;
    Refresh();
}

void OptionSelector::Draw(bool activeScreen)
{
    Surface* s = surface.Get();
    if (visible == 0 || s == nullptr) return;
    const int boxTop = showCaption != 0 ? y + textHeight + 4 : y;
    const int middle = boxTop + (bottom - boxTop) / 2;
    // Example: boxTop 20 and bottom 40 give middle 30, and optionHeight 9 puts the text top at 26.
    const int textTop = middle - optionHeight / 2;
    if (showCaption != 0) DrawCaptionLine(*s, activeScreen, boxTop - 1);

    s->SetColour(ColourRoleBackground, ValueBackgroundColour);
    s->DrawFramedBox(x, boxTop, right, bottom, BoxStyleSunken);
    const int buttonTop = boxTop + ButtonInset;
    const int buttonBottom = bottom - ButtonInset;
    const int leftButtonRight = x + ButtonInset + ButtonSpan;
    const int rightButtonLeft = right - ButtonInset - ButtonSpan;
    s->DrawFramedBox(x + ButtonInset, buttonTop, leftButtonRight, buttonBottom, BoxStyleRaisedThin);
    s->DrawFramedBox(rightButtonLeft, buttonTop, right - ButtonInset, buttonBottom, BoxStyleRaisedThin);
    s->SetColour(ColourRoleForeground, DividerColour);
    s->DrawVerticalLine(rightButtonLeft - 1, buttonTop, buttonBottom);
    s->DrawIcon(x + 5, middle - 4, IconArrowLeft, false, false);
    s->DrawIcon(right - 9, middle - 4, IconArrowRight, false, false);
    s->SetColour(ColourRoleBackground, StandardBackgroundColour);

    if (!currentItem) return;
    const bool greyed = currentItem->enabled == 0;
    s->SetFont(optionFont);
    // The right clip edge stops at rightButtonLeft - 2, short of the divider line at
    // rightButtonLeft - 1.
    s->SetClip(ToClipRect(leftButtonRight + 1, buttonTop, rightButtonLeft - 2, buttonBottom));
    if (greyed) SetListShadowColours(*s, true);
    const int shadow = greyed ? TextShadow : 0;
    const TextString& caption = currentItem->caption;
    if (editing != 0) {
        int valueFlags = TextRoleColour;
        // Second role when the screen is not active or the control has no focus.
        if (!(activeScreen && focused != 0)) valueFlags |= TextSecondRole;
        // DrawTextInBox gets the caption's first and last character index and the gaps from the
        // text to the box top and bottom, each less 2.
        const int textBottom = textTop + optionHeight;
        s->DrawTextInBox(Point(static_cast<int16_t>(x + ValueIndent), static_cast<int16_t>(textTop)), caption,
                         valueFlags | shadow, 0, caption.Length() - 1, textTop - boxTop - 2, bottom - textBottom - 2);
    } else {
        s->DrawText(x + ValueIndent, textTop, caption, shadow, 0);
    }
    if (greyed) SetListShadowColours(*s, false);
    // The clip goes back to the control's box, where the Screen had set it before Draw.
    s->SetClip(ClipRect{x, y, right, bottom});
}
