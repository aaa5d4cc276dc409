/*
 * Builds two tables at compile time from Taylor series and answers every call by reading them. One
 * holds cos(i degrees) × 65536 for i from 0 to 90. The other holds atan(i / 512) in eighths of a
 * degree. Cosine and sine fold any angle into the first quadrant. The angle of a vector is folded
 * into the first octant before its table lookup. The static_asserts pin sample entries, so a
 * change to the series or the scaling that moves them fails to compile.
 */
#include "runtime/IntegerTrig.h"

#include <array>

namespace {

constexpr long double Pi = 3.14159265358979323846264338327950288L;

constexpr int32_t RoundToInt(long double value)
{
    // Rounds half away from zero by rounding the magnitude. For example, cos(45°) × 65536 ≈
    // 46340.95 becomes 46341.
    return value >= 0 ? static_cast<int32_t>(value + 0.5L) : -static_cast<int32_t>(-value + 0.5L);
}

// Taylor series, for |x| up to pi / 2.
constexpr long double CosSeries(long double x)
{
    long double term = 1.0L;
    long double sum = 1.0L;
    for (int n = 1; n < 30; ++n) {
        // Each term comes from the one before it, multiplied by -x² / ((2n - 1)(2n)), so no
        // factorial or power is ever formed.
        term *= -x * x / ((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

// Taylor series, for |x| up to tan(pi / 8), where 60 terms leave no error a long double shows.
constexpr long double AtanSeries(long double x)
{
    long double power = x;
    long double sum = 0.0L;
    for (int n = 0; n < 60; ++n) {
        sum += (n % 2 == 0 ? power : -power) / (2 * n + 1);
        power *= x * x;
    }
    return sum;
}

// For 0 <= x <= 1: above tan(pi / 8) the series runs on (x - 1) / (x + 1) around pi / 4.
constexpr long double AtanUnit(long double x)
{
    // 0.41421356 is tan(pi / 8). Above it the identity atan(x) = pi/4 + atan((x - 1)/(x + 1))
    // keeps the series argument between about -0.414 and 0. At x = 1 the argument is 0, giving
    // exactly pi / 4.
    return x > 0.41421356L ? Pi / 4 + AtanSeries((x - 1) / (x + 1)) : AtanSeries(x);
}

constexpr std::array<int32_t, 91> MakeCosTable()
{
    std::array<int32_t, 91> table{};
    for (int i = 0; i <= 90; ++i) table[i] = RoundToInt(CosSeries(i * Pi / 180) * 65536);
    return table;
}

constexpr std::array<int32_t, 513> MakeAtanTable()
{
    std::array<int32_t, 513> table{};
    // Radians × 1440 / pi is eighths of a degree, since 180 degrees is 1440 eighths. Entry 512 is
    // atan(1) = pi / 4, which gives 360.
    for (int i = 0; i <= 512; ++i) table[i] = RoundToInt(AtanUnit(i / 512.0L) * 1440 / Pi);
    return table;
}

constexpr std::array<int32_t, 91> CosTable = MakeCosTable();
constexpr std::array<int32_t, 513> AtanTable = MakeAtanTable();

static_assert(CosTable[0] == 65536 && CosTable[1] == 65526 && CosTable[45] == 46341 && CosTable[60] == 32768 &&
              CosTable[89] == 1144 && CosTable[90] == 0);
static_assert(AtanTable[1] == 1 && AtanTable[256] == 213 && AtanTable[512] == 360);

// Widened, so that the normalisation and the shift of SinDegrees cannot overflow.
int32_t CosOfWide(int64_t d)
{
    if (d > 359) {
        d %= 360;
    } else if (d < 0) {
        // Maps a negative angle into 0 to 359 with a non-negative remainder. For example, -90
        // gives 359 - (449 % 360) = 270, and -360 gives 359 - 359 = 0.
        d = 359 - (359 - d) % 360;
    }
    if (d <= 90) return CosTable[d];
    // Second quadrant: cos(d) = -cos(180 - d). For example, 120 gives -CosTable[60] = -32768.
    if (d <= 180) return -CosTable[180 - d];
    if (d <= 270) return -CosTable[d - 180];
    return CosTable[360 - d];
}

}  // namespace

int32_t CosDegrees(int32_t degrees) { return CosOfWide(degrees); }

// sin(d) = cos(d - 90). For example, SinDegrees(90) reads CosTable[0] = 65536.
int32_t SinDegrees(int32_t degrees) { return CosOfWide(static_cast<int64_t>(degrees) - 90); }

int32_t Atan2Eighths(int32_t y, int32_t x)
{
    // A vertical vector is ±720 (±90 degrees). It must return before the divisions below.
    if (x == 0) return y == 0 ? 0 : (y < 0 ? -720 : 720);
    const int64_t ay = y < 0 ? -static_cast<int64_t>(y) : y;
    const int64_t ax = x < 0 ? -static_cast<int64_t>(x) : x;
    // The smaller coordinate over the larger, × 512, is an index from 0 to 512. The products are
    // 64-bit, since a magnitude can reach 2^31. For example, (y 1, x 2) gives index 256, which
    // reads 213 (about 26.6 degrees). When |y| ≥ |x| the complement 720 - atan(|x|/|y|) is used,
    // and equal magnitudes give 360.
    const int32_t c = ay < ax ? AtanTable[ay * 512 / ax] : 720 - AtanTable[ax * 512 / ay];
    if (x > 0) return y < 0 ? -c : c;
    // Left half-plane: the angle is mirrored about 90 degrees. For example, (y 0, x -5) gives 1440
    // - 0 = 1440.
    return y < 0 ? c - 1440 : 1440 - c;
}

// An arithmetic shift floors, so -1 eighth becomes -1 degree and 7 eighths become 0.
int32_t Atan2Degrees(int32_t y, int32_t x) { return Atan2Eighths(y, x) >> 3; }
