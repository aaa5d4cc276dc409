// Canvas vector drawing: spans, clipped lines in five styles, bar rows, triangles and circles.
//
// Lines are walked by WalkLine with one of five plotters chosen once per line; the fill styles
// span to the clip edge on the first point of every row and, for a clipped line, also fill the
// rows beyond its ends down to (not including) the clip's bottom row. Triangles are rotated with
// the integer sine and cosine (65536 = 1) and filled in 24.8 fixed point, rounding halves away
// from zero. Circles use the midpoint walk; the outside-filled mode leaves the clip's bottom row
// as it was. Where an operation draws in another role it sets role 0 for the call and puts it
// back on return.
#include <cstdint>
#include <cstdlib>

#include "graphics/Canvas.h"
#include "graphics/LineWalker.h"
#include "runtime/IntegerTrig.h"

namespace {

// Role 0 set to another level for the life of a scope.
class ForegroundAs {
public:
    // The constructor saves the current level before overwriting it, and the destructor puts it
    // back. Copying is barred so the level is restored only once.
    ForegroundAs(uint8_t& role0, uint8_t level) : role0_(role0), saved_(role0) { role0_ = level; }
    ~ForegroundAs() { role0_ = saved_; }
    ForegroundAs(const ForegroundAs&) = delete;
    ForegroundAs& operator=(const ForegroundAs&) = delete;

private:
    uint8_t& role0_;
    uint8_t saved_;
};

// Zero counts as negative here.
int Sign(int v) { return v > 0 ? 1 : -1; }

// 24.8 to whole pixels, halves away from zero.
int RoundFixed(int64_t v) { return static_cast<int>(v >= 0 ? (v + 128) >> 8 : (v + 127) >> 8); }

// The change of x per row in 24.8 from a to b (b below a).
int64_t Slope(Point a, Point b)
{
    int64_t rows = b.y - a.y;
    if (rows == 0) return 0;
    // The result is dx * 256 / rows, cut toward zero. From (0, 0) to (3, 2) it is 384, which is
    // 1.5 pixels per row.
    return (static_cast<int64_t>(b.x - a.x) * 256 * 256) / (rows * 256);
}

// The major-axis step of an edge: (sign(dx), 0) for a flat edge, (0, sign(dy)) otherwise.
void EdgeStep(int dx, int dy, int& e, int& f)
{
    // A diagonal edge, where |dy| equals |dx|, counts as vertical. A zero-length edge gives (0,
    // -1).
    if (std::abs(dy) < std::abs(dx)) {
        e = Sign(dx);
        f = 0;
    } else {
        e = 0;
        f = Sign(dy);
    }
}

}  // namespace

// The plotter context of one line.
struct LinePlotContext {
    // The canvas every plotter draws on.
    Canvas* canvas;
    // Set when the line moves more in y than in x; it chooses the side the thick plotters widen
    // toward.
    bool steep;
    // The row of the last fill span; DrawLine starts it at -1.
    int lastRow;

    static int Plain(void* context, int x, int y)
    {
        static_cast<LinePlotContext*>(context)->canvas->PutPixel(x, y);
        return 0;
    }

    static int Thick(void* context, int x, int y)
    {
        auto* self = static_cast<LinePlotContext*>(context);
        Canvas* canvas = self->canvas;
        const ClipRect& clip = canvas->state_.clip;
        canvas->PutPixel(x, y);
        // A steep line is widened to the right and a flat one downward, unless that side already
        // lies on the clip edge.
        if (self->steep) {
            if (x < clip.right) canvas->PutPixel(x + 1, y);
        } else if (y < clip.bottom) {
            canvas->PutPixel(x, y + 1);
        }
        return 0;
    }

    static int Thicker(void* context, int x, int y)
    {
        // Thicker adds the pixel on the other side, giving a line three pixels across.
        Thick(context, x, y);
        auto* self = static_cast<LinePlotContext*>(context);
        Canvas* canvas = self->canvas;
        const ClipRect& clip = canvas->state_.clip;
        if (self->steep) {
            if (x > clip.left) canvas->PutPixel(x - 1, y);
        } else if (y > clip.top) {
            canvas->PutPixel(x, y - 1);
        }
        return 0;
    }

    static int FillRight(void* context, int x, int y)
    {
        auto* self = static_cast<LinePlotContext*>(context);
        Canvas* canvas = self->canvas;
        const ClipRect& clip = canvas->state_.clip;
        // Later points on a row already spanned are plotted alone.
        if (y == self->lastRow) {
            canvas->PutPixel(x, y);
        } else {
            self->lastRow = y;
            // The span runs from the point to the clip's right edge, and is skipped when the point
            // lies past that edge.
            if (x <= clip.right) canvas->DrawHorizontalSpan(x, y, clip.right);
        }
        return 0;
    }

