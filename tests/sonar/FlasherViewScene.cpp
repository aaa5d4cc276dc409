/*
 * Builds the worlds in which the flasher tests, the golden pictures and the tool open a
 * FlasherView, then paints and captures them on the screen harness. FlasherWorld fills a
 * ChartViewWorld. OpenFlasherView prepares that world, selects colour scheme 0 and sends the open
 * event, and PaintFlasherView sends the active paint event. RenderFlasherViewPicture runs these
 * steps in that order inside one RunScreenScript call, on a canvas cleared to 0. The picture list
 * is built once, on the first call, as a function-local static that every caller then shares.
 */
#include "tests/sonar/FlasherViewScene.h"

#include <algorithm>

#include "sonar/SonarApi.h"

ChartViewWorld FlasherWorld(int32_t viewId)
{
    ChartViewWorld world;
    world.viewId = viewId;
    // Just short of 100 ft shown (115.52347 gives 100.00001), so that the scale takes the row of a
    // 100 ft band.
    world.rangeEnd = 115.5234f;
    return world;
}

FlasherView* OpenFlasherView(ScreenHarness& harness, const ChartViewWorld& world)
{
    PrepareChartViewWorld(world);
    // The chart's greys, which the ring's colours are.
    SonarSetColourScheme(0);
    ScreenCreateParams params = harness.Params(ViewKey{ViewTypeView, ViewKeyMiddle, world.viewId}, world.position,
                                               world.size);
    params.language = world.language;
    // The caller receives the view as a raw pointer and uses it within the same script that opened
    // it.
    auto* view = new FlasherView(params);
    view->HandleEvent(ScreenEventOpen);
    return view;
}

void PaintFlasherView(FlasherView& view) { view.HandleEvent(ScreenEventPaintActive); }

const std::vector<FlasherViewPicture>& FlasherViewPictures()
{
    static const std::vector<FlasherViewPicture> pictures = [] {
        // The stopped and 60x40 worlds start from the default world and change one thing each, so
        // each of their pictures differs from flasher-1006 only in that.
        ChartViewWorld stopped = FlasherWorld();
        stopped.chartRunning = false;
        ChartViewWorld small = FlasherWorld();
        small.position = Point(20, 30);
        small.size = Point(60, 40);
        return std::vector<FlasherViewPicture>{
            {"flasher-1006", FlasherWorld()},
            {"flasher-1007", FlasherWorld(FlasherViewTwoDials)},
            {"flasher-stopped", stopped},
            {"flasher-60x40", small},
        };
    }();
    return pictures;
}

GreyImage RenderFlasherViewPicture(const std::string& name)
{
    const auto& pictures = FlasherViewPictures();
    const auto found = std::find_if(pictures.begin(), pictures.end(),
                                    [&](const FlasherViewPicture& picture) { return picture.name == name; });
    // An unknown name returns an empty image without starting a script, which is the same result
    // as a script that did not end.
    if (found == pictures.end()) return GreyImage();
    GreyImage image;
    const bool ended = RunScreenScript([&](ScreenHarness& harness) {
        harness.ClearCanvas(0);
        FlasherView* view = OpenFlasherView(harness, found->world);
        PaintFlasherView(*view);
        image = harness.Capture();
    });
    // If RunScreenScript reports that the script did not end, any image it captured is dropped and
    // an empty one is returned.
    return ended ? image : GreyImage();
}

std::string FlasherViewGoldenPath(const std::string& name)
{
    return std::string(T7_FLASHER_VIEW_GOLDEN_DIR) + "/" + name + ".pgm";
}
