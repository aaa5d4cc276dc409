// Running averages, the math cache, integer trigonometry and temperature conversion.
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/IntegerTrig.h"
#include "runtime/MathCache.h"
#include "runtime/RunningAverage.h"
#include "runtime/Temperature.h"

namespace {

TEST(RunningAverage, AveragesTheWindowAfterEveryAdd)
{
    struct Case {
        const char* name;
        int size;
        std::vector<int32_t> adds;
        std::vector<int32_t> averages;
    };
    // The first Add fills every slot, and Average divides the slot sum by the size, truncating
    // toward zero. With size 10, 0 then -15 gives -15 / 10 = -1, then -21 / 10 = -2. A size of 0
    // or below keeps one slot. The last case expects the exact 64-bit mean of nine INT_MAX and one
    // INT_MIN.
    const Case cases[] = {
        {"first value fills the window", 10, {7, 17}, {7, 8}},
        {"truncated toward zero", 10, {0, -15, -6}, {0, -1, -2}},
        {"oldest sample drops out", 3, {3, 6, 9, 12, 15}, {3, 4, 6, 9, 12}},
        {"size 0 is one sample", 0, {5, 9, -4}, {5, 9, -4}},
        {"negative size is one sample", -4, {5, 9}, {5, 9}},
        {"extremes do not overflow", 10, {INT_MAX, INT_MIN}, {INT_MAX, static_cast<int32_t>((9LL * INT_MAX + INT_MIN) / 10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningAverage average = RunningAverage::FromSize(c.size, 100.0f);
        // A fresh average holds no samples and reports 0 until the first Add.
        EXPECT_TRUE(average.Empty());
        EXPECT_EQ(average.Average(), 0);
        for (size_t i = 0; i < c.adds.size(); ++i) {
            average.Add(c.adds[i]);
            EXPECT_EQ(average.Average(), c.averages[i]) << "after add " << i;
        }
    }
}

TEST(RunningAverage, ResetRestartsTheWindowWithOneValue)
{
    RunningAverage average = RunningAverage::FromSize(3, 1.0f);
    average.Add(100);
    average.Add(200);
    // Reset fills every slot with the one value, so after Reset(4) and Add(10) the three slots
    // hold 4, 4, 10 and average 18 / 3 = 6.
    average.Reset(4);
    EXPECT_EQ(average.Average(), 4);
    average.Add(10);
    EXPECT_EQ(average.Average(), 6);
}

TEST(RunningAverage, ScaledValuesAreMultipliedAndTruncated)
{
    RunningAverage average;
    // The default window is ten slots with scale 100.
    EXPECT_EQ(average.Size(), 10);
    EXPECT_EQ(average.Scale(), 100.0f);
    // AddScaled multiplies by the scale and truncates toward zero: 1.239 gives 123.9, stored as
    // 123, and AverageScaled divides back to 1.23. Likewise -0.509 gives -50.
    average.AddScaled(1.239f);
    EXPECT_EQ(average.Average(), 123);
    EXPECT_FLOAT_EQ(average.AverageScaled(), 1.23f);
    average.ResetScaled(-0.509f);
    EXPECT_EQ(average.Average(), -50);
    // Products beyond int32 saturate at INT_MAX or INT_MIN, and NaN stores 0.
    average.ResetScaled(1e30f);
    EXPECT_EQ(average.Average(), INT_MAX);
    average.ResetScaled(-1e30f);
    EXPECT_EQ(average.Average(), INT_MIN);
    average.ResetScaled(NAN);
    EXPECT_EQ(average.Average(), 0);

    // With scale 0, AverageScaled reports 0 rather than dividing by the scale.
    RunningAverage unscaled = RunningAverage::FromSize(4, 0.0f);
    unscaled.Add(8);
    EXPECT_EQ(unscaled.AverageScaled(), 0.0f);
}

TEST(RunningAverage, CopiesHaveTheirOwnSlotsAndCopyFromNeedsTheSameShape)
{
    // The original's four slots all hold 8. The copy's Add(0) makes a sum of 24 in its own slots,
    // averaging 6, while the original keeps 8.
    RunningAverage original = RunningAverage::FromSize(4, 10.0f);
    original.Add(8);
    RunningAverage copy = RunningAverage::FromCopy(original);
    copy.Add(0);
    EXPECT_EQ(copy.Average(), 6);
    EXPECT_EQ(original.Average(), 8);

    struct Case {
        const char* name;
        int size;
        float scale;
        int32_t expected;
    };
    // CopyFrom takes the other's slots only when size and scale both match; otherwise the target
    // keeps its single value 1.
    const Case cases[] = {{"same shape", 4, 10.0f, 6}, {"other size", 5, 10.0f, 1}, {"other scale", 4, 1.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningAverage target = RunningAverage::FromSize(c.size, c.scale);
        target.Add(1);
        target.CopyFrom(copy);
        EXPECT_EQ(target.Average(), c.expected);
        // The copied window goes on from the copied position: the next value replaces slot 1.
        if (c.expected == 6) {
            target.Add(4);
            // Slot 1 held 8, so the sum falls from 24 to 20 and the average to 5.
            EXPECT_EQ(target.Average(), 5);
        }
    }
}

TEST(MathCache, GivesTheFunctionsOwnResultsWhateverShareASlot)
{
    struct Function {
        double (*cached)(double);
        double (*direct)(double);
    };
    // Each cached function is paired with the library function it must match exactly, since
    // ASSERT_EQ compares the doubles bit for bit.
    const Function functions[] = {
        {MathCache::Sin, [](double x) { return std::sin(x); }},   {MathCache::Cos, [](double x) { return std::cos(x); }},
        {MathCache::Asin, [](double x) { return std::asin(x); }}, {MathCache::Acos, [](double x) { return std::acos(x); }},
        {MathCache::Tan, [](double x) { return std::tan(x); }},   {MathCache::Atan, [](double x) { return std::atan(x); }},
        {MathCache::Exp, [](double x) { return std::exp(x); }},   {MathCache::Sqrt, [](double x) { return std::sqrt(x); }},
    };
    // Arguments whose bit patterns differ by one in the low bits land in neighbouring slots, so
    // the eight tags make them collide with each other.
    std::vector<double> arguments;
    // Twelve consecutive bit patterns plus 0.0 are used. Three passes mean the later passes read
    // stored results, and each result must still belong to the function asked for.
    for (uint64_t low = 0; low < 12; ++low) arguments.push_back(std::bit_cast<double>(0x3FE0000000000000ULL + low));
    arguments.push_back(0.0);
    for (int pass = 0; pass < 3; ++pass) {
        for (double x : arguments) {
            for (const Function& f : functions) ASSERT_EQ(f.cached(x), f.direct(x)) << x;
        }
    }
    // Sin(0.0) was cached by the passes above, and Sin(-0.0) must still come back negative rather
    // than as the stored +0.0.
    EXPECT_TRUE(std::signbit(MathCache::Sin(-0.0)));
    EXPECT_FALSE(std::signbit(MathCache::Sin(0.0)));
}

TEST(MathCache, ComputesOnceAndACollidingCallReplacesTheSlot)
{
    const double x = 0.75;
    // Cos has tag 1 and Sin tag 2, so an argument one above in its low bits takes Sin(x)'s slot.
    const double neighbour = std::bit_cast<double>(std::bit_cast<uint64_t>(x) + 1);
    // Computations counts real evaluations; taking differences from start keeps the test
    // independent of earlier calls to the shared cache.
    const int start = MathCache::Computations();
    EXPECT_EQ(MathCache::Sin(x), std::sin(x));
    // The repeated call is served from the slot, so the count rises by one only.
    EXPECT_EQ(MathCache::Sin(x), std::sin(x));
    EXPECT_EQ(MathCache::Computations() - start, 1);
    EXPECT_EQ(MathCache::Cos(neighbour), std::cos(neighbour));
    EXPECT_EQ(MathCache::Computations() - start, 2);
    // Cos(neighbour) has taken the slot, so Sin(x) is evaluated again, the third time.
    EXPECT_EQ(MathCache::Sin(x), std::sin(x));
    EXPECT_EQ(MathCache::Computations() - start, 3);
}

// Reduces any degree count into 0 to 359, where the double modulo turns negatives positive (-1
// gives 359). It returns the cosine in 16.16 fixed point rounded to nearest, so 1 is 65536. Taking
// int64 keeps d - 90 from overflowing at INT_MIN.
int32_t ReferenceCos(int64_t degrees)
{
    const int64_t reduced = ((degrees % 360) + 360) % 360;
    return static_cast<int32_t>(std::lround(std::cos(static_cast<double>(reduced) * std::numbers::pi / 180) * 65536));
}

TEST(IntegerTrig, CosineAndSineAnchors)
{
    struct Case {
        int32_t degrees;
        int32_t cos;
        int32_t sin;
    };
    // Anchors in 16.16 fixed point: cos 60 and sin 30 are exactly 32768. Negative and large angles
    // reduce mod 360, so 780 acts as 60 and -1 as 359.
    const Case cases[] = {
        {0, 65536, 0},         {30, 56756, 32768},    {45, 46341, 46341},     {60, 32768, 56756},
        {89, 1144, 65526},     {90, 0, 65536},        {135, -46341, 46341},   {180, -65536, 0},
        {225, -46341, -46341}, {270, 0, -65536},      {315, 46341, -46341},   {359, 65526, -1144},
        {360, 65536, 0},       {450, 0, 65536},       {-1, 65526, -1144},     {-90, 0, -65536},
        {-360, 65536, 0},      {-30, 56756, -32768},  {780, 32768, 56756},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(CosDegrees(c.degrees), c.cos);
        EXPECT_EQ(SinDegrees(c.degrees), c.sin);
    }
}

TEST(IntegerTrig, CosineMatchesTheRoundedFunctionEverywhere)
{
    for (int32_t d = -800; d <= 800; ++d) {
        ASSERT_EQ(CosDegrees(d), ReferenceCos(d)) << d;
        // Sine is checked as the cosine of d - 90, computed in 64 bits.
        ASSERT_EQ(SinDegrees(d), ReferenceCos(static_cast<int64_t>(d) - 90)) << d;
    }
    // These extremes exercise the reduction at both ends of int32.
    const int32_t extremes[] = {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 89};
    for (int32_t d : extremes) {
        EXPECT_EQ(CosDegrees(d), ReferenceCos(d)) << d;
        EXPECT_EQ(SinDegrees(d), ReferenceCos(static_cast<int64_t>(d) - 90)) << d;
    }
}

TEST(IntegerTrig, AngleInEighthsAnchors)
{
    struct Case {
        int32_t y;
        int32_t x;
        int32_t eighths;
        int32_t degrees;
    };
    // Eighths measure the angle in eighths of a degree, 45 degrees being 360. Degrees are those
    // eighths floored, so 213 (26.625) gives 26 but -213 gives -27. The zero vector gives 0, y of
    // 0 with negative x gives a positive 180, and INT_MIN inputs still give exact angles.
    const Case cases[] = {
        {0, 0, 0, 0},          {1, 1, 360, 45},        {1, 0, 720, 90},         {-1, 0, -720, -90},
        {0, -5, 1440, 180},    {-1, -1, -1080, -135},  {1, -1, 1080, 135},      {-1, 1, -360, -45},
        {1, 2, 213, 26},       {-1, 2, -213, -27},     {2, 1, 507, 63},         {0, 7, 0, 0},
        {INT_MIN, INT_MIN, -1080, -135}, {INT_MAX, 1, 720, 90}, {INT_MIN, -1, -720, -90}, {1, INT_MIN, 1440, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << ", " << c.x);
        EXPECT_EQ(Atan2Eighths(c.y, c.x), c.eighths);
        EXPECT_EQ(Atan2Degrees(c.y, c.x), c.degrees);
    }
}

TEST(IntegerTrig, AngleTableMatchesTheRoundedFunction)
{
    for (int32_t i = 0; i <= 512; ++i) {
        // Takes the atan of i / 512 in eighths of a degree, since a radian is 1440 / pi eighths.
        const auto expected = static_cast<int32_t>(std::lround(std::atan(i / 512.0) * 1440 / std::numbers::pi));
        ASSERT_EQ(Atan2Eighths(i, 512), expected) << i;
        // Swapping the arguments gives the complementary angle, 720 eighths less.
        ASSERT_EQ(Atan2Eighths(512, i), 720 - expected) << i;
    }
}

TEST(Temperature, ConvertsBothWays)
{
    struct Case {
        double celsius;
        double fahrenheit;
    };
    // The forward results must match to within a few ulps; the reverse is only checked within
    // 1e-12.
    const Case cases[] = {{100, 212}, {0, 32}, {-40, -40}, {37, 98.6}, {-17.5, 0.5}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(CelsiusToFahrenheit(c.celsius), c.fahrenheit) << c.celsius;
        EXPECT_NEAR(FahrenheitToCelsius(c.fahrenheit), c.celsius, 1e-12) << c.fahrenheit;
    }
}

}  // namespace
