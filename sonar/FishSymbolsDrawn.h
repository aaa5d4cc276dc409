// FishSymbolsDrawn: what a chart image's bitmap holds of the fish symbols FishTracker::DrawSymbols
// drew into it, kept with the image so that the next pass may draw only what changed.
//
// Plain data, guarded by the engine mutex like the image that holds it.
#pragma once

#include <cstdint>

#include "runtime/Point.h"

// What a surface holds of the symbols after DrawSymbols drew into it: the tracker's state and the
// placement they were drawn with. While both stay the same, every symbol lies where it lay, so a
// later pass needs to draw only the symbols added since and those that a column drawn over in
// between cut (the surface is a ring of columns, so the left column may move on by whole turns).
struct FishSymbolsDrawn {
    bool valid = false;
    uint32_t version = 0;
    uint32_t added = 0;
    int32_t ringWidth = 0;
    // Origin x less the left column, within the ring.
    int32_t columnShift = 0;
    Point origin;
    int32_t topRow = 0;
    int32_t visibleHeight = 0;
    float feetPerRow = 0.0f;
    int16_t zoomLevel = 0;
    float unitFactor = 1.0f;

    bool SamePlacement(const FishSymbolsDrawn& other) const;
};
