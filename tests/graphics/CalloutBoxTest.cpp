// Call-out boxes on the real font 11: where the box beside a control and the box centred below a
// point land, when they are refused, and the state they leave on the surface.
#include "graphics/CalloutBox.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CanvasFixture.h"
#include "graphics/ColourScheme.h"
#include "graphics/Font.h"
#include "graphics/GraphicsServer.h"
#include "graphics/Surface.h"
#include "services/SharedHandle.h"

namespace {

// The surface starts at a level no call-out draws with (the box uses colours 11 and 12).
constexpr uint8_t Untouched = 5;

const char* const Short = "Help";
const char* const TwoLines = "Sets the depth of the shallow alarm";
// A word cut after its v's: its first line is exactly 154 pixels wide in font 11.
const char* const Widest = "mmmmmmiivvvvvvmm";

// Pairs the surface the call-out draws through with the canvas it is attached to, so a test can
// draw via the surface and then read the pixels back from the canvas.
struct Drawn {
    SurfaceRef surface;
    CanvasRef canvas;
};

// Fills a new canvas with Untouched and acquires a shared handle for it from the handle server.
// The handle is then attached to a fresh Surface, so whatever the call-out draws lands in pixels
// that Changed and PixelMap can inspect.
Drawn MakeSurface(int width, int height)
{
    Drawn d{new Surface, MakeCanvas(width, height, Untouched)};
    SharedHandle handle;
    HandleServerAcquire(d.canvas.Get(), handle);
    d.surface->Attach(handle);
    return d;
}

// Edges are inclusive. The default right and bottom of -1 make an empty box, since right is below
// left.
struct Box {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
};

// The bounding box of the pixels that changed.
Box Changed(const Canvas& canvas)
{
    // Starts inverted so that the first changed pixel sets all four edges. If nothing changed, the
    // box stays inverted: on a 320-wide canvas, right - left + 1 is -1 - 320 + 1 = -320.
    Box box{canvas.Width(), canvas.Height(), -1, -1};
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            if (canvas.PixelAt(x, y) == Untouched) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

// The box of a text: its wrapped size plus 6 each way.
Point BoxSize(const char* text)
{
    TextString wrapped;
    Point size;
    EXPECT_EQ(GraphicsWrapText(FontControlDefault, TextString::FromCString(text), 154, wrapped, size), GraphicsDone);
    return Point(static_cast<int16_t>(size.x + 6), static_cast<int16_t>(size.y + 6));
}

// Which edge of the box a case pins, and where.
enum Edge { Left, Right, CentreX, Top, Bottom };

// One row of the table: the surface size, the text, the control or point, whether a box is
// expected, and the edge values to check. The edge fields of refused rows are never read.
struct Placement {
    const char* name;
    bool centred;
    Point surface;
    const char* text;
    Point a;  // the control's top-left, or the point of a centred box
    Point b;  // the control's bottom-right
    bool drawn;
    Edge across;
    int acrossAt;
    Edge down;
    int downAt;
};

int EdgeOf(const Box& box, Edge edge)
{
    switch (edge) {
    case Left:
        return box.left;
    case Right:
        return box.right;
    case CentreX:
        // Half the inclusive width added to the left edge. A box spanning 130..189 is 60 wide, so
        // 130 + 30 = 160, which is the point a centred box is expected to sit on.
        return box.left + (box.right - box.left + 1) / 2;
    case Top:
        return box.top;
    case Bottom:
        return box.bottom;
    }
    return -1;
}

// Beside a control, the box's left edge is expected one column past the control's right (60 → 61).
// Its bottom is expected one row above the control's top (200 → 199), or its top one row below the
// control's bottom (20 → 21) when there is no room above. A right edge of 319 is the last column
// of a 320-wide surface.
const Placement Placements[] = {
    {"beside a control lower down: above it, right of it", false, {320, 320}, Short, {10, 200}, {60, 220}, true,
     Left, 61, Bottom, 199},
    {"a control at the top: below it", false, {320, 320}, Short, {10, 0}, {60, 20}, true, Left, 61, Top, 21},
    {"154 wide beside a control ending at 200: moved left to 319", false, {320, 320}, Widest, {100, 150},
     {200, 170}, true, Right, 319, Bottom, 149},
    {"wider than the surface", false, {100, 100}, Widest, {0, 50}, {10, 60}, false, Left, 0, Top, 0},
    {"no room above nor below", false, {320, 60}, TwoLines, {10, 10}, {60, 40}, false, Left, 0, Top, 0},
    {"a control beyond the last row", false, {320, 100}, Short, {10, 130}, {60, 150}, false, Left, 0, Top, 0},
    {"centred below the point", true, {320, 320}, Short, {160, 100}, {}, true, CentreX, 160, Top, 100},
    {"centred: kept off the left edge", true, {320, 320}, TwoLines, {5, 100}, {}, true, Left, 0, Top, 100},
    {"centred: kept off the right edge", true, {320, 320}, TwoLines, {315, 100}, {}, true, Right, 319, Top, 100},
    {"centred: moved up off the bottom", true, {320, 320}, TwoLines, {160, 310}, {}, true, CentreX, 160, Bottom,
     319},
    {"centred: wider than the surface", true, {100, 320}, Widest, {50, 10}, {}, false, Left, 0, Top, 0},
    {"centred: taller than the surface", true, {320, 30}, TwoLines, {160, 0}, {}, false, Left, 0, Top, 0},
};

}  // namespace

TEST(CalloutBox, PlacesTheBoxOnTheSurfaceOrRefusesIt)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    // Guards the table's numbers: if the font no longer wraps Widest to 154 pixels, every expected
    // edge for it would shift.
    ASSERT_EQ(BoxSize(Widest).x, 160) << "the widest text no longer wraps to 154 pixels";
    for (const Placement& p : Placements) {
        // A fresh surface for each case, so pixels from an earlier case cannot show up in this
        // one.
        Drawn d = MakeSurface(p.surface.x, p.surface.y);
        const std::vector<std::string> before = PixelMap(*d.canvas);
        const TextString text = TextString::FromCString(p.text);
        bool result =
            p.centred ? DrawCentredCalloutBox(d.surface, text, p.a) : DrawCalloutBox(d.surface, text, p.a, p.b);
        // ASSERT stops the test at the first wrong result, because the checks below would be
        // meaningless for a box that was drawn or refused unexpectedly.
        ASSERT_EQ(result, p.drawn) << p.name;
        if (!p.drawn) {
            // A refused call-out must leave every pixel as it was, not just the area the box would
            // have covered.
            EXPECT_EQ(PixelMap(*d.canvas), before) << p.name;
            continue;
        }
        const Box box = Changed(*d.canvas);
        const Point size = BoxSize(p.text);
        // The changed pixels must span exactly the text's wrapped size plus 6, so the outline and
        // fill cover the whole box and nothing outside it.
        EXPECT_EQ(box.right - box.left + 1, size.x) << p.name;
        EXPECT_EQ(box.bottom - box.top + 1, size.y) << p.name;
        EXPECT_EQ(EdgeOf(box, p.across), p.acrossAt) << p.name;
        EXPECT_EQ(EdgeOf(box, p.down), p.downAt) << p.name;
    }
}

