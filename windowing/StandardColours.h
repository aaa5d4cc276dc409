// The standard colour roles: the colour number of the selected scheme that each drawing role of
// a display surface holds while screens paint, and the icon set they draw from.
//
// Every screen and control assumes these roles; an operation that changes one for its own use
// puts it back to this value. The GroupManager applies them to the display surface, and the test
// harness to its canvas.
#pragma once

#include <cstdint>

#include "graphics/Surface.h"

struct StandardColour {
    int8_t role;
    int8_t colour;
};

constexpr int StandardColourCount = 14;
constexpr int StandardIconSet = 0;

// In the order they are applied.
extern const StandardColour StandardColours[StandardColourCount];

// Sets every role of the table on surface from the selected scheme, then icon set 0. Takes the
// graphics resource lock for each colour; task only; may switch tasks.
void ApplyStandardColours(Surface& surface);
