// A damaged stored layout in the headless virtual-time run of the whole firmware: a current mode
// that names no mode, a current group whose panes have no size, and a sonar mode whose own first
// group lost its pane's size. Each start must fall back to the sonar mode's full chart, so after
// 300 pings the display equals the frame of a fresh settings file (the golden headless-300.pgm
// of HeadlessRunTest) instead of staying black. Each case boots the kernel once, so runs in its
// own process; on a difference the frame and a difference image are written beside the test.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "runtime/TextString.h"
#include "services/DataStorage.h"
#include "tests/graphics/Pgm.h"
#include "tests/host/HeadlessRun.h"

namespace {

constexpr int SonarModeId = 3;
constexpr ViewKey FullChart{0, 8, 1001};
constexpr Point Origin(0, 0);
constexpr Point Full(320, 320);

struct DamagedLayout {
    const char* name;
    void (*write)();
};

void PrintTo(const DamagedLayout& layout, std::ostream* out) { *out << layout.name; }

void AddPane(int mode, int group, Point size)
{
    int16_t index = 0;
    DataStorageAddPane(mode, group, FullChart, Origin, size, 0, index);
}

const DamagedLayout Layouts[] = {
    {"ModeNamingNoMode", [] { DataStorageSetCurrentMode(42); }},
    // The menu mode is a real mode, but its rows have no size of their own.
    {"MenuMode", [] { DataStorageSetCurrentMode(0); }},
    {"GroupOfPanesWithoutSize",
     [] {
         AddPane(SonarModeId, 2, Point(0, 0));
         AddPane(SonarModeId, 2, Point(320, 0));
         DataStorageSetCurrentMode(SonarModeId);
         DataStorageSetCurrentGroup(SonarModeId, 2);
     }},
    // An intact sonar mode, as the installation keeps it, whose first group is the damaged one.
    {"SonarModesFirstGroupWithoutSize",
     [] {
         AddPane(SonarModeId, 0, Point(0, 320));
         AddPane(SonarModeId, 1, Full);
         AddPane(SonarModeId, 3, Full);
         DataStorageSetModeName(SonarModeId, TextString::FromCString("Sonar"), 10);
         DataStorageSetCurrentMode(SonarModeId);
         DataStorageSetCurrentGroup(SonarModeId, 0);
     }},
};

class DamagedLayoutRun : public testing::TestWithParam<DamagedLayout> {};

TEST_P(DamagedLayoutRun, StartsOnTheSonarChart)
{
    HeadlessSettings settings;
    settings.layout = GetParam().write;
    ASSERT_TRUE(StartHeadlessRun("", settings));
    const bool ran = RunHeadlessPings(300);
    const GreyImage frame = HeadlessFrame();
    RemoveHeadlessFiles();
    ASSERT_TRUE(ran) << "stopped at " << HeadlessTime() << " ms of virtual time";

    const std::string golden = std::string(T7_GOLDEN_DIR) + "/headless-300.pgm";
    const std::string stem = std::string(T7_FRAME_OUTPUT_DIR) + "/damaged-layout-" + GetParam().name;
    EXPECT_EQ(CompareWithGoldenFile(golden, frame, stem), "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, DamagedLayoutRun, testing::ValuesIn(Layouts),
                         [](const testing::TestParamInfo<DamagedLayout>& info) { return info.param.name; });

}  // namespace