    static int FillLeft(void* context, int x, int y)
    {
        auto* self = static_cast<LinePlotContext*>(context);
        Canvas* canvas = self->canvas;
        const ClipRect& clip = canvas->state_.clip;
        if (y == self->lastRow) {
            canvas->PutPixel(x, y);
        } else {
            self->lastRow = y;
            // The mirror of FillRight: the span runs from the clip's left edge to the point, and
            // is skipped when the point lies left of that edge.
            if (x >= clip.left) canvas->DrawHorizontalSpan(clip.left, y, x);
        }
        return 0;
    }
};

namespace {

// The table is indexed by line style, so its order must follow the LineStyle numbers: plain,
// thick, thicker, fill right, fill left.
constexpr LinePlot LinePlotters[LineStyleCount] = {LinePlotContext::Plain, LinePlotContext::Thick,
                                                   LinePlotContext::Thicker, LinePlotContext::FillRight,
                                                   LinePlotContext::FillLeft};

}  // namespace

// Neither span is cut to the clip rectangle; both draw in the current role 0 level.
void Canvas::DrawVerticalSpan(int x, int y0, int y1) { FillColumn(x, y0, y1, state_.roles[ColourRoleForeground]); }

void Canvas::DrawHorizontalSpan(int x0, int y, int x1) { FillSpan(x0, y, x1, state_.roles[ColourRoleForeground]); }

// The ends may come in either order. A line off the clip rows, or one cut to nothing, draws
// nothing.
void Canvas::DrawHorizontalLine(int x0, int y, int x1)
{
    const ClipRect& clip = state_.clip;
    if (y < clip.top || y > clip.bottom) return;
    if (x1 < x0) {
        int t = x0;
        x0 = x1;
        x1 = t;
    }
    if (x0 < clip.left) x0 = clip.left;
    if (x1 > clip.right) x1 = clip.right;
    if (x0 <= x1) DrawHorizontalSpan(x0, y, x1);
}

void Canvas::DrawVerticalLine(int x, int y0, int y1)
{
    const ClipRect& clip = state_.clip;
    if (x < clip.left || x > clip.right) return;
    if (y1 < y0) {
        int t = y0;
        y0 = y1;
        y1 = t;
    }
    if (y0 < clip.top) y0 = clip.top;
    if (y1 > clip.bottom) y1 = clip.bottom;
    if (y0 <= y1) DrawVerticalSpan(x, y0, y1);
}

void Canvas::FillRectWithLevel(int x0, int y0, int x1, int y1, uint8_t level) { FillRect(x0, y0, x1, y1, level); }

// The corners may be given in either order, and edges that only touch the clip count as
// overlapping.
bool Canvas::RectIntersectsClip(int x0, int y0, int x1, int y1) const
{
    const ClipRect& clip = state_.clip;
    int left = x0 < x1 ? x0 : x1;
    int right = x0 < x1 ? x1 : x0;
    int top = y0 < y1 ? y0 : y1;
    int bottom = y0 < y1 ? y1 : y0;
    return left <= clip.right && right >= clip.left && top <= clip.bottom && bottom >= clip.top;
}

// The foreground part runs to xSplit itself, and the background part then overwrites that pixel.
// For 0, 5, 9, pixels 0..4 end in the foreground and 5..9 in the background.
void Canvas::DrawBarRow(int x0, int y, int xSplit, int x1)
{
    if (x1 < x0) return;
    if (x0 < xSplit) DrawHorizontalSpan(x0, y, xSplit);
    if (x1 >= xSplit) FillSpan(xSplit, y, x1, state_.roles[ColourRoleBackground]);
}

void Canvas::DrawLine(int x0, int y0, int x1, int y1, int style, bool clip)
{
    // Any style out of range is drawn plain.
    if (style < 0 || style >= LineStyleCount) style = LineStylePlain;
    // A flat line, with y0 equal to y1, counts as upward, so its fill side is swapped too.
    bool downwards = y0 < y1;
    // The fill stays on the same side of the line as seen on screen whichever way it is drawn.
    if (!downwards && style == LineStyleFillRight) {
        style = LineStyleFillLeft;
    } else if (!downwards && style == LineStyleFillLeft) {
        style = LineStyleFillRight;
    }
    if (clip) {
        // A line that ClipLine rejects draws nothing, not even the fill rows.
        if (ClipLine(x0, y0, x1, y1) == 0) return;
        if (style == LineStyleFillRight || style == LineStyleFillLeft) {
            const ClipRect& rect = state_.clip;
            // Which end is the upper one comes from the direction found before clipping.
            int upperX = downwards ? x0 : x1;
            int upperY = downwards ? y0 : y1;
            int lowerX = downwards ? x1 : x0;
            int lowerY = downwards ? y1 : y0;
            bool right = style == LineStyleFillRight;
            // Rows above the upper end are filled from that end's x to the chosen clip edge, and
            // rows from the lower end downward are filled from its x. The filled side thus runs
            // past both ends of the line.
            for (int y = rect.top; y < upperY; ++y) {
                if (right) {
                    DrawHorizontalSpan(upperX, y, rect.right);
                } else {
                    DrawHorizontalSpan(rect.left, y, upperX);
                }
            }
            for (int y = lowerY; y < rect.bottom; ++y) {
                if (right) {
                    DrawHorizontalSpan(lowerX, y, rect.right);
                } else {
                    DrawHorizontalSpan(rect.left, y, lowerX);
                }
            }
        }
    }
    // lastRow starts at -1, so the fill plotters take the first point as a new row.
    LinePlotContext context{this, std::abs(x1 - x0) < std::abs(y1 - y0), -1};
    WalkLine(x0, y0, x1, y1, &context, LinePlotters[style]);
}

