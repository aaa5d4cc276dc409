// Integer trigonometry: cosine and sine of whole degrees scaled by 65536, and the angle of a
// vector in eighths of a degree.
//
// Both work from tables built at compile time: cos(i degrees) x 65536 for i = 0 to 90, and
// atan(i / 512) in eighths of a degree for i = 0 to 512, each rounded to the nearest integer. The
// angle is looked up from the ratio of the smaller to the larger coordinate, so it is exact to
// the table's step of 1/512 in the tangent. Any int argument is accepted; none of the functions
// touches shared state.
#pragma once

#include <cstdint>

// cos(degrees) x 65536, for any whole number of degrees.
int32_t CosDegrees(int32_t degrees);
int32_t SinDegrees(int32_t degrees);
// The angle of (x, y) in eighths of a degree, -1440 to 1440 (720 = 90 degrees); 0 for (0, 0).
int32_t Atan2Eighths(int32_t y, int32_t x);
// Atan2Eighths in whole degrees, rounded toward minus infinity.
int32_t Atan2Degrees(int32_t y, int32_t x);
