// The window position as the INI file holds it, and when a stored position must be centred.
#include <climits>

#include <gtest/gtest.h>

#include "host/MainWindow.h"

namespace {

TEST(WindowPosition, CoordinatesReadAsDecimalAndWhatDoesNotFitIsOffEveryScreen)
{
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"100", 100},          {"-35", -35},          {" +7", 7},   {"12a4", 12},
        {"", 0},               {"x", 0},              {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        // The default of a missing key.
        {"2147483648", INT_MIN}, {"-2147483649", INT_MIN}, {"99999999999999999999", INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseWindowCoordinate(c.text), c.value) << '"' << c.text << '"';
}

TEST(WindowPosition, OnlyAFaceplateWhollyOffTheWorkAreaIsCentred)
{
    const ScreenArea work{0, 0, 1280, 1024};
    struct Case {
        int x, y;
        bool off;
    };
    const Case cases[] = {
        {100, 120, false}, {-671, 0, false}, {-672, 0, true},  {1280, 0, false}, {1281, 0, true},
        {0, -504, false},  {0, -505, true},  {0, 1024, false}, {0, 1025, true},
        {INT_MIN, 120, true}, {100, INT_MIN, true}, {INT_MAX, 120, true}, {100, INT_MAX, true},
    };
    for (const Case& c : cases) EXPECT_EQ(FaceplateOffWorkArea(c.x, c.y, work), c.off) << c.x << "," << c.y;
    EXPECT_TRUE(FaceplateOffWorkArea(100, 120, {2000, 0, 1280, 1024})) << "a work area of its own origin";
}

}  // namespace