void Canvas::DrawTriangle(const Point (&points)[3], int mode, int angle, Point centre, int scale)
{
    Point p[3] = {points[0], points[1], points[2]};
    // A scale of zero leaves the points as given, with no rotation and no move to the centre.
    if (scale != 0) {
        // The factors are 16.16, so (x * c) >> 16 is x * cos * scale. At 90 degrees with scale 1,
        // (10, 0) becomes (0, 10) before the centre is added.
        int64_t s = static_cast<int64_t>(SinDegrees(angle)) * scale;
        int64_t c = static_cast<int64_t>(CosDegrees(angle)) * scale;
        for (Point& point : p) {
            int64_t x = point.x;
            int64_t y = point.y;
            // Results are cut to 16 bits.
            auto rx = static_cast<int16_t>((x * c - y * s) >> 16);
            auto ry = static_cast<int16_t>((y * c + x * s) >> 16);
            point = Point(static_cast<int16_t>(rx + centre.x), static_cast<int16_t>(ry + centre.y));
        }
    }
    // The fill comes first, so the outline and highlight are drawn over it.
    if (mode == TriangleFill || mode == TriangleFillOutlined || mode == TriangleFillOutlinedHighlight) {
        FillTriangle(p);
    }
    if (mode == TriangleOutline || mode == TriangleFillOutlined || mode == TriangleFillOutlinedHighlight) {
        DrawLine(p[0].x, p[0].y, p[1].x, p[1].y, LineStylePlain, true);
        DrawLine(p[1].x, p[1].y, p[2].x, p[2].y, LineStylePlain, true);
        DrawLine(p[0].x, p[0].y, p[2].x, p[2].y, LineStylePlain, true);
    }
    if (mode == TriangleFillOutlinedHighlight || mode == TriangleHighlight) HighlightTriangle(p);
}

void Canvas::FillTriangle(const Point (&p)[3])
{
    // Spans are filled in the background level, each cut by FillClippedSpan.
    uint8_t level = state_.roles[ColourRoleBackground];
    auto row = [&](int y, int64_t a, int64_t b) {
        int xa = RoundFixed(a);
        int xb = RoundFixed(b);
        if (xa <= xb) {
            FillClippedSpan(xa, y, xb, level);
        } else {
            FillClippedSpan(xb, y, xa, level);
        }
    };
    // top is the highest vertex, the lowest index on a tie. first and second are the other two in
    // index order; mid is the higher of them (first on a tie) and last is the lower.
    int top = 0;
    for (int i = 1; i < 3; ++i) {
        if (p[i].y < p[top].y) top = i;
    }
    int first = top == 0 ? 1 : 0;
    int second = top == 2 ? 1 : 2;
    int mid = p[first].y <= p[second].y ? first : second;
    int last = mid == first ? second : first;
    Point t = p[top];
    Point m = p[mid];
    Point l = p[last];
    // Both edges start at the top vertex in 24.8. Edge A runs top to mid and then mid to last;
    // edge B runs top to last.
    int64_t posA = static_cast<int64_t>(t.x) * 256;
    int64_t posB = posA;
    int64_t slopeA = Slope(t, m);
    int64_t slopeB = Slope(t, l);
    // With a flat top, the top row is drawn from t to m at once and edge A starts at m heading for
    // l.
    if (m.y == t.y) {
        row(t.y, static_cast<int64_t>(t.x) * 256, static_cast<int64_t>(m.x) * 256);
        posA = static_cast<int64_t>(m.x) * 256;
        slopeA = Slope(m, l);
    }
    // Each row from the top down to, but not including, the last vertex's row is filled, then both
    // edges step. On reaching mid's row, A takes the mid-to-last slope but carries on from its own
    // running x rather than from m.x.
    for (int y = t.y; y < l.y; ++y) {
        row(y, posA, posB);
        posA += slopeA;
        posB += slopeB;
        if (y + 1 == m.y) slopeA = Slope(m, l);
    }
    // The last row is drawn only where the two edges end apart.
    if (posA != posB) row(l.y, posA, posB);
}

