// The pictures of the readout, depth and blank views, on the harness canvas at the places the
// "Digital Data" group gives them (90 pixels wide) and in a few other sizes.
#include "sonar/BlankView.h"
#include "sonar/DepthView.h"
#include "sonar/DigitalReadoutView.h"
#include "tests/sonar/ReadoutViewScene.h"

namespace {

constexpr int PaneWidth = 90;
constexpr int ReadoutHeight = 45;

// Every value invalid (speed and distance not moving); the voltage has no flag.
ReadoutWorld Invalid()
{
    ReadoutWorld world;
    world.depthValid = false;
    world.moving = false;
    for (bool& valid : world.temperaturesValid) valid = false;
    return world;
}

// The seven readouts in a column at x.
void PaintReadoutColumn(ScreenHarness& harness, int x, int width)
{
    for (int row = 0; row < ReadoutRowCount; ++row) {
        const Point position(static_cast<int16_t>(x), static_cast<int16_t>(row * ReadoutHeight));
        auto view = OpenReadoutView<DigitalReadoutView>(harness, ReadoutFirstViewId + row, position,
                                                        Point(static_cast<int16_t>(width), ReadoutHeight));
        view->HandleEvent(ScreenEventPaintInactive);
    }
}

}  // namespace

// Statute units, Fahrenheit and feet: valid values at the left; invalid ones in the blink's on
// phase in the middle and in its off phase at the right, where only the voltage stays.
SCREEN_PICTURE(ReadoutsBlinkPhases, "readouts-blink-phases")
{
    SetReadoutWorld(ReadoutWorld());
    PaintReadoutColumn(harness, 0, PaneWidth);
    ReadoutWorld invalid = Invalid();
    SetReadoutWorld(invalid);
    PaintReadoutColumn(harness, 100, PaneWidth);
    invalid.blink = false;
    SetReadoutWorld(invalid);
    PaintReadoutColumn(harness, 200, PaneWidth);
}

// Metric units, Celsius and metres at the left; nautical units and fathoms in wider panes at the
// right.
SCREEN_PICTURE(ReadoutsMetricAndNautical, "readouts-metric-nautical")
{
    ReadoutWorld world;
    world.speedUnit = 2;
    world.temperatureUnit = 1;
    world.depthUnit = 2;
    SetReadoutWorld(world);
    PaintReadoutColumn(harness, 0, PaneWidth);
    world.speedUnit = 1;
    world.depthUnit = 1;
    SetReadoutWorld(world);
    PaintReadoutColumn(harness, 100, 220);
}

// Narrower panes: a title too wide for the title font is set in a smaller one.
SCREEN_PICTURE(ReadoutsNarrow, "readouts-narrow")
{
    SetReadoutWorld(ReadoutWorld());
    PaintReadoutColumn(harness, 0, 70);
    PaintReadoutColumn(harness, 80, 60);
}

// The depth view in the "Digital Data" corner: a valid depth with the shallow alarm raised in
// both blink phases (the depth stays, the shallow depth blinks), in feet; an invalid depth with
// the deep alarm raised in the off phase, in fathoms; a larger pane in metres; two other
// languages.
SCREEN_PICTURE(DepthViews, "depth-views")
{
    ReadoutWorld world;
    world.shallowRaised = true;
    SetReadoutWorld(world);
    auto on = OpenReadoutView<DepthView>(harness, DepthViewId, Point(0, 0), Point(PaneWidth, 92));
    on->HandleEvent(ScreenEventPaintInactive);
    SetBlinkState(false);
    auto off = OpenReadoutView<DepthView>(harness, DepthViewId, Point(100, 0), Point(PaneWidth, 92));
    off->HandleEvent(ScreenEventPaintInactive);

    world.depthUnit = 1;
    world.depthValid = false;
    world.shallowRaised = false;
    world.deepRaised = true;
    world.blink = false;
    SetReadoutWorld(world);
    auto fathoms = OpenReadoutView<DepthView>(harness, DepthViewId, Point(200, 0), Point(PaneWidth, 92));
    fathoms->HandleEvent(ScreenEventPaintInactive);

    world.depthUnit = 2;
    world.depthValid = true;
    world.deepRaised = false;
    SetReadoutWorld(world);
    auto metres = OpenReadoutView<DepthView>(harness, DepthViewId, Point(0, 100), Point(200, 150));
    metres->HandleEvent(ScreenEventPaintActive);

    // The longest labels beside the alarm boxes, in Russian and in Italian fathoms.
    world.depthUnit = 0;
    SetReadoutWorld(world);
    auto russian = OpenReadoutView<DepthView>(harness, DepthViewId, Point(210, 100), Point(PaneWidth, 92), 7);
    russian->HandleEvent(ScreenEventPaintInactive);
    world.depthUnit = 1;
    SetReadoutWorld(world);
    auto italian = OpenReadoutView<DepthView>(harness, DepthViewId, Point(210, 200), Point(PaneWidth, 92), 4);
    italian->HandleEvent(ScreenEventPaintInactive);
}

// A blank pane beside a "Digital Data" column, and a small one.
SCREEN_PICTURE(BlankViews, "blank-views")
{
    auto tall = OpenReadoutView<BlankView>(harness, 0, Point(90, 0), Point(230, 320));
    tall->HandleEvent(ScreenEventPaintActive);
    auto small = OpenReadoutView<BlankView>(harness, 0, Point(0, 0), Point(90, 92));
    small->HandleEvent(ScreenEventPaintInactive);
}
