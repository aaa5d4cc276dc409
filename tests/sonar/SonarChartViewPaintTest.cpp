// The chart view's pictures against their goldens, and where a flat bottom lands against the
// scale. On a difference the painted picture and a difference image (the golden dimmed, the
// differing pixels white) are written beside the test program; replace a golden only on purpose,
// with SonarChartViewTool --write-golden.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tests/sonar/SonarChartViewScene.h"

namespace {

class ChartViewGolden : public testing::TestWithParam<std::string> {};

TEST_P(ChartViewGolden, MatchesItsGolden)
{
    const GreyImage image = RenderChartViewPicture(GetParam());
    ASSERT_FALSE(image.levels.empty()) << "the picture did not paint";
    const std::string failure = CompareWithGoldenFile(ChartViewGoldenPath(GetParam()), image,
                                                      std::string(T7_CHART_VIEW_OUTPUT_DIR) + "/" + GetParam());
    if (!failure.empty()) ADD_FAILURE() << failure;
}

std::vector<std::string> PictureNames()
{
    std::vector<std::string> names;
    for (const ChartViewPicture& picture : SonarChartViewPictures()) names.push_back(picture.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Pictures, ChartViewGolden, testing::ValuesIn(PictureNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (c == '-' || c == '.') c = '_';
                             }
                             return name;
                         });

// A flat bottom at depth d: the first chart row of the bottom's edge level in a column of the
// chart lies within one pixel of the scale's Y(d), at every level.
struct BottomCase {
    int level;
    int16_t offset1;
    int16_t offset2;
    float bottom;
};

class FlatBottom : public testing::TestWithParam<BottomCase> {};

TEST_P(FlatBottom, LiesOnTheScale)
{
    const BottomCase c = GetParam();
    int expected = 0;
    int found = -1;
    GreyImage image;
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        ChartViewWorld world;
        world.zoom.zoomLevel = static_cast<int16_t>(c.level);
        world.zoom.rowOffsets[1] = c.offset1;
        world.zoom.rowOffsets[2] = c.offset2;
        world.bottomDepth = c.bottom;
        world.depth = c.bottom;
        harness.ClearCanvas(0);
        SonarChartView* view = OpenChartView(harness, world);
        PaintChartView(*view);
        expected = view->position.y + view->Mapping(c.level).Y(c.bottom);
        image = harness.Capture();
        // Column 20 is chart, clear of the fixed chart's fish and of the overlay fields; the
        // chart's first row shows the window's top.
        for (int row = view->position.y + 29; row < image.height && found < 0; ++row) {
            if (image.levels[row * image.width + 20] == 15) found = row;
        }
    }));
    if (found < 0 || std::abs(found - expected) > 1)
        WritePgm(std::string(T7_CHART_VIEW_OUTPUT_DIR) + "/flat-bottom-" + std::to_string(c.level) + "-actual.pgm", image);
    ASSERT_GE(found, 0) << "no bottom in the chart";
    EXPECT_LE(std::abs(found - expected), 1) << "bottom row " << found << ", scale row " << expected;
}

INSTANTIATE_TEST_SUITE_P(Levels, FlatBottom,
                         testing::Values(BottomCase{0, 0, 0, 50.0f}, BottomCase{0, 0, 0, 87.3f},
                                         BottomCase{1, 150, 0, 50.0f}, BottomCase{2, 0, 400, 50.0f}));

// Zone limits the sensor monitor holds, however far off, infinite or not a number: the rows they
// map to stay in range (the sanitizers stop an overflow), and the pane paints as it does for
// plain limits on the same side of the window.
TEST(ChartViewZoneBar, LimitsOfAnySizePaintAsLimitsJustOutsideTheWindow)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float most = std::numeric_limits<float>::max();
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        float upper;
        float lower;
        // Limits that paint the same.
        float plainUpper;
        float plainLower;
    };
    const Case cases[] = {
        {"1e30 ft lies below the window", 1e30f, 1e30f, 500.0f, 600.0f},
        {"-1e30 to 1e30 ft covers it", -1e30f, 1e30f, -100.0f, 1000.0f},
        {"infinities cover it", -inf, inf, -100.0f, 1000.0f},
        {"the largest floats cover it", -most, most, -100.0f, 1000.0f},
        {"not a number is no zone", nan, nan, 0.0f, 0.0f},
        {"one limit not a number is no zone", 20.0f, nan, 20.0f, 20.0f},
    };
    ASSERT_TRUE(RunScreenScript([&](ScreenHarness& harness) {
        // The picture of a view with these limits; the engine holds only a few images, so each
        // view's go once it has painted.
        const auto paint = [&](float upper, float lower, ChartDepthMapping& mapping) {
            ChartViewWorld world;
            world.zoneUpper = upper;
            world.zoneLower = lower;
            harness.ClearCanvas(0);
            SonarChartView* view = OpenChartView(harness, world);
            PaintChartView(*view);
            mapping = view->Mapping(0);
            view->chartImages[0].Release();
            return harness.Capture();
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ChartDepthMapping mapping;
            const GreyImage image = paint(c.upper, c.lower, mapping);
            for (float depth : {c.upper, c.lower}) {
                EXPECT_LE(std::abs(mapping.Y(depth) - ChartRowLayout::WindowTop), ChartDepthMapping::RowLimit);
                EXPECT_LE(std::abs(mapping.Rows(depth)), ChartDepthMapping::RowLimit);
            }
            EXPECT_EQ(CountDifferences(paint(c.plainUpper, c.plainLower, mapping), image), 0);
        }
    }));
}

}  // namespace
