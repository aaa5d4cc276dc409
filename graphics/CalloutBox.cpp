// Call-out boxes: wrapping the text, placing the box and drawing it.
//
// Positions are worked in int, so a control near the ends of the 16-bit range cannot wrap a
// box edge round onto the surface.
#include "graphics/CalloutBox.h"

#include "graphics/DrawingConstants.h"
#include "graphics/Font.h"
#include "graphics/GraphicsServer.h"

namespace {

constexpr int CalloutWrapWidth = 154;
// The box is the wrapped text plus this much in each direction, the text inset by half of it.
constexpr int CalloutPadding = 6;
constexpr int CalloutTextInset = CalloutPadding / 2;

// Colour numbers of the box, and the standard colours roles 1 and 5 are left on.
constexpr int CalloutInkColour = 12;
constexpr int CalloutFillColour = 11;
constexpr int StandardTextColour = 7;
constexpr int StandardBackgroundColour = 6;

enum class Prepared { Empty, Ready, Failed };

struct Callout {
    TextString wrapped;
    int width = 0;
    int height = 0;
    // The surface's last column and last row.
    int lastColumn = 0;
    int lastRow = 0;
};

Prepared Prepare(Surface* surface, const TextString& text, Callout& callout)
{
    if (text.Length() == 0) return Prepared::Empty;
    Point area;
    if (surface == nullptr || surface->GetSize(area) != GraphicsDone) return Prepared::Failed;
    Point wrappedSize;
    if (GraphicsWrapText(CalloutFont, text, CalloutWrapWidth, callout.wrapped, wrappedSize) != GraphicsDone)
        return Prepared::Failed;
    callout.width = wrappedSize.x + CalloutPadding;
    callout.height = wrappedSize.y + CalloutPadding;
    callout.lastColumn = area.x - 1;
    callout.lastRow = area.y - 1;
    return Prepared::Ready;
}

// The box lies inside the surface, so its corners fit the clip rectangle's shorts.
void Draw(Surface& surface, const Callout& callout, int left, int top)
{
    const int right = left + callout.width - 1;
    const int bottom = top + callout.height - 1;
    surface.SetClip(ClipRect{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                             static_cast<int16_t>(bottom)});
    surface.SetColour(ColourRoleForeground, CalloutInkColour);
    surface.SetColour(ColourRoleBackground, CalloutFillColour);
    surface.SetColour(ColourRoleTextBody, CalloutInkColour);
    surface.DrawFramedBox(left, top, right, bottom, BoxStyleOutlineFilled);
    surface.SetFont(CalloutFont);
    surface.DrawText(left + CalloutTextInset, top + CalloutTextInset, callout.wrapped, 0, 0);
    surface.SetColour(ColourRoleTextBody, StandardTextColour);
    surface.SetColour(ColourRoleBackground, StandardBackgroundColour);
}

}  // namespace

bool DrawCalloutBox(SurfaceRef surface, const TextString& text, Point a, Point b)
{
    Callout callout;
    switch (Prepare(surface.Get(), text, callout)) {
    case Prepared::Empty:
        return true;
    case Prepared::Failed:
        return false;
    case Prepared::Ready:
        break;
    }
    int left = b.x + 1;
    if (left + callout.width - 1 > callout.lastColumn) left = callout.lastColumn - callout.width + 1;
    if (left < 0) return false;
    int top = a.y - callout.height;
    if (top < 0) top = b.y + 1;
    // Checked for a box above the control too: a control beyond the first or the last row
    // leaves no room on the surface.
    if (top < 0 || top + callout.height - 1 > callout.lastRow) return false;
    Draw(*surface, callout, left, top);
    return true;
}

bool DrawCentredCalloutBox(SurfaceRef surface, const TextString& text, Point p)
{
    Callout callout;
    switch (Prepare(surface.Get(), text, callout)) {
    case Prepared::Empty:
        return true;
    case Prepared::Failed:
        return false;
    case Prepared::Ready:
        break;
    }
    int left = p.x - callout.width / 2;
    if (left < 0) left = 0;
    if (left + callout.width - 1 > callout.lastColumn) left = callout.lastColumn - callout.width + 1;
    if (left < 0) return false;
    int top = p.y;
    if (top + callout.height - 1 > callout.lastRow) top = callout.lastRow - callout.height + 1;
    if (top < 0) return false;
    Draw(*surface, callout, left, top);
    return true;
}
