#include "sonar/DepthUnitTexts.h"

#include "runtime/TextMarkup.h"

namespace {

// The depth view sets a depth unit in 10 pixels of font 3 beside its alarm depths: two narrow
// letters at most.
const TextGroup Abbreviations[3] = {
    // Feet
    {{Markup<"ft">, Markup<"pi">, Markup<"ft">, Markup<"ft">, Markup<"ft">, Markup<"ft">, Markup<"ft">,
      Markup<"ft">, Markup<"ft">, Markup<"vt">, Markup<"jl">}},
    // Fathoms
    {{Markup<"fa">, Markup<"br">, Markup<"fa">, Markup<"bz">, Markup<"bs">, Markup<"fv">, Markup<"fa">,
      Markup<"мс">, Markup<"sa">, Markup<"va">, Markup<"sy">}},
    // Metres
    {{Markup<"m">, Markup<"m">, Markup<"m">, Markup<"m">, Markup<"m">, Markup<"m">, Markup<"m">, Markup<"м">,
      Markup<"m">, Markup<"m">, Markup<"m">}},
};

const TextGroup SpeedAbbreviations[3] = {
    // Statute
    {{Markup<"mph">, Markup<"mph">, Markup<"mph">, Markup<"mph">, Markup<"mph">, Markup<"mph">, Markup<"mph">,
      Markup<"мич">, Markup<"mph">, Markup<"mph">, Markup<"mph">}},
    // Nautical
    {{Markup<"kn">, Markup<"nd">, Markup<"kn">, Markup<"nd">, Markup<"nd">, Markup<"kn">, Markup<"kn">,
      Markup<"уз">, Markup<"uz">, Markup<"kn">, Markup<"sm">}},
    // Metric
    {{Markup<"kph">, Markup<"kmh">, Markup<"kmh">, Markup<"kmh">, Markup<"kmh">, Markup<"kmt">, Markup<"kmh">,
      Markup<"кмч">, Markup<"kmh">, Markup<"kmu">, Markup<"kmh">}},
};

const TextGroup DistanceAbbreviations[3] = {
    // Statute
    {{Markup<"mi">, Markup<"mi">, Markup<"mi">, Markup<"mi">, Markup<"mi">, Markup<"mi">, Markup<"mi">,
      Markup<"ми">, Markup<"mi">, Markup<"mi">, Markup<"mi">}},
    // Nautical
    {{Markup<"nm">, Markup<"nm">, Markup<"sm">, Markup<"mn">, Markup<"mn">, Markup<"sm">, Markup<"nm">,
      Markup<"мм">, Markup<"nm">, Markup<"zm">, Markup<"mpk">}},
    // Metric
    {{Markup<"km">, Markup<"km">, Markup<"km">, Markup<"km">, Markup<"km">, Markup<"km">, Markup<"km">,
      Markup<"км">, Markup<"km">, Markup<"km">, Markup<"km">}},
};

const TextGroup TemperatureAbbreviations[2] = {
    // Fahrenheit
    {{Markup<"F">, Markup<"F">, Markup<"F">, Markup<"F">, Markup<"F">, Markup<"F">, Markup<"F">, Markup<"F">,
      Markup<"F">, Markup<"F">, Markup<"F">}},
    // Celsius
    {{Markup<"C">, Markup<"C">, Markup<"C">, Markup<"C">, Markup<"C">, Markup<"C">, Markup<"C">, Markup<"C">,
      Markup<"C">, Markup<"C">, Markup<"C">}},
};

const TextGroup VoltageAbbreviation = {{Markup<"V">, Markup<"V">, Markup<"V">, Markup<"V">, Markup<"V">,
                                        Markup<"V">, Markup<"V">, Markup<"В">, Markup<"V">, Markup<"V">,
                                        Markup<"V">}};

// The setting's own text when it is one of count, else the first.
const TextGroup& Pick(const TextGroup* texts, int count, int32_t setting)
{
    return texts[setting >= 0 && setting < count ? setting : 0];
}

}  // namespace

const TextGroup& DepthUnitAbbreviation(int32_t depthUnit) { return Pick(Abbreviations, 3, depthUnit); }

const TextGroup& SpeedUnitAbbreviation(int32_t speedUnit) { return Pick(SpeedAbbreviations, 3, speedUnit); }

const TextGroup& DistanceUnitAbbreviation(int32_t distanceUnit)
{
    return Pick(DistanceAbbreviations, 3, distanceUnit);
}

const TextGroup& TemperatureUnitAbbreviation(int32_t temperatureUnit)
{
    return Pick(TemperatureAbbreviations, 2, temperatureUnit);
}

const TextGroup& VoltageUnitAbbreviation() { return VoltageAbbreviation; }
