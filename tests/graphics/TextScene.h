// The text picture: the text renderers of the canvas in the real fonts, for the golden-image test
// and for a reviewer's eye.
//
// Layout of the 320 x 400 picture, top to bottom: the position flags, each cell's anchor marked
// with a cross; the passes (plain, two-tone with its ring, shadow, the four role colours); a text
// box with a highlighted span; a line drawn on a 320-wide ring canvas across its right edge,
// copied in twice side by side so the seam shows; the quarter-turn renderer in a vertical title
// bar; both font pages; a call-out beside a control and a centred call-out below a point.
#pragma once

#include "Pgm.h"

constexpr int TextSceneWidth = 320;
constexpr int TextSceneHeight = 400;

// Renders the picture on a fresh canvas (an empty image when the heap has no room for it).
GreyImage RenderTextScene();
