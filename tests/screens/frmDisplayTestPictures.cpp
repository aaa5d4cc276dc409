// The display test's four patterns, opened alone on contrast 10; the moving stripes eight pixels
// on.
#include "tests/screens/DisplayTestFixture.h"

namespace {

void PaintPattern(ScreenHarness& harness, int pattern, int16_t offset)
{
    DisplayTestRef screen = OpenDisplayTestAlone(harness);
    if (!screen) return;
    screen->pattern = pattern;
    screen->offset = offset;
    screen->HandleEvent(ScreenEventPaintActive);
    screen->HandleEvent(ScreenEventExitRelease);
    harness.TakeCalls();
}

}  // namespace

SCREEN_PICTURE(DisplayTestPattern1, "display-test-pattern-1") { PaintPattern(harness, 1, 0); }

SCREEN_PICTURE(DisplayTestPattern2, "display-test-pattern-2") { PaintPattern(harness, 2, 0); }

SCREEN_PICTURE(DisplayTestPattern3, "display-test-pattern-3") { PaintPattern(harness, 3, 0); }

SCREEN_PICTURE(DisplayTestPattern4, "display-test-pattern-4") { PaintPattern(harness, 4, 8); }
