// The fifteen images that are part of the program's static data: two fill patterns, six arrow
// heads, a slider mark and six round button and pointer shapes, with the icon-set column each is
// stored at.
//
// Each image is a static Bitmap over a static byte block that lives outside the arena, so nothing
// is copied, no reference is ever counted and the Bitmaps' destructors at exit release nothing.
// The byte blocks are filled at compile time; the Bitmaps are constructed with the other static
// objects, so the table is meant for use once the program runs (it is not read by any other static
// constructor). Two value spaces are used: source images hold colour numbers of the selected
// colour scheme (colour 0 is transparent in every scheme) and are stored with their hot spot at
// (width / 2, height / 2); colour-code images hold codes (0 black, 7 light grey, 15 white, 255
// transparent) and are stored with their hot spot at (4, 4). Nothing here stores them: the sonar
// application puts every entry into icon set 0 at start-up.
#pragma once

#include <cstdint>

#include "graphics/Bitmap.h"
#include "runtime/Point.h"

// Icon-set columns of the built-in images.
constexpr int IconFillPatternA = 0;
constexpr int IconFillPatternB = 1;
constexpr int IconArrowUp = 14;
constexpr int IconArrowDown = 15;
constexpr int IconArrowRight = 16;
constexpr int IconArrowLeft = 17;
constexpr int IconArrowRightColour9 = 18;
constexpr int IconArrowRightColour13 = 19;
constexpr int IconSliderMark = 188;
constexpr int IconRoundButtonFramed = 189;
constexpr int IconRoundButtonSolid = 190;
constexpr int IconPointerRightFramed = 195;
constexpr int IconPointerRightSolid = 196;
constexpr int IconPointerLeftFramed = 201;
constexpr int IconPointerLeftSolid = 202;

enum class BuiltinBitmapKind : uint8_t {
    SourceImage,  // colour numbers, stored with GraphicsStoreSourceImage
    ColourCodes,  // colour codes, stored with GraphicsStoreImage
};

struct BuiltinBitmap {
    int16_t column;
    BuiltinBitmapKind kind;
    Point hotSpot;
    const Bitmap& bitmap;
};

constexpr int BuiltinBitmapCount = 15;

// In the order the images are stored: the nine source images first.
extern const BuiltinBitmap BuiltinBitmaps[BuiltinBitmapCount];
