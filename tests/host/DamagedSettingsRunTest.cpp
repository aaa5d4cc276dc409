// Damaged settings in the headless virtual-time run of the whole firmware, written as they are
// before the firmware reads them. A damaged layout (a current mode that names no mode or the
// factory test page's, a current group whose panes have no size, are a row high or name a view
// nothing builds, a sonar mode whose own first group lost its pane's size) must fall back to the
// sonar mode's full chart, so after 300 pings the display equals the frame of a fresh settings
// file (the golden headless-300.pgm of HeadlessRunTest) instead of staying black or on a page.
// Zone limits of 1e30 ft in record 9 must neither stop the firmware (the sanitizers abort an
// overflow) nor draw anything but the zone bar differently: none at all below the chart, or one
// filling its column from above it to below it. Each case boots the kernel once, so runs in its
// own process; on a difference the frame (and, against the whole golden, a difference image) is
// written beside the test.
#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "runtime/RecordStream.h"
#include "runtime/TextString.h"
#include "services/DataStorage.h"
#include "tests/graphics/Pgm.h"
#include "tests/host/HeadlessRun.h"

namespace {

constexpr int SonarModeId = 3;
constexpr ViewKey FullChart{0, 8, 1001};
constexpr Point Origin(0, 0);
constexpr Point Full(320, 320);
constexpr uint8_t ZoneOn = 0x04;

struct DamagedSettings {
    const char* name;
    void (*write)();
    // Where the frame may differ from the golden; none (empty) for a frame equal to it.
    PixelBox changed;
};

void PrintTo(const DamagedSettings& settings, std::ostream* out) { *out << settings.name; }

void AddPane(int mode, int group, Point size)
{
    int16_t index = 0;
    DataStorageAddPane(mode, group, FullChart, Origin, size, 0, index);
}

// Record 9 as it is stored, with the default shallow and deep depths.
void StoreAlarms(uint8_t flags, float zoneUpper, float zoneLower)
{
    RecordStream stream;
    stream.WriteByte(flags).WriteFloat(1.0f).WriteFloat(100.0f).WriteFloat(zoneUpper).WriteFloat(zoneLower);
    DataStorageWriteRecord(SonarAlarmSettingsKey, 0, stream);
}

const DamagedSettings Cases[] = {
    {"ModeNamingNoMode", [] { DataStorageSetCurrentMode(42); }, {}},
    // The factory test page's mode, which only the start switch may open.
    {"TestPageMode", [] { DataStorageSetCurrentMode(6); }, {}},
    // The menu mode is a real mode, but its rows have no size of their own.
    {"MenuMode", [] { DataStorageSetCurrentMode(0); }, {}},
    {"GroupOfPanesWithoutSize",
     [] {
         AddPane(SonarModeId, 2, Point(0, 0));
         AddPane(SonarModeId, 2, Point(320, 0));
         DataStorageSetCurrentMode(SonarModeId);
         DataStorageSetCurrentGroup(SonarModeId, 2);
     },
     {}},
    // An intact sonar mode, as the installation keeps it, whose first group is the damaged one.
    {"SonarModesFirstGroupWithoutSize",
     [] {
         AddPane(SonarModeId, 0, Point(0, 320));
         AddPane(SonarModeId, 1, Full);
         AddPane(SonarModeId, 3, Full);
         DataStorageSetModeName(SonarModeId, TextString::FromCString("Sonar"), 10);
         DataStorageSetCurrentMode(SonarModeId);
         DataStorageSetCurrentGroup(SonarModeId, 0);
     },
     {}},
    // A current group whose one pane names a view no factory row builds.
    {"PaneOfAnUnknownView",
     [] {
         int16_t index = 0;
         DataStorageAddPane(SonarModeId, 2, ViewKey{0, 8, 4242}, Origin, Full, 0, index);
         DataStorageSetCurrentMode(SonarModeId);
         DataStorageSetCurrentGroup(SonarModeId, 2);
     },
     {}},
    // A pane below the display's last row, as the loader clips it: 320 x 1.
    {"PaneClippedToOneRow",
     [] {
         int16_t index = 0;
         DataStorageAddPane(SonarModeId, 2, FullChart, Point(0, 319), Point(320, 1), 0, index);
         DataStorageSetCurrentMode(SonarModeId);
         DataStorageSetCurrentGroup(SonarModeId, 2);
     },
     {}},
    // The golden's bar of the default zone, 20 to 40 ft, is gone.
    {"ZoneAt1e30Ft", [] { StoreAlarms(ZoneOn, 1e30f, 1e30f); }, {299, 121, 314, 213}},
    // The bar fills the zone bar's column, from the chart's first row to the pane's bottom.
    {"ZoneFromMinus1e30To1e30Ft", [] { StoreAlarms(ZoneOn, -1e30f, 1e30f); }, {299, 29, 314, 314}},
};

class DamagedSettingsRun : public testing::TestWithParam<DamagedSettings> {};

TEST_P(DamagedSettingsRun, StartsOnTheSonarChart)
{
    HeadlessSettings settings;
    settings.store = GetParam().write;
    ASSERT_TRUE(StartHeadlessRun("", settings));
    const bool ran = RunHeadlessPings(300);
    const GreyImage frame = HeadlessFrame();
    RemoveHeadlessFiles();
    ASSERT_TRUE(ran) << "stopped at " << HeadlessTime() << " ms of virtual time";

    const std::string goldenPath = std::string(T7_GOLDEN_DIR) + "/headless-300.pgm";
    const std::string stem = std::string(T7_FRAME_OUTPUT_DIR) + "/damaged-settings-" + GetParam().name;
    if (GetParam().changed.Empty()) {
        EXPECT_EQ(CompareWithGoldenFile(goldenPath, frame, stem), "");
        return;
    }
    GreyImage golden;
    ASSERT_TRUE(ReadPgm(goldenPath, golden)) << "cannot read " << goldenPath;
    const PixelBox changed = ChangedBox(golden, frame);
    EXPECT_EQ(changed, GetParam().changed);
    if (changed != GetParam().changed) WritePgm(stem + "-actual.pgm", frame);
}

INSTANTIATE_TEST_SUITE_P(Settings, DamagedSettingsRun, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<DamagedSettings>& info) { return info.param.name; });

}  // namespace
