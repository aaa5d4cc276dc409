// The icon picture: the fifteen built-in images stored into an image row of the resource server
// the way the start-up stores them (each at its column, as a source or a colour-code image with
// its hot spot) and drawn from it as icons, once in the Normal and once in the Night Viewing
// scheme.
//
// Layout of the 320 x 56 picture: two bands on mid grey, Normal above, Night Viewing below. Each
// band has fifteen cells of 18 pixels, one image each in table order, anchored by its hot spot at
// the cell's centre, then two swatches filled with the fill patterns through the canvas pattern.
#pragma once

#include "Pgm.h"

constexpr int IconSceneWidth = 320;
constexpr int IconSceneHeight = 56;

// Renders the picture; an empty image when the heap has no room or image row 0, which the picture
// uses and clears again, is already in use. Puts the selected scheme back afterwards.
GreyImage RenderIconScene();
