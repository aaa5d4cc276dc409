// WalkLine: the integer line walker that feeds the line plotters of the canvas and the slider
// controls.
//
// Bresenham's walk with one refinement: the error starts one lower when the minor axis steps
// backwards, so a line walked from either end covers the same pixels.
#pragma once

// Called for each point; the walker returns what the last call returned.
using LinePlot = int (*)(void* context, int x, int y);

// Calls plot(context, x, y) for every point from (x0, y0) to (x1, y1), both ends included, and
// returns the last result.
int WalkLine(int x0, int y0, int x1, int y1, void* context, LinePlot plot);
