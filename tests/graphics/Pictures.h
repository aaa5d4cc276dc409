// The pictures of the golden-image tests: each has a name, which is also its golden file's stem
// (golden/<name>.pgm), and a function that renders it.
#pragma once

#include "Pgm.h"

struct Picture {
    const char* name;
    GreyImage (*render)();
};

// scene, text, glyphs and icons.
extern const Picture Pictures[4];

// The picture of that name, or null.
const Picture* FindPicture(const char* name);
