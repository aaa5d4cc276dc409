// WalkLine: flat lines step x every point and y when the error turns non-negative; steep lines
// the other way round.
#include "graphics/LineWalker.h"

#include <cstdlib>

int WalkLine(int x0, int y0, int x1, int y1, void* context, LinePlot plot)
{
    int dx = std::abs(x1 - x0);
    int dy = std::abs(y1 - y0);
    int sx = x1 >= x0 ? 1 : -1;
    int sy = y1 >= y0 ? 1 : -1;
    int x = x0;
    int y = y0;
    int result = 0;
    if (dx >= dy) {
        int err = sy < 0 ? -dx - 1 : -dx;
        for (;;) {
            result = plot(context, x, y);
            if (x == x1) return result;
            err += 2 * dy;
            if (err >= 0) {
                y += sy;
                err -= 2 * dx;
            }
            x += sx;
        }
    }
    int err = sx < 0 ? -dy - 1 : -dy;
    for (;;) {
        result = plot(context, x, y);
        if (y == y1) return result;
        err += 2 * dx;
        if (err >= 0) {
            x += sx;
            err -= 2 * dy;
        }
        y += sy;
    }
}
