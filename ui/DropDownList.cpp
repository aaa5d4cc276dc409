// The drop-down list: where its list opens, its keys and its drawing.
//
// The list is drawn by the drop-down while the Screen's clip holds the drop-down's own box; the
// list sets its own clip for every row and bar, so it paints where it opened, outside that box.
#include "ui/DropDownList.h"

#include <algorithm>

#include "graphics/BuiltinBitmaps.h"
#include "graphics/DrawingConstants.h"
#include "graphics/Font.h"
#include "graphics/GraphicsServer.h"

namespace {

// The list opens with at most this many rows, plus its frame.
constexpr int PopupRows = 5;
constexpr int PopupFrame = 4;
// The height the list has before it is first placed.
constexpr int InitialListHeight = 10;
// The caption line is this much taller than the caption.
constexpr int CaptionGap = 4;
// The value box writes the selected item in this font.
constexpr int ValueBoxFont = FontControlDefault;

}  // namespace

DropDownList::DropDownList(Point position, Point size, const SurfaceRef& surface)
    : FocusableControl(position, size, surface),
      list(Point(x, static_cast<int16_t>(bottom)), Point(width, InitialListHeight), surface, false, BoxStyleTwoRings)
{
    list.focused = 1;
    list.editing = 1;
}

void DropDownList::AddItem(const TextString& caption)
{
    list.AddItem(caption, 1);
    LayoutPopup();
}

void DropDownList::Clear()
{
    list.Clear();
    LayoutPopup();
}

int DropDownList::ValueFont() const { return ValueBoxFont; }

int DropDownList::SetIndex(int index)
{
    list.Select(index, true);
    return 0;
}

void DropDownList::LayoutPopup()
{
    const int wanted = std::min(list.GetContentHeight(), PopupRows * list.rowHeight + PopupFrame);
    int top = bottom;
    int listHeight = wanted;
    Point size;
    if (surface && surface->GetSize(size) == GraphicsDone) {
        const int below = size.y - bottom - 1;
        const int above = y - 1;
        if (wanted < below) {
            top = bottom;
        } else if (wanted < above) {
            top = y - wanted;
        } else {
            listHeight = std::max(below, 0);
        }
    }
    popupX = x;
    popupY = static_cast<int16_t>(top);
    popupWidth = width;
    popupHeight = static_cast<int16_t>(listHeight);
    list.SetGeometry(Point(popupX, popupY), Point(popupWidth, popupHeight));
}

bool DropDownList::OnDownKey(bool pressed) { return list.OnDownKey(pressed); }

bool DropDownList::OnUpKey(bool pressed) { return list.OnUpKey(pressed); }

bool DropDownList::OnLeftKey(bool pressed) { return list.OnLeftKey(pressed); }

bool DropDownList::OnRightKey(bool pressed) { return list.OnRightKey(pressed); }

bool DropDownList::Edit(bool begin)
{
    editing = begin ? 1 : 0;
    savedIndex = list.selected;
    return editing != 0;
}

void DropDownList::CancelEdit()
{
    editing = 0;
    list.Select(savedIndex, true);
}

void DropDownList::SetHelpText(const TextString& help)
{
    helpText = help;
    list.SetHelpText(help);
}

void DropDownList::DrawHelp()
{
    if (editing != 0) {
        list.DrawHelp();
    } else {
        SelectableControl::DrawHelp();
    }
}

void DropDownList::Draw(bool screenActive)
{
    Surface* s = surface.Get();
    if (visible == 0 || s == nullptr) return;
    const int boxTop = y + textHeight + CaptionGap;
    const int textLine = boxTop + (bottom - boxTop) / 2;

    int flags = TextAboveDescent;
    int captionStyle = BoxStyleBackground;
    if (focused != 0) {
        const bool first = screenActive && editing == 0;
        captionStyle = first ? BoxStyleFillAlternate : BoxStyleFillSecond;
        flags |= first ? TextRoleColour : TextRoleColour | TextSecondRole;
    }
    if (active == 0) flags |= TextShadow;
    s->DrawFramedBox(x, y, right, boxTop - 1, captionStyle);
    s->SetFont(fontId);
    s->DrawText(x + 2, y + 2, text, flags, 0);

    s->SetClip(ToClipRect(x + 2, boxTop + 2, right - 2, bottom - 2));
    DrawOnValueBackground(*s, x, boxTop, right, bottom, BoxStyleSunken);
    if (ListItemRef item = list.GetSelectedItem()) {
        s->SetFont(ValueBoxFont);
        s->DrawText(x + 4, textLine, item->caption, TextCentreY, 0);
    }
    s->DrawFramedBox(right - 16, boxTop + 2, right - 2, bottom - 2, BoxStyleRaisedThin);
    s->DrawIcon(right - 13, textLine - 2, IconArrowDown, false, false);

    if (editing != 0) list.Draw(screenActive);
}
