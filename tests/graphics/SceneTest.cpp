// Every test picture against its golden image. On a difference the rendered picture and a
// difference image (agreeing pixels dimmed, differing ones white) are written next to the test
// program; replace a golden only on purpose, with SceneTool --write-golden.
#include <string>

#include <gtest/gtest.h>

#include "Pgm.h"
#include "Pictures.h"

class GoldenPicture : public testing::TestWithParam<Picture> {};

TEST_P(GoldenPicture, MatchesItsGoldenImage)
{
    const Picture& picture = GetParam();
    GreyImage image = picture.render();
    ASSERT_FALSE(image.levels.empty());
    const std::string failure = CompareWithGoldenFile(std::string(T7_GOLDEN_DIR) + "/" + picture.name + ".pgm", image,
                                                      std::string(T7_SCENE_OUTPUT_DIR) + "/" + picture.name);
    if (!failure.empty()) ADD_FAILURE() << failure;
}

INSTANTIATE_TEST_SUITE_P(Pictures, GoldenPicture, testing::ValuesIn(Pictures),
                         [](const testing::TestParamInfo<Picture>& info) { return std::string(info.param.name); });
