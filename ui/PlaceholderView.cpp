#include "ui/PlaceholderView.h"

#include <cstdio>

#include "graphics/DrawingConstants.h"

namespace {

constexpr int LabelFont = 11;
// The standard text body colour: it stands apart from the background colour in every scheme,
// where the pane outline colour of the frames is the background's own grey in "Normal".
constexpr int OutlineColour = 7;
// The active outline sits inside the box, one pixel clear of its edge.
constexpr int ActiveInset = 2;

TextString KeyLabel(const ViewKey& key)
{
    char text[40];
    std::snprintf(text, sizeof text, "%d %d %d", static_cast<int>(key.type), static_cast<int>(key.middle),
                  static_cast<int>(key.id));
    return TextString::FromCString(text);
}

}  // namespace

PlaceholderView::PlaceholderView(const ScreenCreateParams& params) : Screen(params), label_(KeyLabel(params.viewKey))
{
    choosable = 1;
    customisable = 0;
}

void PlaceholderView::Paint()
{
    if (!surface) return;
    Surface& s = *surface;
    const int left = position.x;
    const int top = position.y;
    const int right = bottomRight.x;
    const int bottom = bottomRight.y;
    s.SetClip(ClipRect{position.x, position.y, bottomRight.x, bottomRight.y});
    s.SetColour(ColourRoleForeground, OutlineColour);
    s.DrawFramedBox(left, top, right, bottom, BoxStyleOutlineFilled);
    if (active && !blinkMode)
        s.DrawFramedBox(left + ActiveInset, top + ActiveInset, right - ActiveInset, bottom - ActiveInset,
                        BoxStyleOutline);
    s.SetFont(LabelFont);
    s.DrawText((left + right + 1) / 2, (top + bottom + 1) / 2, label_, TextCentreX | TextCentreY, 0);
}
