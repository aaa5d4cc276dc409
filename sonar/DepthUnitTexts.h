// The abbreviation of each depth unit in the eleven languages, shared by every screen and view
// that labels a depth: "ft", "fa" and "m" in English.
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"

// The label of depthUnit (record 4's fifth value: 0 feet, 1 fathoms, 2 metres); any other unit is
// shown in feet, as UnitsDepthFactor converts it. Constant data; any thread.
const TextGroup& DepthUnitAbbreviation(int32_t depthUnit);
