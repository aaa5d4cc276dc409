// The display at start in each start mode against its golden image. On a difference the frame and
// a difference image are written beside the test program; replace a golden only on purpose, with
// StartFrameTool --write-golden.
#include <string>

#include <gtest/gtest.h>

#include "tests/host/StartFrame.h"

namespace {

class StartFrame : public testing::TestWithParam<StartFrameCase> {};

TEST_P(StartFrame, MatchesItsGoldenImage)
{
    const StartFrameCase& c = GetParam();
    GreyImage image;
    ASSERT_TRUE(RenderStartFrame(c.argument, image)) << "the display did not settle";
    const std::string failure = CompareWithGoldenFile(std::string(T7_GOLDEN_DIR) + "/" + c.name + ".pgm", image,
                                                      std::string(T7_FRAME_OUTPUT_DIR) + "/" + c.name);
    if (!failure.empty()) ADD_FAILURE() << failure;
}

INSTANTIATE_TEST_SUITE_P(Starts, StartFrame, testing::ValuesIn(StartFrameCases),
                         [](const testing::TestParamInfo<StartFrameCase>& info) { return std::string(info.param.name); });

}  // namespace
