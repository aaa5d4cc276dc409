/*
 * Paints an unchoosable pane as a raised frame with a patterned box inset two pixels within it. It
 * paints nothing when there is no surface.
 */
#include "sonar/BlankView.h"

#include "graphics/DrawingConstants.h"

namespace {

constexpr int BlankPattern = 1;

}  // namespace

BlankView::BlankView(const ScreenCreateParams& params) : Screen(params) { choosable = 0; }

void BlankView::Paint()
{
    if (!surface) return;
    Surface& s = *surface;
    s.DrawFramedBox(position.x, position.y, bottomRight.x, bottomRight.y, BoxStyleRaised);
    s.SetPattern(BlankPattern);
    s.DrawFramedBox(position.x + 2, position.y + 2, bottomRight.x - 2, bottomRight.y - 2, BoxStylePattern);
}
