// The two small settings records of the display, the units of measure (record 4) and the chart
// overlay's two-short record (record 18); and the display factors of the depth and speed units.
//
// A load that finds its record missing, or too short for its values, takes the defaults and
// stores them at once, so that every later reader finds the record in place. A units value
// outside what the units screen offers (speed and depth 0 to 2, temperature 0 to 1) reads as its
// default; values 1, 2 and 5, which no screen edits, are taken as stored. Only whole records are
// written. Loads and saves take DataStorage's mutex (task operations that may switch tasks; never
// on an interrupt path); the caller's address goes to the DataStorage client, which keeps nothing.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "runtime/UnitsRecord.h"

constexpr int UnitsRecordKey = 4;
constexpr int OverlayShortPairKey = 18;

inline constexpr int32_t OverlayShortPairDefaults[2] = {1, 0};

// True when record 4 was read; otherwise out holds the defaults, which are then stored.
bool LoadUnitsRecord(const MailboxAddress& caller, UnitsRecord& out);
// Stores record 4; the DataStorage status (0 when stored).
int SaveUnitsRecord(const MailboxAddress& caller, const UnitsRecord& units);

// True when record 18 was read; otherwise out is {1, 0}, which is then stored.
bool LoadOverlayShortPair(const MailboxAddress& caller, int32_t (&out)[2]);
// Stores the two values as shorts in record 18; the DataStorage status (0 when stored).
int SaveOverlayShortPair(const MailboxAddress& caller, const int32_t (&pair)[2]);

// Feet in a fathom and metres in a foot, the depth units' factors from feet.
constexpr float FeetPerFathom = 6.0f;
constexpr double MetresPerFoot = 0.3048;

// Shown depth units per foot: 1 for feet (and any unknown unit), 1/FeetPerFathom for fathoms,
// MetresPerFoot for metres; in double, and as the nearest float, which the views work in.
double UnitsDepthFactorDouble(int32_t depthUnit);
float UnitsDepthFactor(int32_t depthUnit);
// Shown speed units per knot, and distance units per nautical mile: 1.15078 for statute (and any
// unknown unit), 1 for nautical, 1.85200088832 for metric.
double UnitsSpeedFactor(int32_t speedUnit);
