// CanvasState: the drawing state of a canvas: font, clip rectangle, fill pattern, the seventeen
// colour roles and the icon set.
//
// The font and the icon set are borrowed pointers into tables that live for the whole program
// (the font table, the resource server's image rows); the pattern is a counted reference of the
// state's own. A role holds a 4-bit level, never a colour number.
#pragma once

#include <cstdint>

#include "graphics/DrawingConstants.h"
#include "graphics/ImageRow.h"
#include "graphics/PixelBuffer.h"

struct Font;

// Inclusive corners; a canvas keeps its clip rectangle sorted and inside itself.
struct ClipRect {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;

    bool operator==(const ClipRect&) const = default;
};

struct CanvasState {
    const Font* font = nullptr;
    ClipRect clip;
    PixelBufferRef pattern;
    uint8_t roles[ColourRoleCount] = {};
    const ImageRow* iconSet = nullptr;
};
