// The abbreviations of the units the views and screens label their values with, each a TextGroup
// of the eleven languages, all in this one place: depth ("ft", "fa", "m" in English), speed,
// distance, temperature and voltage. Each picks its text by the setting of record 4 that selects
// the unit; a setting outside the known ones gets the first text, as the factors convert it.
#pragma once

#include <cstdint>

#include "runtime/TextGroup.h"

// The label of depthUnit (record 4's fifth value: 0 feet, 1 fathoms, 2 metres); any other unit is
// shown in feet, as UnitsDepthFactor converts it. Constant data; any thread.
const TextGroup& DepthUnitAbbreviation(int32_t depthUnit);

// Record 4's first value (0 statute, 1 nautical, 2 metric) selects both: "mph", "kn", "kph" and
// "mi", "nm", "km" in English. Constant data; any thread.
const TextGroup& SpeedUnitAbbreviation(int32_t speedUnit);
const TextGroup& DistanceUnitAbbreviation(int32_t distanceUnit);

// Record 4's fourth value: 0 Fahrenheit "F", 1 Celsius "C". Constant data; any thread.
const TextGroup& TemperatureUnitAbbreviation(int32_t temperatureUnit);

// "V". Constant data; any thread.
const TextGroup& VoltageUnitAbbreviation();
