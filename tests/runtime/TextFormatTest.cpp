// Number texts: grouping, fixed decimals and rounding, fitted fields, byte sizes, angles, and
// the values that do not fit (the most negative ints, NaN, infinities, huge values).
#include "runtime/TextFormat.h"

#include <climits>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "runtime/ArenaHeap.h"
#include "runtime/Rounding.h"
#include "runtime/TextString.h"

namespace {

// A negative count means the C string could not be made; the placeholder text then fails every
// comparison visibly.
std::string Markup(const TextString& text)
{
    CharArrayRef bytes;
    int count = text.ToCString(bytes);
    return count < 0 ? "<no memory>" : std::string(bytes.Get(), static_cast<std::size_t>(count));
}

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Each test must start and end with no heap blocks in use, so every TextString it made has to be
// released. A failed assertion in SetUp skips the test body.
class TextFormatTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(HeapBytesInUse(), 0); }
    void TearDown() override { EXPECT_EQ(HeapBytesInUse(), 0) << "the test left blocks behind"; }
};

TEST_F(TextFormatTest, IntegersGroupByThousandsAndKeepTheMostNegativeValue)
{
    struct Case {
        int32_t value;
        bool group;
        const char* expected;
    };
    // INT_MIN has no positive int32 counterpart, and its full text must still come out, with and
    // without grouping.
    const Case cases[] = {
        {1234567, true, "1,234,567"}, {-1000, true, "-1,000"},   {999, true, "999"},
        {0, true, "0"},               {1000, false, "1000"},     {-1, true, "-1"},
        {100000, true, "100,000"},    {INT_MAX, true, "2,147,483,647"},
        {INT_MIN, true, "-2,147,483,648"},
        {INT_MIN, false, "-2147483648"},
    };
    for (const Case& c : cases) {
        TextString text = TextString::FromInt(c.value, c.group);
        EXPECT_EQ(Markup(text), c.expected) << c.value;
        // The capacity is the same for every int, whatever its text length.
        EXPECT_EQ(text.Capacity(), IntTextCells);
    }

    struct ShortCase {
        int16_t value;
        bool group;
        const char* expected;
    };
    const ShortCase shorts[] = {
        {-32768, true, "-32,768"}, {32767, true, "32,767"}, {-32768, false, "-32768"},
        {100, true, "100"},        {0, false, "0"},
    };
    for (const ShortCase& c : shorts) {
        TextString text = TextString::FromShort(c.value, c.group);
        EXPECT_EQ(Markup(text), c.expected) << c.value;
        EXPECT_EQ(text.Capacity(), ShortTextCells);
    }
}

TEST_F(TextFormatTest, FixedDecimalsRoundHalfAwayFromZeroAndKeepTheSign)
{
    struct Case {
        double value;
        int16_t decimals;
        const char* expected;
    };
    // Halves round away from zero (2.25 gives 2.3), and a sign is kept even when the value rounds
    // to zero (-0.04 gives -0.0). Negative decimals act as 0. The magnitude stops at 4294967295
    // units of the last decimal, so 1e300 with 2 decimals gives 42949672.95, and Inf with 0 gives
    // 4294967295. NaN reads as zero, and 40 decimals come out as 11.
    const Case cases[] = {
        {2.25, 1, "2.3"},
        {-2.25, 1, "-2.3"},
        {0.0, 0, "0"},
        {0.5, 0, "1"},
        {-0.5, 0, "-1"},
        {0.04, 1, "0.0"},
        {-0.04, 1, "-0.0"},
        {1.5, 2, "1.50"},
        {123.456, 2, "123.46"},
        {0.49999999999999994, 0, "0"},
        {7, -3, "7"},
        {2147483647.0, 0, "2147483647"},
        {4294967295.0, 0, "4294967295"},
        {1e300, 2, "42949672.95"},
        {Inf, 0, "4294967295"},
        {-Inf, 0, "-4294967295"},
        {NaN, 2, "0.00"},
        {-1e300, 40, "-0.04294967295"},
        {0.25, 9, "0.250000000"},
    };
    for (const Case& c : cases) {
        TextString text = TextString::FromDouble(c.value, c.decimals);
        EXPECT_EQ(Markup(text), c.expected) << c.value << " with " << c.decimals;
        EXPECT_LE(text.Length(), FixedTextCells);
    }

    struct FloatCase {
        float value;
        int16_t decimals;
        const char* expected;
    };
    // 8388609 is exact in a float and must not be rounded to a neighbour; the largest float
    // saturates like a huge double, at 4294967.295 with 3 decimals.
    const FloatCase floats[] = {
        {2.25f, 1, "2.3"},
        {-0.04f, 1, "-0.0"},
        {8388609.0f, 0, "8388609"},
        {std::numeric_limits<float>::max(), 3, "4294967.295"},
        {std::numeric_limits<float>::quiet_NaN(), 1, "0.0"},
    };
    for (const FloatCase& c : floats) {
        EXPECT_EQ(Markup(TextString::FromFloat(c.value, c.decimals)), c.expected) << c.value;
    }
    // The capacity is 17 cells whatever the value.
    EXPECT_EQ(TextString::FromDouble(1.0, 2).Capacity(), 17);
}

