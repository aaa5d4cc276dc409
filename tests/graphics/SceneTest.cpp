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
    std::string goldenPath = std::string(T7_GOLDEN_DIR) + "/" + picture.name + ".pgm";
    GreyImage golden;
    ASSERT_TRUE(ReadPgm(goldenPath, golden)) << "cannot read " << goldenPath;
    GreyImage image = picture.render();
    ASSERT_FALSE(image.levels.empty());
    int differences = CountDifferences(golden, image);
    if (differences != 0) {
        std::string stem = std::string(T7_SCENE_OUTPUT_DIR) + "/" + picture.name;
        WritePgm(stem + "-actual.pgm", image);
        WritePgm(stem + "-difference.pgm", DifferenceImage(golden, image));
        ADD_FAILURE() << differences << " pixels differ from " << goldenPath << "; see " << stem << "-actual.pgm and "
                      << stem << "-difference.pgm";
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, GoldenPicture, testing::ValuesIn(Pictures),
                         [](const testing::TestParamInfo<Picture>& info) { return std::string(info.param.name); });
