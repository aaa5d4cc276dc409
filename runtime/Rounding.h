// Rounding of floating values to integers, half away from zero (2.5 gives 3, -2.5 gives -3).
//
// Values beyond the target type's range give its nearest end and NaN gives 0, so no conversion
// is ever undefined.
#pragma once

#include <cstdint>

int16_t RoundFloatToShort(float x);
int32_t RoundFloatToInt(float x);
int16_t RoundDoubleToShort(double x);
int32_t RoundDoubleToInt(double x);
