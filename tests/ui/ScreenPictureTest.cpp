// Every registered screen picture against its golden image; each picture runs in a process of
// its own, on a freshly booted kernel. Replace a golden only on purpose, with
// ScreenTool --write-golden (ScreensTool for the screens' pictures, which this same program
// checks when it is built with them).
#include <string>

#include <gtest/gtest.h>

#include "tests/ui/ScreenHarness.h"

class ScreenGolden : public testing::TestWithParam<ScreenPicture> {};

TEST_P(ScreenGolden, MatchesItsGoldenImage)
{
    const ScreenPicture& picture = GetParam();
    GreyImage image = RenderScreenPicture(picture);
    ASSERT_FALSE(image.levels.empty()) << "the picture's script did not end";
    std::string difference = CompareWithGolden(picture, image);
    EXPECT_TRUE(difference.empty()) << difference;
}

INSTANTIATE_TEST_SUITE_P(Pictures, ScreenGolden, testing::ValuesIn(ScreenPictures()),
                         [](const testing::TestParamInfo<ScreenPicture>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });
