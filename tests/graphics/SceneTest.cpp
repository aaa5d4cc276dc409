// The whole scene against its golden image. On a difference the rendered picture and a
// difference image (agreeing pixels dimmed, differing ones white) are written next to the test
// program; replace the golden only on purpose, with SceneTool --write-golden.
#include <string>

#include <gtest/gtest.h>

#include "Pgm.h"
#include "Scene.h"

TEST(SceneTest, MatchesTheGoldenImage)
{
    GreyImage golden;
    ASSERT_TRUE(ReadPgm(T7_SCENE_GOLDEN, golden)) << "cannot read " << T7_SCENE_GOLDEN;
    GreyImage scene = RenderScene();
    ASSERT_FALSE(scene.levels.empty());
    int differences = CountDifferences(golden, scene);
    if (differences != 0) {
        std::string actualPath = std::string(T7_SCENE_OUTPUT_DIR) + "/scene-actual.pgm";
        std::string differencePath = std::string(T7_SCENE_OUTPUT_DIR) + "/scene-difference.pgm";
        WritePgm(actualPath, scene);
        WritePgm(differencePath, DifferenceImage(golden, scene));
        ADD_FAILURE() << differences << " pixels differ from " << T7_SCENE_GOLDEN << "; see " << actualPath
                      << " and " << differencePath;
    }
}
