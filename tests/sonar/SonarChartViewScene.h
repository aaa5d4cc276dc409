// The world of the chart view tests, its golden pictures, its tool and its benchmark: the screen
// harness (booted kernel, 320 x 320 canvas, recording GroupManager), settings records stored as a
// case asks, the sonar engine's base chart image (owner {0, 0}, 320 x 1280 at level 2, as the
// sensor monitor registers it) drawn with a fixed chart, the sensor monitor's values and ping set
// by hand, and a SonarChartView opened on the harness surface.
//
// The view draws the overlay fields of its slot, which the world stores (none unless it says).
//
// The fixed chart: a water column in level 2 with a faint layer and a school of fish, and a flat
// bottom from the case's bottom depth down (level 15 for its first rows, then level 9). The ping
// of each channel shows the same picture: samples of 30 over the water, 255 for the bottom's first
// 24 samples and 140 below, over the view's range unless the case says otherwise.
//
// Pictures: SonarChartViewPictures lists the golden scenes; RenderChartViewPicture paints one
// (on a harness task, booting once per process) and captures the canvas. Goldens live in
// tests/sonar/golden/chartview/<name>.pgm; only SonarChartViewTool --write-golden replaces one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Point.h"
#include "sonar/SonarChartView.h"
#include "tests/graphics/Pgm.h"
#include "tests/ui/ScreenHarness.h"

struct ChartViewWorld {
    int32_t viewId = ChartViewFull;
    Point position = Point(0, 0);
    Point size = Point(320, 320);
    float rangeStart = 0.0f;
    float rangeEnd = 115.52347f;
    bool autoRange = false;
    bool chartRunning = true;
    float pingSpeed = 0.0f;
    bool secondFrequency = false;
    bool fishId = true;
    bool simulatorOn = false;
    int32_t depthUnit = 0;
    ChartZoomState zoom;
    ChartOverlayOptions options;
    // Sensor monitor values, feet.
    float depth = 60.0f;
    bool depthValid = true;
    float keelOffset = 0.0f;
    float zoneUpper = 20.0f;
    float zoneLower = 40.0f;
    // The flat bottom of the fixed chart and of the pings, feet.
    float bottomDepth = 60.0f;
    uint8_t pingThreshold = 40;
    // The pings' range; the view's range when both are 0.
    float pingRangeStart = 0.0f;
    float pingRangeEnd = 0.0f;
    int32_t language = 0;
    // The overlay fields the view's slot stores (record 84), with the water speed (knots), water
    // temperature (degrees Celsius) and supply voltage (hundredths of a volt) they show.
    std::vector<OverlayDataItem> overlayItems;
    float speed = 0.0f;
    float waterTemperature = 0.0f;
    int32_t supplyVoltage = 0;
};

// Stores the world's records, registers the base chart (once per process) and draws it, and sets
// the sensor monitor. On the harness task.
void PrepareChartViewWorld(const ChartViewWorld& world);
// PrepareChartViewWorld, then opens the view (ScreenEvent 0). On the harness task.
SonarChartView* OpenChartView(ScreenHarness& harness, const ChartViewWorld& world);
// The view painted as the active pane.
void PaintChartView(SonarChartView& view);

struct ChartViewPicture {
    std::string name;
    ChartViewWorld world;
};

const std::vector<ChartViewPicture>& SonarChartViewPictures();
// The picture of name painted on a black canvas; empty when unknown or when the script hung.
GreyImage RenderChartViewPicture(const std::string& name);
std::string ChartViewGoldenPath(const std::string& name);
