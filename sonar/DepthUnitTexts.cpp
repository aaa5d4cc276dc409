/*
 * Supplies the unit abbreviations shown after depth, speed, distance and voltage values, each a
 * TextGroup of eleven markup texts. Each unit kind has a constant table with one row per unit. The
 * lookup functions pick a row by unit number and never fail: any number other than 1 or 2 falls
 * back to row 0.
 */
#include "sonar/DepthUnitTexts.h"

#include "runtime/TextMarkup.h"

namespace {

// Rows follow the depth unit numbers 0 feet, 1 fathoms, 2 metres, the same numbering as the depth
// range table's unit rows.
const TextGroup Abbreviations[3] = {
    // Feet
    {{Markup<"ft">, Markup<"pi">, Markup<"ft">, Markup<"pies">, Markup<"ft">, Markup<"fod">, Markup<"fot">,
      Markup<"фт">, Markup<"ft">, Markup<"vt">, Markup<"jl">}},
    // Fathoms
    {{Markup<"fa">, Markup<"bra">, Markup<"fa">, Markup<"bz">, Markup<"bs">, Markup<"fv">, Markup<"fmn">,
      Markup<"мс">, Markup<"sah">, Markup<"vd">, Markup<"sy">}},
    // Metres
    {{Markup<"m">, Markup<"m">, Markup<"m">, Markup<"m">, Markup<"m">, Markup<"m">, Markup<"m">, Markup<"м">,
      Markup<"m">, Markup<"m">, Markup<"m">}},
};

// Rows follow the speed unit numbers 0 statute, 1 nautical, 2 metric; the distance table below
// keeps the same row order.
const TextGroup SpeedAbbreviations[3] = {
    // Statute
    {{Markup<"mph">, Markup<"mi/h">, Markup<"mph">, Markup<"mph">, Markup<"mph">, Markup<"mph">, Markup<"mph">,
      Markup<"миль/ч">, Markup<"mph">, Markup<"mph">, Markup<"mph">}},
    // Nautical
    {{Markup<"kn">, Markup<"nd">, Markup<"kn">, Markup<"nd">, Markup<"nd">, Markup<"kn">, Markup<"kn">,
      Markup<"уз">, Markup<"uzl">, Markup<"kn">, Markup<"sol">}},
    // Metric
    {{Markup<"kph">, Markup<"km/h">, Markup<"km/h">, Markup<"km/h">, Markup<"km/h">, Markup<"km/t">, Markup<"km/h">,
      Markup<"км/ч">, Markup<"km/h">, Markup<"km/u">, Markup<"km/h">}},
};

const TextGroup DistanceAbbreviations[3] = {
    // Statute
    {{Markup<"mi">, Markup<"mi">, Markup<"mi">, Markup<"mi">, Markup<"mi">, Markup<"mi">, Markup<"mi">,
      Markup<"ми">, Markup<"mi">, Markup<"mi">, Markup<"mi">}},
    // Nautical
    {{Markup<"nm">, Markup<"mn">, Markup<"sm">, Markup<"mn">, Markup<"mn">, Markup<"sm">, Markup<"nm">,
      Markup<"мм">, Markup<"nm">, Markup<"zm">, Markup<"mpk">}},
    // Metric
    {{Markup<"km">, Markup<"km">, Markup<"km">, Markup<"km">, Markup<"km">, Markup<"km">, Markup<"km">,
      Markup<"км">, Markup<"km">, Markup<"km">, Markup<"km">}},
};

// Voltage has a single unit, so this is one group with no row index.
const TextGroup Volts = {{Markup<"V">, Markup<"V">, Markup<"V">, Markup<"V">, Markup<"V">, Markup<"V">, Markup<"V">,
                          Markup<"В">, Markup<"V">, Markup<"V">, Markup<"V">}};

}  // namespace

const TextGroup& DepthUnitAbbreviation(int32_t depthUnit)
{
    // Any unit outside 1..2, negative or unknown, returns feet; for example, depthUnit 5 yields
    // row 0.
    return Abbreviations[depthUnit >= 1 && depthUnit <= 2 ? depthUnit : 0];
}

const TextGroup& SpeedUnitAbbreviation(int32_t speedUnit)
{
    // Same fallback: an unknown speed unit gives the statute row.
    return SpeedAbbreviations[speedUnit >= 1 && speedUnit <= 2 ? speedUnit : 0];
}

const TextGroup& DistanceUnitAbbreviation(int32_t distanceUnit)
{
    // An unknown distance unit gives the statute row, matching the speed lookup.
    return DistanceAbbreviations[distanceUnit >= 1 && distanceUnit <= 2 ? distanceUnit : 0];
}

const TextGroup& VoltageUnitAbbreviation() { return Volts; }
