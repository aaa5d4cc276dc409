// The four icons of the choice dialog, 31 x 31 colour codes each (0 black, 7 light grey, 15 white,
// 255 transparent): a warning (an exclamation mark in a diamond), information (a letter i in a
// circle), stop (a circle with a diagonal bar) and a question (a question mark in a circle).
//
// Each is a static Bitmap over a static byte block outside the arena, drawn at compile time, so
// nothing is copied or counted; the Bitmaps are constructed with the other static objects and are
// for use once the program runs. The sonar application stores them into icon set 0 at start-up,
// where the dialog draws them by image id.
#pragma once

#include <cstdint>

#include "graphics/Bitmap.h"
#include "ui/ChoiceDialog.h"

constexpr int ChoiceDialogImageSide = 31;

struct ChoiceDialogImage {
    int16_t imageId;
    const Bitmap& bitmap;
};

constexpr int ChoiceDialogImageCount = 4;

// In image id order.
extern const ChoiceDialogImage ChoiceDialogImages[ChoiceDialogImageCount];
