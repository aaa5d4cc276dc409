// UnitsRecord: the units of measure the display converts into (the values stay in feet, knots,
// nautical miles and degrees Celsius everywhere else).
//
// Six int settings; the stored form is the six values as shorts followed by ten zero shorts
// (32 bytes). Reading takes the six shorts and leaves any value the record is too short for at
// what the caller had, normally the defaults. Storing and loading the record through DataStorage
// is done by its owners; this is only the struct and its stream form.
#pragma once

#include <cstdint>

#include "runtime/Stream.h"

constexpr int UnitsRecordValueCount = 6;
constexpr int UnitsRecordPaddingShorts = 10;

// Indices into UnitsRecord::values; values 1, 2 and 5 are edited by no screen.
constexpr int UnitsSpeedDistance = 0;  // 0 statute, 1 nautical, 2 metric
constexpr int UnitsTemperature = 3;    // 0 Fahrenheit, 1 Celsius
constexpr int UnitsDepth = 4;          // 0 feet, 1 fathoms, 2 metres

struct UnitsRecord {
    int32_t values[UnitsRecordValueCount] = {0, 0, 0, 0, 0, 1};
};

Stream& WriteUnitsRecord(Stream& stream, const UnitsRecord& units);
Stream& ReadUnitsRecord(Stream& stream, UnitsRecord& units);
