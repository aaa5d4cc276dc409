// The chart pictures of the golden-image test and its tool: the real Sonar task and simulator in
// virtual time from the start-up Random state, charting into a 320 x 1280 base image at zoom level
// 2 and two zoom images of a full-screen chart pane (289 x 304) at levels 0 and 2.
//
// A scene runs until 400 pings have been charted and captures the three bitmaps as they stand
// (rings of columns, the write column where the next ping goes). The harness boots once per
// process, so a process renders one scene.
#pragma once

#include <string>
#include <vector>

#include "tests/graphics/Pgm.h"

struct ChartPicture {
    std::string name;
    GreyImage image;
};

// The scenes: "default" (the stored defaults, fish symbols on, which hide the water column) and
// "fish-id-off" (the water column shows).
const std::vector<std::string>& ChartSceneNames();
// The base, quarter and full zoom pictures of the scene, named <scene>-base, <scene>-zoom0 and
// <scene>-zoom2; empty when the scene is unknown or the run failed.
std::vector<ChartPicture> RenderChartScene(const std::string& scene);
