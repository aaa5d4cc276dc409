// The test scene: one picture that shows every box style, line style, circle mode, triangle mode
// and image and copy operation of the canvas, for the golden-image test and for a reviewer's eye.
//
// Layout of the 320 x 420 picture, top to bottom: box styles 0 to 25 left to right in rows of
// seven; line styles 0 to 4, each cell framed and clipped just inside its frame; circle modes 0
// to 4 (mode 4 running over the left clip edge); triangle modes 0 to 4, rotated by 15 degrees
// more in each cell; icons (plain, anchored, with halo), a ring canvas with wrapped icons, a
// copy with the source partly outside, a mapped copy at an odd column, a tiled copy with row
// shift 1 and a scrolled area; then a bitmap with transparency, the run-length dial, pattern
// rows, bar rows, stretched rows (shrink and grow) and a packed image.
#pragma once

#include "Pgm.h"
#include "graphics/ImageRow.h"

constexpr int SceneWidth = 320;
constexpr int SceneHeight = 420;

// The scene's icon set: entry 0 a 4 x 4 pattern, entry 1 an 11 x 9 icon with hot spot (5, 4)
// using values 1, 2 and 3, entry 2 empty; alias 0 names entry 1. Built on first use.
const ImageRow& SceneIconSet();

// Renders the scene on a fresh canvas and returns its pixels (an empty image when the heap has no
// room for the canvas).
GreyImage RenderScene();