// With an empty text both calls report success yet change no pixel. A surface never attached to a
// canvas, or a null SurfaceRef, makes them return false.
TEST(CalloutBox, AnEmptyTextDrawsNothingAndASurfaceWithoutASizeRefuses)
{
    Drawn d = MakeSurface(320, 320);
    const std::vector<std::string> before = PixelMap(*d.canvas);
    EXPECT_TRUE(DrawCalloutBox(d.surface, TextString(), Point(10, 200), Point(60, 220)));
    EXPECT_TRUE(DrawCentredCalloutBox(d.surface, TextString(), Point(160, 100)));
    EXPECT_EQ(PixelMap(*d.canvas), before);

    SurfaceRef unattached = new Surface;
    const TextString text = TextString::FromCString(Short);
    EXPECT_FALSE(DrawCalloutBox(unattached, text, Point(10, 200), Point(60, 220)));
    EXPECT_FALSE(DrawCentredCalloutBox(unattached, text, Point(160, 100)));
    EXPECT_FALSE(DrawCalloutBox(SurfaceRef(), text, Point(10, 200), Point(60, 220)));
}

TEST(CalloutBox, DrawsTheTextInTheBoxAndLeavesTheStandardRoles)
{
    ASSERT_NE(FontByNumber(FontControlDefault), nullptr) << "needs the real fonts";
    for (bool centred : {false, true}) {
        Drawn d = MakeSurface(320, 320);
        for (int role = 0; role < ColourRoleCount; ++role) d.canvas->SetColourCode(role, 16 + 9);
        // A font other than the control font, so that resetting to font 11 can be seen in the
        // final state.
        d.canvas->SetFont(FontByNumber(2));
        const TextString text = TextString::FromCString(TwoLines);
        ASSERT_TRUE(centred ? DrawCentredCalloutBox(d.surface, text, Point(160, 100))
                            : DrawCalloutBox(d.surface, text, Point(10, 200), Point(60, 220)));
        const Box box = Changed(*d.canvas);

        const uint8_t ink = LevelOfCode(SchemeColourCode(12));
        const uint8_t fill = LevelOfCode(SchemeColourCode(11));
        // Ink and fill must differ, or the scan below could not tell text pixels from background.
        ASSERT_NE(ink, fill);
        // Inverted like Changed's start, so the first ink pixel inside the border sets all four
        // edges of the text's extent.
        Box inked{box.right, box.bottom, box.left, box.top};
        for (int y = box.top; y <= box.bottom; ++y) {
            for (int x = box.left; x <= box.right; ++x) {
                uint8_t level = d.canvas->PixelAt(x, y);
                // Every pixel on the box's border must be ink, so the outline is one pixel wide
                // all round.
                bool edge = x == box.left || x == box.right || y == box.top || y == box.bottom;
                if (edge) {
                    EXPECT_EQ(level, ink) << "outline at " << x << ", " << y;
                } else if (level == ink) {
                    inked = Box{std::min(inked.left, x), std::min(inked.top, y), std::max(inked.right, x),
                                std::max(inked.bottom, y)};
                } else {
                    EXPECT_EQ(level, fill) << "background at " << x << ", " << y;
                }
            }
        }
        // The wrapped text alone, drawn at (3, 3) in font 11: the box's text lies where it does.
        CanvasRef alone = MakeCanvas(200, 100, Untouched);
        // The text drawn in ink on its own canvas at (3, 3), so its extent can be compared with
        // the ink found inside the box.
        alone->SetColourCode(ColourRoleTextBody, 16 + ink);
        alone->SetFont(FontByNumber(FontControlDefault));
        TextString wrapped;
        Point wrappedSize;
        GraphicsWrapText(FontControlDefault, text, 154, wrapped, wrappedSize);
        alone->DrawText(3, 3, 0, 0, wrapped);
        const Box expected = Changed(*alone);
        ASSERT_LT(expected.left, expected.right) << "the text alone draws something";
        // The box's text extent, measured from the box's top-left, must equal the lone text's
        // extent, so the text sits 3 pixels in from the box's corner.
        EXPECT_EQ(inked.left - box.left, expected.left);
        EXPECT_EQ(inked.top - box.top, expected.top);
        EXPECT_EQ(inked.right - box.left, expected.right);
        EXPECT_EQ(inked.bottom - box.top, expected.bottom);

        // After drawing, the foreground is ink, text body and background take scheme colours 7 and
        // 6, the font is the control font, and the clip rectangle is the box itself.
        const CanvasState& state = d.canvas->State();
        EXPECT_EQ(state.roles[ColourRoleForeground], ink);
        EXPECT_EQ(state.roles[ColourRoleTextBody], LevelOfCode(SchemeColourCode(7)));
        EXPECT_EQ(state.roles[ColourRoleBackground], LevelOfCode(SchemeColourCode(6)));
        EXPECT_EQ(state.roles[ColourRoleTextOutline], 9) << "roles the box does not use stay";
        EXPECT_EQ(state.font, FontByNumber(FontControlDefault));
        EXPECT_TRUE(state.clip == (ClipRect{static_cast<int16_t>(box.left), static_cast<int16_t>(box.top),
                                            static_cast<int16_t>(box.right), static_cast<int16_t>(box.bottom)}));
    }
}
