// The text picture (see TextScene.h for its layout). Each part draws into a band of its own, so
// that a change in one renderer shows as a difference in one place.
#include "TextScene.h"

#include "graphics/CalloutBox.h"
#include "graphics/Canvas.h"
#include "graphics/DrawingConstants.h"
#include "graphics/Font.h"
#include "graphics/Surface.h"
#include "services/SharedHandle.h"

namespace {

TextString Text(const char* markup) { return TextString::FromCString(markup); }

void SetTextRoles(Canvas& canvas)
{
    canvas.SetColourCode(ColourRoleForeground, 16 + 0);
    canvas.SetColourCode(ColourRoleTextBody, 16 + 0);
    canvas.SetColourCode(ColourRoleTextOutline, 16 + 15);
    canvas.SetColourCode(ColourRoleShadowFace, 16 + 15);
    canvas.SetColourCode(ColourRoleShadow, 16 + 4);
    canvas.SetColourCode(ColourRoleBackground, 16 + 12);
    canvas.SetColourCode(ColourRoleText, 16 + 2);
    canvas.SetColourCode(ColourRoleFillAlternate, 16 + 9);
    canvas.SetColourCode(ColourRoleTextSecond, 16 + 6);
    canvas.SetColourCode(ColourRoleFillSecond, 16 + 5);
    canvas.SetColourCode(ColourRoleShadowedText, 16 + 3);
    canvas.SetColourCode(ColourRoleShadowedTextSecond, 16 + 11);
}

void SetWholeClip(Canvas& canvas)
{
    canvas.SetClip(ClipRect{0, 0, static_cast<int16_t>(canvas.Width() - 1), static_cast<int16_t>(canvas.Height() - 1)});
}

void Cross(Canvas& canvas, int x, int y)
{
    canvas.FillRectWithLevel(x - 3, y, x + 3, y, 8);
    canvas.FillRectWithLevel(x, y - 3, x, y + 3, 8);
}

// Ten cells of 64 x 34: every position flag alone and the usual pairs, "Ag" in font 9.
void DrawPositionFlags(Canvas& canvas, int top)
{
    const int flags[10] = {0,
                           TextCentreX,
                           TextCentreY,
                           TextCentreX | TextCentreY,
                           TextRightEdge,
                           TextBottomEdge,
                           TextRightEdge | TextBottomEdge,
                           TextBaselineAlign,
                           TextMiddleAlign,
                           TextAboveDescent};
    canvas.SetFont(FontByNumber(9));
    for (int i = 0; i < 10; ++i) {
        int x = (i % 5) * 64 + 32;
        int y = top + (i / 5) * 34 + 17;
        Cross(canvas, x, y);
        canvas.DrawText(x, y, flags[i], 0, Text("Ag"));
    }
}

// Plain, two-tone, shadow and the four role colours, in font 11 on a mid grey.
void DrawPasses(Canvas& canvas, int top)
{
    canvas.FillRectWithLevel(0, top, TextSceneWidth - 1, top + 45, 7);
    canvas.SetFont(FontByNumber(11));
    canvas.DrawText(4, top + 2, 0, 0, Text("Plain"));
    canvas.DrawText(60, top + 2, TextTwoTone, 0, Text("Two-tone"));
    canvas.DrawText(160, top + 2, TextShadow, 0, Text("Shadow"));
    canvas.SetFont(FontByNumber(12));
    canvas.DrawText(238, top + 2, TextTwoTone, 0, Text("Ring"));
    canvas.SetFont(FontByNumber(10));
    const int roleFlags[4] = {TextRoleColour, TextRoleColour | TextSecondRole, TextRoleColour | TextShadow,
                              TextRoleColour | TextShadow | TextSecondRole};
    const char* names[4] = {"Role 10", "Role 12", "Role 14", "Role 15"};
    for (int i = 0; i < 4; ++i) canvas.DrawText(4 + i * 78, top + 26, roleFlags[i], 0, Text(names[i]));
}

// A text box with characters 4 to 8 highlighted, one row added above and two below, then the
// same with the second highlight role.
void DrawBoxes(Canvas& canvas, int top)
{
    canvas.SetFont(FontByNumber(11));
    canvas.DrawTextInBox(6, top + 4, 4, 8, Text("Depth 12.5 m"), 0, 1, 2);
    canvas.DrawTextInBox(166, top + 4, 0, 3, Text("Zoom 2x"), TextSecondRole, 0, 0);
}

// The ring canvas holds a line that starts 40 pixels before its right edge. Its right half is
// copied to the picture's left half and its left half to the right, so the part that wrapped
// around continues the line across the seam (marked by a dark column).
void DrawWrapAround(Canvas& canvas, Canvas& ring, int top)
{
    SetTextRoles(ring);
    ring.FillRectWithLevel(0, 0, ring.Width() - 1, ring.Height() - 1, 14);
    ring.SetFont(FontByNumber(11));
    ring.DrawTextWrapped(280, 3, Text("Wrapped around"));
    canvas.CopyFrom(160, ring.Height(), ring, 160, 0, 0, top, false);
    canvas.CopyFrom(160, ring.Height(), ring, 0, 0, 160, top, false);
    canvas.FillRectWithLevel(160, top, 160, top + ring.Height() - 1, 8);
}

// A vertical title bar as the screens draw it: the text runs upward from near the bar's bottom.
void DrawQuarterTurn(Canvas& canvas, int top)
{
    int x = 2;
    int bottom = top + 100;
    canvas.FramedBox(x + 3, top + 3, x + 15, bottom - 3, BoxStyleRaised);
    canvas.SetClip(ClipRect{static_cast<int16_t>(x + 3), static_cast<int16_t>(top + 3), static_cast<int16_t>(x + 15),
                            static_cast<int16_t>(bottom - 3)});
    canvas.SetFont(FontByNumber(9));
    canvas.DrawText(x + 8, bottom - 5, TextCentreY | 0x008, 90, Text("Title bar"));
    SetWholeClip(canvas);
    canvas.SetFont(FontByNumber(11));
    Cross(canvas, 40, bottom - 5);
    canvas.DrawText(40, bottom - 5, TextTwoTone, 90, Text("Upward"));
    Cross(canvas, 68, top + 50);
    canvas.DrawText(68, top + 50, TextCentreX | TextCentreY, 90, Text("Centred"));
}

// Page 0 and page 1 side by side in three fonts, and the digit fonts.
void DrawPages(Canvas& canvas, int top)
{
    const int fonts[3] = {8, 11, 17};
    int y = top;
    for (int font : fonts) {
        canvas.SetFont(FontByNumber(font));
        canvas.DrawText(84, y, 0, 0, Text("S\xF8" "dra |1|\xD0\xFB\xE1\xE0 \xB8\xC6"));
        y += FontByNumber(font) != nullptr ? FontByNumber(font)->lineHeight : 16;
    }
    canvas.SetFont(FontByNumber(22));
    canvas.DrawText(84, y, 0, 0, Text("+12,5"));
    canvas.SetFont(FontByNumber(27));
    canvas.DrawText(232, y + 4, 0, 0, Text("-3.75"));
    canvas.SetFont(FontByNumber(29));
    canvas.DrawText(232, y + 14, 0, 0, Text("AUTO 2x"));
    canvas.SetFont(FontByNumber(30));
    canvas.DrawText(232, y + 24, 0, 0, Text("Range 20"));
}

// A control near the right edge whose call-out opens above it, moved left onto the surface, and
// a centred call-out below a point.
void DrawCallouts(Canvas& canvas, SurfaceRef surface, int top)
{
    Point a(250, static_cast<int16_t>(top + 100));
    Point b(300, static_cast<int16_t>(top + 116));
    canvas.FramedBox(a.x, a.y, b.x, b.y, BoxStyleRaised);
    DrawCalloutBox(surface, Text("Help beside a control, wrapped in the call-out font."), a, b);
    Point p(60, static_cast<int16_t>(top + 14));
    Cross(canvas, p.x, p.y);
    DrawCentredCalloutBox(surface, Text("Centred below"), p);
    SetTextRoles(canvas);
    SetWholeClip(canvas);
}

}  // namespace

GreyImage RenderTextScene()
{
    GreyImage image;
    CanvasRef canvas = new Canvas(Point(TextSceneWidth, TextSceneHeight), 0, 0);
    CanvasRef ring = new Canvas(Point(320, 24), 0, 0);
    if (!canvas || !canvas->IsValid() || !ring || !ring->IsValid()) return image;
    SharedHandle handle;
    SurfaceRef surface = new Surface();
    if (HandleServerAcquire(canvas.Get(), handle) != HandleServerDone || !surface) return image;
    surface->Attach(handle);

    SetTextRoles(*canvas);
    SetWholeClip(*canvas);
    canvas->FillRectWithLevel(0, 0, TextSceneWidth - 1, TextSceneHeight - 1, 13);
    DrawPositionFlags(*canvas, 0);
    DrawPasses(*canvas, 70);
    DrawBoxes(*canvas, 118);
    DrawWrapAround(*canvas, *ring, 146);
    DrawQuarterTurn(*canvas, 172);
    DrawPages(*canvas, 178);
    DrawCallouts(*canvas, surface, 276);
    return CaptureCanvas(*canvas);
}
