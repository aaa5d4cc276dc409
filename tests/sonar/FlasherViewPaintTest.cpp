// The flasher view's pictures against their goldens. On a difference the painted picture and a
// difference image (the golden dimmed, the differing pixels white) are written beside the test
// program; replace a golden only on purpose, with FlasherViewTool --write-golden.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/sonar/FlasherViewScene.h"

namespace {

class FlasherViewGolden : public testing::TestWithParam<std::string> {};

TEST_P(FlasherViewGolden, MatchesItsGolden)
{
    const GreyImage image = RenderFlasherViewPicture(GetParam());
    ASSERT_FALSE(image.levels.empty()) << "the picture did not paint";
    const std::string failure = CompareWithGoldenFile(FlasherViewGoldenPath(GetParam()), image,
                                                      std::string(T7_FLASHER_VIEW_OUTPUT_DIR) + "/" + GetParam());
    if (!failure.empty()) ADD_FAILURE() << failure;
}

std::vector<std::string> PictureNames()
{
    std::vector<std::string> names;
    for (const FlasherViewPicture& picture : FlasherViewPictures()) names.push_back(picture.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Pictures, FlasherViewGolden, testing::ValuesIn(PictureNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

}  // namespace
