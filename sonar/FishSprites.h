// The six fish symbols of the chart, smallest first, 8 x 5 to 35 x 21 colour codes each (0 black,
// 7 light grey, 15 white, 255 transparent): a fish facing right with a forked tail, a grey back,
// a white belly, an eye and a black outline.
//
// Each is a static Bitmap over a static byte block outside the arena, drawn at compile time, so
// nothing is copied or counted; the Bitmaps are constructed with the other static objects and are
// for use once the program runs. The fish tracker stores them into icon set 1 when a base chart
// image is registered; row s + z of the table draws size class s in a chart image of zoom level z.
#pragma once

#include <cstdint>

#include "graphics/Bitmap.h"

constexpr int FishSpriteCount = 6;
constexpr int FishSpriteIconSet = 1;

struct FishSprite {
    const Bitmap& bitmap;
    int16_t icon;
    // The alert a fish of this size class raises.
    int32_t alert;
};

extern const FishSprite FishSprites[FishSpriteCount];
