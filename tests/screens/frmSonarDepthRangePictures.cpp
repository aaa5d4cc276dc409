// The depth range screen's picture over a mid-grey canvas: under the automatic range with the
// bottom at 40 ft on a 60 ft range, the ranges that would not keep the bottom between 40 and 95
// per cent of them are greyed.
#include "screens/frmSonarDepthRange.h"
#include "tests/screens/SonarRangeWorld.h"

SCREEN_PICTURE(SonarDepthRangeGreyed, "sonar-depth-range-greyed")
{
    harness.ClearCanvas(8);
    RangeWorld world;
    world.rangeEnd = EndForLimit(60.0f);
    StoreRangeWorld(world);
    RecordingViewFactory factory;
    CountedRef<frmSonarDepthRange, DestroyScreen> screen =
        new frmSonarDepthRange(RangeScreenParams(harness, factory, SonarDepthRangeScreenId));
    screen->HandleEvent(ScreenEventOpen);
    screen->HandleEvent(ScreenEventPaintActive);
    harness.TakeCalls();
}
