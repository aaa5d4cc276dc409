// The abbreviation of each depth unit in the eleven languages, shared by every screen and view
// that labels a depth: "ft", "fa" and "m" in English; and those of the speed, distance and
// voltage units that the overlay fields draw after their values.
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"

// The label of depthUnit (record 4's fifth value: 0 feet, 1 fathoms, 2 metres); any other unit is
// shown in feet, as UnitsDepthFactor converts it. Constant data; any thread.
const TextGroup& DepthUnitAbbreviation(int32_t depthUnit);

// The speed label of speedUnit (record 4's first value: 0 statute, 1 nautical, 2 metric): "mph",
// "kn", "kph"; any other unit is labelled as statute. Constant data; any thread.
const TextGroup& SpeedUnitAbbreviation(int32_t speedUnit);
// The distance label of the same setting: "mi", "nm", "km"; any other unit as statute.
const TextGroup& DistanceUnitAbbreviation(int32_t distanceUnit);
// "V".
const TextGroup& VoltageUnitAbbreviation();
