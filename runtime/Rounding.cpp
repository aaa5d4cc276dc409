#include "runtime/Rounding.h"

#include <cmath>

namespace {

// std::round is exactly half away from zero; x + 0.5 would itself round for x just below a half
// and for odd values past the type's exact integers.
template <class Int>
Int RoundTo(double x, double low, double high)
{
    if (std::isnan(x)) return 0;
    double r = std::round(x);
    if (r <= low) return static_cast<Int>(low);
    if (r >= high) return static_cast<Int>(high);
    return static_cast<Int>(r);
}

}  // namespace

int16_t RoundFloatToShort(float x) { return RoundTo<int16_t>(x, INT16_MIN, INT16_MAX); }
int32_t RoundFloatToInt(float x) { return RoundTo<int32_t>(x, INT32_MIN, INT32_MAX); }
int16_t RoundDoubleToShort(double x) { return RoundTo<int16_t>(x, INT16_MIN, INT16_MAX); }
int32_t RoundDoubleToInt(double x) { return RoundTo<int32_t>(x, INT32_MIN, INT32_MAX); }
