// The world of the flasher view tests, its golden pictures, its tool and its benchmark: the chart
// view's world (ChartViewWorld: the screen harness, the records, the sensor monitor's depth and
// pings) with a FlasherView opened on the harness surface.
//
// Pictures: FlasherViewPictures lists the golden scenes; RenderFlasherViewPicture paints one (on a
// harness task, booting once per process) and captures the canvas. Goldens live in
// tests/sonar/golden/flasher/<name>.pgm; only FlasherViewTool --write-golden replaces one.
#pragma once

#include <string>
#include <vector>

#include "sonar/FlasherView.h"
#include "tests/sonar/SonarChartViewScene.h"

// A flasher world: view 1006 over the whole canvas, the band 0 to (just short of) 100 ft, the
// depth and the bottom at 60 ft.
ChartViewWorld FlasherWorld(int32_t viewId = FlasherViewOneDial);
// Prepares the world, selects the chart's colour scheme 0 and opens the view (ScreenEvent 0). On
// the harness task.
FlasherView* OpenFlasherView(ScreenHarness& harness, const ChartViewWorld& world);
// The view painted as the active pane.
void PaintFlasherView(FlasherView& view);

struct FlasherViewPicture {
    std::string name;
    ChartViewWorld world;
};

const std::vector<FlasherViewPicture>& FlasherViewPictures();
// The picture of name painted on a black canvas; empty when unknown or when the script hung.
GreyImage RenderFlasherViewPicture(const std::string& name);
std::string FlasherViewGoldenPath(const std::string& name);