TEST_F(TextFormatTest, FittedNumbersClampAndDropDecimalsToFitTheField)
{
    struct Case {
        double value;
        int16_t digits;
        int16_t decimals;
        const char* expected;
    };
    // digits is the width of the field: 123.456 in 3 drops its decimals, 5.5 keeps 2 as 5.50, and
    // 12.3 keeps 1. Values too wide clamp to nines (1500 gives 999, -150 gives -99), 1234.5 in 4
    // rounds to 1235, and a width of 2 gives 12345.7.
    const Case cases[] = {
        {123.456, 3, 2, "123"},
        {5.5, 3, 2, "5.50"},
        {12.3, 3, 2, "12.3"},
        {-9.9, 3, 2, "-9.9"},
        {-12.0, 3, 1, "-12"},
        {1500, 3, 1, "999"},
        {-150, 3, 2, "-99"},
        {99.95, 4, 2, "99.95"},
        {100.5, 4, 2, "100.5"},
        {1234.5, 4, 2, "1235"},
        {1e9, 4, 0, "9999"},
        {12345.6, 5, 1, "12346"},
        {-1000, 5, 2, "-1000"},
        {250000, 5, 0, "99999"},
        {5.5, 6, 2, "5.50"},
        {12345.678, 2, 1, "12345.7"},
        {NaN, 3, 2, "0.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Markup(TextString::FromNumberFitted(c.value, c.digits, c.decimals)), c.expected)
            << c.value << " in " << c.digits;
    }
}

TEST_F(TextFormatTest, ByteSizesPickTheirUnitAndDropNeedlessDecimals)
{
    const TextString mb = TextString::FromCString(" MB");
    const TextString kb = TextString::FromCString(" KB");
    const TextString b = TextString::FromCString(" B");
    struct Case {
        int32_t bytes;
        const char* expected;
    };
    // 1024 stays in bytes as 1,024 B, but 1025 becomes 1 KB; likewise 1048576 is 1,024 KB and
    // 1048577 is 1 MB. At most two decimals are kept and trailing zeros are dropped: 1075 / 1024 =
    // 1.0498 gives 1.05, 10234 gives 9.99, and 10238 = 9.998 gives 10. INT_MAX gives 2,048 MB.
    const Case cases[] = {
        {1536, "1.5 KB"},     {2048, "2 KB"},           {1024, "1,024 B"},       {3145728, "3 MB"},
        {102400, "100 KB"},   {0, "0 B"},               {5, "5 B"},              {1025, "1 KB"},
        {1126, "1.1 KB"},     {1075, "1.05 KB"},        {15360, "15 KB"},        {15872, "15.5 KB"},
        {1048576, "1,024 KB"}, {1048577, "1 MB"},       {1572864, "1.5 MB"},     {INT_MAX, "2,048 MB"},
        {10234, "9.99 KB"},   {10238, "10 KB"},         {-7, "-7 B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Markup(TextString::FromByteSize(c.bytes, mb, kb, b)), c.expected) << c.bytes;
    }
    const TextString russianKb = TextString::FromCString("|1| \xCA\xC1");
    // The unit text is appended byte for byte right after the number.
    EXPECT_EQ(Markup(TextString::FromByteSize(1536, mb, russianKb, b)), "1.5|1| \xCA\xC1");
}

TEST_F(TextFormatTest, AnglesAreWholeDegreesOfTheCircle)
{
    struct Case {
        double radians;
        const char* expected;
    };
    const double pi = std::numbers::pi;
    // Radians become whole degrees wrapped into 0 to 359: -pi/2 gives 270, 7pi = 1260 degrees
    // gives 180, and 359.6 rounds to 360 and wraps to 0. NaN and Inf give 0.
    const Case cases[] = {
        {0, "0\xB0"},
        {pi, "180\xB0"},
        {-pi / 2, "270\xB0"},
        {2 * pi, "0\xB0"},
        {359.6 * pi / 180, "0\xB0"},
        {359.4 * pi / 180, "359\xB0"},
        {7 * pi, "180\xB0"},
        {NaN, "0\xB0"},
        {Inf, "0\xB0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Markup(TextString::FromAngle(c.radians)), c.expected) << c.radians;
    // For a huge angle only the range of the result is checked.
    int degrees = TextString::FromAngle(1e300).ToInt();
    EXPECT_GE(degrees, 0);
    EXPECT_LT(degrees, 360);
}

TEST_F(TextFormatTest, RoundingIsHalfAwayFromZeroAndSaturates)
{
    struct Case {
        double x;
        int32_t toInt;
        int16_t toShort;
    };
    // Halves round away from zero. Values saturate at the type's limits, 40000 to the short 32767
    // and Inf to INT_MAX, and NaN gives 0.
    const Case cases[] = {
        {2.5, 3, 3},
        {-2.5, -3, -3},
        {2.4999, 2, 2},
        {-0.5, -1, -1},
        {0.49999999999999994, 0, 0},
        {40000.0, 40000, 32767},
        {-40000.0, -40000, -32768},
        {1e10, INT_MAX, 32767},
        {-1e10, INT_MIN, -32768},
        {2147483647.4, INT_MAX, 32767},
        {-2147483648.4, INT_MIN, -32768},
        {Inf, INT_MAX, 32767},
        {NaN, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundDoubleToInt(c.x), c.toInt) << c.x;
        EXPECT_EQ(RoundDoubleToShort(c.x), c.toShort) << c.x;
    }
    // 8388609 is exact in a float, and 0.49999997f, just below 0.5, must round down to 0.
    EXPECT_EQ(RoundFloatToInt(8388609.0f), 8388609);
    EXPECT_EQ(RoundFloatToInt(0.49999997f), 0);
    EXPECT_EQ(RoundFloatToInt(-3.5f), -4);
    EXPECT_EQ(RoundFloatToInt(3e9f), INT_MAX);
    EXPECT_EQ(RoundFloatToShort(32767.6f), 32767);
    EXPECT_EQ(RoundFloatToShort(-32768.4f), -32768);
    EXPECT_EQ(RoundFloatToShort(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
