#include "sonar/DepthUnitTexts.h"

#include "runtime/TextMarkup.h"

namespace {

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

}  // namespace

const TextGroup& DepthUnitAbbreviation(int32_t depthUnit)
{
    return Abbreviations[depthUnit >= 1 && depthUnit <= 2 ? depthUnit : 0];
}
