// The key paths to the keel offset, speed calibration, units and transducer type screens in the
// headless virtual-time run of the whole firmware, and the units they store reaching the chart.
// Each case starts on a fresh settings file (with, where its path needs one, a stored main menu
// holding the Transducer Type row, and the stored transducer selection), opens the main menu
// (MENU, MENU) and chooses its row by its English title (tests/host/MenuPaths.h), then looks at
// the overlay stack. The metres case chooses "Meters" on the units screen, leaves it and the menu
// with EXIT and compares the display with a golden frame, replaced only on purpose with
// T7_WRITE_GOLDEN=1 UnitScreenPathsTest. The keel case sets an offset in metres and reads the
// depth the views are given after a switch to feet and a speed calibration. Each case boots the
// kernel once, so runs in its own process.
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/RecordStream.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorRecords.h"
#include "services/EventGeneratorServer.h"
#include "sonar/SonarRecords.h"
#include "tests/graphics/Pgm.h"
#include "tests/host/HeadlessRun.h"
#include "tests/host/MenuPaths.h"
#include "ui/ChoiceDialog.h"

void PrintTo(const ViewKey& key, std::ostream* out)
{
    *out << "{" << key.type << ", " << key.middle << ", " << key.id << "}";
}

namespace {

constexpr int32_t TransducerTypeItem = 1018;
constexpr int32_t TransducerMainMenu[] = {TransducerTypeItem, 1016};

const std::vector<HeadlessKeyStep> OpenMainMenu = {{KeyMenu}, {KeyMenu}};

// The transducer selection of the seeded cases, written by the run's task before the start.
int32_t seededSelection = TransducerAutomatic;

void SeedTransducerMenu()
{
    SeedMainMenu(TransducerMainMenu);
    RecordStream stream;
    WriteSonarInt(stream, seededSelection);
    DataStorageWriteRecord(TransducerTypeKey, 0, stream);
}

struct UnitPath {
    const char* name;
    const char* row;
    // With seeded, the stored main menu and this transducer selection.
    bool seeded = false;
    int32_t selection = TransducerAutomatic;
    // The overlay stack after the row, bottom first.
    std::vector<ViewKey> overlays;
};

void PrintTo(const UnitPath& path, std::ostream* out) { *out << path.name; }

const UnitPath Paths[] = {
    {.name = "UnitsOfMeasure", .row = "Units of Measure", .overlays = {MenuWindowKey, SettingScreen(1000)}},
    {.name = "SetKeelOffset", .row = "Set Keel Offset", .overlays = {SettingScreen(1008)}},
    {.name = "CalibrateWaterSpeed", .row = "Calibrate Water Speed", .overlays = {SettingScreen(1009)}},
    {.name = "TransducerTypeAutomatic",
     .row = "Transducer Type",
     .seeded = true,
     .selection = TransducerAutomatic,
     .overlays = {MenuWindowKey, SettingScreen(1016)}},
    // The screen completes at once and leaves its notice.
    {.name = "TransducerTypeFixed",
     .row = "Transducer Type",
     .seeded = true,
     .selection = TransducerFirstOnly,
     .overlays = {MenuWindowKey, ChoiceDialogKey}},
};

class UnitScreenPath : public testing::TestWithParam<UnitPath> {};

TEST_P(UnitScreenPath, PutsItsScreenOnTop)
{
    const UnitPath& path = GetParam();
    HeadlessSettings settings;
    if (path.seeded) {
        seededSelection = path.selection;
        settings.store = SeedTransducerMenu;
    }
    ASSERT_TRUE(StartHeadlessRun("", settings));
    ASSERT_TRUE(RunHeadlessUntilStarted()) << "no group shown by " << HeadlessTime() << " ms of virtual time";
    ASSERT_TRUE(RunHeadlessKeys(OpenMainMenu));
    ASSERT_TRUE(ChooseMenuRow(path.row));
    const std::vector<ViewKey> overlays = HeadlessOverlayKeys();
    RemoveHeadlessFiles();
    EXPECT_EQ(overlays, path.overlays);
}

INSTANTIATE_TEST_SUITE_P(Paths, UnitScreenPath, testing::ValuesIn(Paths),
                         [](const testing::TestParamInfo<UnitPath>& info) { return info.param.name; });

TEST(UnitScreenPaths, MetresChosenOnTheUnitsScreenReachTheChartsDepthScale)
{
    ASSERT_TRUE(StartHeadlessRun(""));
    ASSERT_TRUE(RunHeadlessUntilStarted());
    ASSERT_TRUE(RunHeadlessKeys(OpenMainMenu));
    ASSERT_TRUE(ChooseMenuRow("Units of Measure"));
    // From "Statute" across to "Feet" and down to "Meters"; ENTER selects it, EXIT leaves the
    // screen and then the menu.
    const std::vector<HeadlessKeyStep> metres = {{KeyRightArrow}, {KeyDownArrow}, {KeyDownArrow},
                                                 {KeyEnter},      {KeyExit},      {KeyExit}};
    ASSERT_TRUE(RunHeadlessKeys(metres));
    ASSERT_EQ(HeadlessOverlayKeys(), std::vector<ViewKey>{});
    ASSERT_TRUE(RunHeadlessFor(2000));
    const GreyImage frame = HeadlessFrame();
    RemoveHeadlessFiles();

    const std::string golden = std::string(T7_GOLDEN_DIR) + "/units-metres.pgm";
    const char* write = std::getenv("T7_WRITE_GOLDEN");
    if (write != nullptr && std::string(write) == "1") {
        ASSERT_TRUE(WritePgm(golden, frame));
        return;
    }
    GreyImage expected;
    ASSERT_TRUE(ReadPgm(golden, expected)) << "cannot read " << golden;
    const int differences = CountDifferences(expected, frame);
    if (differences != 0) WritePgm(std::string(T7_FRAME_OUTPUT_DIR) + "/units-metres-actual.pgm", frame);
    EXPECT_EQ(differences, 0) << "the frame differs from " << golden;
}

// The keel offset the views add to the depth (the sensor monitor's channel 0 depth less the raw
// one) and the one stored, read on the run's task.
struct KeelSeen {
    float added = 0.0f;
    float stored = 0.0f;
};

KeelSeen SeenKeel()
{
    KeelSeen seen;
    EXPECT_TRUE(RunOnHeadlessTask([&seen] {
        SensorCalibration calibration;
        EventGeneratorGetCalibration(calibration);
        seen.stored = calibration.keelOffset;
        SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
        MutexGuard guard(monitor.mutex);
        seen.added = monitor.depthA - monitor.rawDepthA;
    }));
    return seen;
}

TEST(UnitScreenPaths, AKeelOffsetSetInMetresMovesTheDepthAlikeInFeetAndAfterASpeedCalibration)
{
    ASSERT_TRUE(StartHeadlessRun(""));
    ASSERT_TRUE(RunHeadlessUntilStarted());
    const std::vector<HeadlessKeyStep> metres = {{KeyRightArrow}, {KeyDownArrow}, {KeyDownArrow},
                                                 {KeyEnter},      {KeyExit},      {KeyExit}};
    ASSERT_TRUE(RunHeadlessKeys(OpenMainMenu));
    ASSERT_TRUE(ChooseMenuRow("Units of Measure"));
    ASSERT_TRUE(RunHeadlessKeys(metres));
    // +6.0 m: from the sign to the whole metres, six steps up, ENTER stores it and closes.
    ASSERT_TRUE(RunHeadlessKeys(OpenMainMenu));
    ASSERT_TRUE(ChooseMenuRow("Set Keel Offset"));
    std::vector<HeadlessKeyStep> keel = {{KeyRightArrow}};
    keel.insert(keel.end(), 6, HeadlessKeyStep{KeyUpArrow});
    keel.push_back({KeyEnter});
    ASSERT_TRUE(RunHeadlessKeys(keel));
    ASSERT_EQ(HeadlessOverlayKeys(), std::vector<ViewKey>{});
    ASSERT_TRUE(RunHeadlessFor(1000));
    const float offset = static_cast<float>(6.0 / 0.3048);
    const KeelSeen inMetres = SeenKeel();
    EXPECT_NEAR(inMetres.stored, offset, 1e-4);
    EXPECT_NEAR(inMetres.added, offset, 1e-3);

    // Back to feet: the Feet button is to the right of Statute.
    const std::vector<HeadlessKeyStep> feet = {{KeyRightArrow}, {KeyEnter}, {KeyExit}, {KeyExit}};
    ASSERT_TRUE(RunHeadlessKeys(OpenMainMenu));
    ASSERT_TRUE(ChooseMenuRow("Units of Measure"));
    ASSERT_TRUE(RunHeadlessKeys(feet));
    ASSERT_TRUE(RunHeadlessFor(1000));
    const KeelSeen inFeet = SeenKeel();
    EXPECT_EQ(inFeet.stored, inMetres.stored);
    EXPECT_NEAR(inFeet.added, offset, 1e-3);

    // +10 %: from the sign to the tens, one step up.
    const std::vector<HeadlessKeyStep> speed = {{KeyRightArrow}, {KeyUpArrow}, {KeyEnter}};
    ASSERT_TRUE(RunHeadlessKeys(OpenMainMenu));
    ASSERT_TRUE(ChooseMenuRow("Calibrate Water Speed"));
    ASSERT_TRUE(RunHeadlessKeys(speed));
    ASSERT_TRUE(RunHeadlessFor(1000));
    int16_t calibrated = 0;
    ASSERT_TRUE(RunOnHeadlessTask([&calibrated] {
        SensorCalibration calibration;
        EventGeneratorGetCalibration(calibration);
        calibrated = calibration.speedCalibration;
    }));
    const KeelSeen afterSpeed = SeenKeel();
    RemoveHeadlessFiles();
    EXPECT_EQ(calibrated, 10);
    EXPECT_EQ(afterSpeed.stored, inMetres.stored) << "the speed calibration keeps the keel offset";
    EXPECT_NEAR(afterSpeed.added, offset, 1e-3);
}

}  // namespace