void Canvas::HighlightTriangle(const Point (&p)[3])
{
    // Edges are drawn in the light bevel level; role 0 is put back when highlight goes out of
    // scope.
    ForegroundAs highlight(state_.roles[ColourRoleForeground], state_.roles[ColourRoleBevelInnerTopLeft]);
    for (int i = 0; i < 3; ++i) {
        Point a = p[i];
        Point b = p[(i + 1) % 3];
        Point before = p[(i + 2) % 3];
        int e = 0;
        int f = 0;
        int g = 0;
        int u = 0;
        // (e, f) is the step of this edge from a to b, and (g, u) is the step of the edge arriving
        // at a.
        EdgeStep(b.x - a.x, b.y - a.y, e, f);
        EdgeStep(a.x - before.x, a.y - before.y, g, u);
        int cx = 0;
        int cy = 0;
        // This picks the corner pixel's offset from a. It is the previous edge's step when this
        // edge turns back on it, and otherwise a mix of the two steps.
        bool reverses = (g != 0 && g == -e) || (u != 0 && u == -f);
        if (reverses) {
            cx = g;
            cy = u;
        } else if (g == 0 || f == 0) {
            if (u != 0 && e != 0) {
                cx = -e;
                cy = u;
            } else {
                cx = e;
                cy = f;
            }
        } else {
            cx = g;
            cy = -f;
        }
        PutPixelClipped(a.x + cx, a.y + cy);
        // The edge line is moved one pixel across its major step by (f, -e): up for an edge
        // running right, and right for one running down.
        DrawLine(a.x + f, a.y - e, b.x + f, b.y - e, LineStylePlain, true);
    }
}

void Canvas::DrawCircle(int cx, int cy, int radius, int mode)
{
    const ClipRect& clip = state_.clip;
    // A circle whose bounding square misses the clip is not walked, but the outside-filled mode
    // still fills the clip in the background level.
    if (!RectIntersectsClip(cx - radius, cy - radius, cx + radius, cy + radius)) {
        if (mode == CircleOutsideFilled) {
            FillRect(clip.left, clip.top, clip.right, clip.bottom - 1, state_.roles[ColourRoleBackground]);
        }
        return;
    }
    WalkCircle(cx, cy, radius, mode);
    // The outlined modes make a second pass that draws the outline in the foreground level.
    if (mode == CircleDiscOutlined || mode == CircleOutsideFilled) WalkCircle(cx, cy, radius, CircleOutline);
}

void Canvas::WalkCircle(int cx, int cy, int radius, int mode)
{
    bool filled = mode == CircleDisc || mode == CircleDiscOutlined || mode == CircleOutsideFilled;
    // The filled modes draw with role 0 set to the background level, so the span helpers and the
    // fills below use that level.
    ForegroundAs colour(state_.roles[ColourRoleForeground],
                        filled ? state_.roles[ColourRoleBackground] : state_.roles[ColourRoleForeground]);
    if (mode == CircleOutsideFilled) {
        const ClipRect& clip = state_.clip;
        uint8_t level = state_.roles[ColourRoleForeground];
        // The clip rows above the circle's top (cy - radius - 1 and up) are filled, and so are the
        // rows from its bottom row cy + radius downward, each end cut to the clip.
        int aboveEnd = cy - radius - 1 < clip.bottom ? cy - radius - 1 : clip.bottom;
        FillRect(clip.left, clip.top, clip.right, aboveEnd, level);
        int belowStart = cy + radius > clip.top ? cy + radius : clip.top;
        FillRect(clip.left, belowStart, clip.right, clip.bottom - 1, level);
    }
    auto apply = [&](int x, int y) {
        switch (mode) {
        case CircleThickOutline:
            PlotThickCirclePoints(x, y, cx, cy);
            break;
        case CircleDisc:
        case CircleDiscOutlined:
            FillDiscSpans(x, y, cx, cy);
            break;
        case CircleOutsideFilled:
            FillOutsideSpans(x, y, cx, cy);
            break;
        default:
            PlotCirclePoints(x, y, cx, cy);
            break;
        }
    };
    // For radius 3, apply gets (0, 3) and (1, 3), then (2, 2) after the loop; d goes -3, 3, 5 and
    // y drops after x = 1.
    int d = 3 - 2 * radius;
    int y = radius;
    int x = 0;
    // x runs up from 0 while it stays below y, so only one eighth of the circle is walked here.
    while (x < y) {
        apply(x, y);
        if (d < 0) {
            d += 4 * x + 6;
        } else {
            d += 4 * (x - y) + 10;
            y -= 1;
        }
        x += 1;
    }
    // The point where x meets y is applied once, after the loop.
    if (x == y) apply(x, y);
}
