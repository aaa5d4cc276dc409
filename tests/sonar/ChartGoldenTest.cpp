// Every chart scene against its golden images. On a difference the charted picture and a
// difference image (the golden dimmed, the differing pixels white) are written beside the test
// program; replace a golden only on purpose, with ChartTool --write-golden.
#include <string>

#include <gtest/gtest.h>

#include "tests/sonar/ChartScene.h"

namespace {

class GoldenChart : public testing::TestWithParam<std::string> {};

TEST_P(GoldenChart, MatchesItsGoldenImages)
{
    const std::vector<ChartPicture> pictures = RenderChartScene(GetParam());
    ASSERT_EQ(pictures.size(), 3u) << "the scene did not chart";
    for (const ChartPicture& picture : pictures) {
        const std::string failure =
            CompareWithGoldenFile(std::string(T7_GOLDEN_DIR) + "/" + picture.name + ".pgm", picture.image,
                                  std::string(T7_CHART_OUTPUT_DIR) + "/" + picture.name);
        if (!failure.empty()) ADD_FAILURE() << failure;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenChart, testing::ValuesIn(ChartSceneNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

}  // namespace
