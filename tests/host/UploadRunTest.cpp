// Uploads over serial port 1 in the headless virtual-time run, the test playing the host computer
// on the run's pseudo terminal:
// - an upload of 20,480 bytes loads the software update page (group (7, 0)) over the chart, its
//   frame halfway through equals the golden in tests/host/golden/ (T7_WRITE_GOLDEN=1
//   UploadRunTest replaces it), and the verified block reaches the applyUpload link once, whole;
// - a header for another product shows the page with its text and applies nothing; it changes no
//   stored setting, and after POWER the next start charts as before it (the golden
//   upload-wrong-product-next-start);
// - wherever in the start-up (the demo's included) the upload arrives, the page stays until POWER,
//   its frame the golden upload-complete;
// - a chart group loaded over the page all the same gets its chart images back;
// - 30 s of random bytes at the line's rate (a fixed seed) neither end the program nor change a
//   setting;
// - after POWER the next start (UploadRunTool, a second process on the settings file the first
//   left) shows the chart, and with Stop Chart unticked charts again: the golden
//   upload-next-start-chart.
// Each case boots the kernel once, so runs in its own process.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <utility>
#include <random>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "runtime/Crc.h"
#include "runtime/RecordStream.h"
#include "runtime/SharedObject.h"
#include "services/DataStorage.h"
#include "services/EventGeneratorServer.h"
#include "services/SharedHandle.h"
#include "sonar/SonarApi.h"
#include "sonar/SonarChartView.h"
#include "sonar/SonarChartViewRecords.h"
#include "sonar/SonarDefaultLayout.h"
#include "sonar/SonarRecords.h"
#include "tests/graphics/Pgm.h"
#include "tests/host/FrameGolden.h"
#include "tests/host/HeadlessRun.h"
#include "tests/host/TopScreen.h"
#include "tests/services/AudioRender.h"
#include "ui/AlertQueue.h"
#include "windowing/GroupManager.h"
#include "windowing/GroupManagerClient.h"
#include "windowing/KeyEventMessage.h"

extern char** environ;

namespace {

constexpr uint32_t UploadLength = 20480;

std::vector<uint8_t> Header(uint32_t length, uint8_t productType)
{
    std::vector<uint8_t> frame{0xAA, 0x55, 2, static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 8),
                               static_cast<uint8_t>(length), productType, 0x37};
    frame.push_back(Crc8(frame.data(), 8));
    return frame;
}

std::vector<uint8_t> Block(uint32_t length)
{
    std::vector<uint8_t> block(length);
    for (uint32_t i = 0; i < length; ++i) block[i] = static_cast<uint8_t>(i * 7 + 3);
    const uint16_t crc = Crc16(block.data(), length);
    block.push_back(static_cast<uint8_t>(crc >> 8));
    block.push_back(static_cast<uint8_t>(crc));
    return block;
}

// The header and the block of an upload for this product, as the peer sends them.
std::vector<uint8_t> Upload(uint32_t length)
{
    std::vector<uint8_t> bytes = Header(length, 2);
    const std::vector<uint8_t> block = Block(length);
    bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
}

std::atomic<int> applied{0};
std::atomic<int> appliedLength{0};

void CountApply(const uint8_t*, int length)
{
    ++applied;
    appliedLength = length;
}

int32_t CurrentGroup()
{
    int32_t group = -1;
    EXPECT_TRUE(RunOnHeadlessTask([&group] { group = GroupManager::Instance().currentGroup; }));
    return group;
}

void Start()
{
    HeadlessSettings settings;
    settings.applyUpload = CountApply;
    ASSERT_TRUE(StartHeadlessRun("", settings));
    ASSERT_TRUE(RunHeadlessUntilStarted());
    // Past the port's reopens at start, each of which clears what has been received.
    ASSERT_TRUE(RunHeadlessFor(1000));
}

TEST(UploadRun, AnUploadShowsTheUpdatePageAndAppliesTheBlockOnce)
{
    Start();
    const std::vector<uint8_t> block = Block(UploadLength);
    ASSERT_TRUE(HeadlessPeerSend(Header(UploadLength, 2)));
    const std::vector<uint8_t> firstHalf(block.begin(), block.begin() + UploadLength / 2);
    ASSERT_TRUE(HeadlessPeerSend(firstHalf));
    ASSERT_TRUE(RunHeadlessFor(500));
    EXPECT_EQ(GroupManager::CurrentMode(), 7);
    EXPECT_EQ(CurrentGroup(), 0);
    ExpectFrameAsGolden("upload_halfway", HeadlessFrame());
    EXPECT_EQ(applied, 0);

    const std::vector<uint8_t> rest(block.begin() + UploadLength / 2, block.end());
    ASSERT_TRUE(HeadlessPeerSend(rest));
    ASSERT_TRUE(RunHeadlessFor(500));
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(appliedLength, static_cast<int>(UploadLength));
    RemoveHeadlessFiles();
}

TEST(UploadRun, AnotherProductsHeaderShowsItsText)
{
    Start();
    ASSERT_TRUE(HeadlessPeerSend(Header(1000, 1)));
    ASSERT_TRUE(RunHeadlessFor(500));
    EXPECT_EQ(GroupManager::CurrentMode(), 7);
    ExpectFrameAsGolden("upload_wrong_product", HeadlessFrame());
    EXPECT_EQ(applied, 0);
    RemoveHeadlessFiles();
}

// The demo watch's periods: the first 200 ticks after the start, then every 1500.
constexpr uint32_t DemoFirstPeriod = 200;
constexpr uint32_t DemoPeriod = 1500;
// A key resets the watch's idle count; five idle periods later it runs Reset Options and starts
// the demo again.
constexpr uint32_t DemoRestartPeriods = 6;

struct StartUpPoint {
    const char* name;
    bool demo;
    // The EventGenerator tick after which the upload arrives.
    uint32_t tick;
    // EXIT pressed on the page once the upload is in.
    bool keyOnPage;
};

void PrintTo(const StartUpPoint& point, std::ostream* out) { *out << point.name; }

class UploadDuringStartUp : public testing::TestWithParam<StartUpPoint> {};

TEST_P(UploadDuringStartUp, ThePageStaysUntilPower)
{
    const StartUpPoint& point = GetParam();
    HeadlessSettings settings;
    settings.demo = point.demo;
    ASSERT_TRUE(StartHeadlessRun("", settings));
    ASSERT_TRUE(RunHeadlessTicks(point.tick));
    ASSERT_TRUE(HeadlessPeerSend(Upload(UploadLength)));
    if (point.keyOnPage) {
        ASSERT_TRUE(RunHeadlessFor(500));
        const HeadlessKeyStep exit[] = {{KeyExit}};
        ASSERT_TRUE(RunHeadlessKeys(exit));
    }
    ASSERT_TRUE(RunHeadlessTicks(DemoFirstPeriod + DemoRestartPeriods * DemoPeriod + 100));
    EXPECT_EQ(GroupManager::CurrentMode(), UpdatePageMode);
    EXPECT_TRUE(HeadlessOverlayKeys().empty());
    ExpectFrameAsGolden("upload-complete", HeadlessFrame());
    RemoveHeadlessFiles();
}

// In virtual time the servers' start is over before the first grid point; what comes later is
// the demo's: its first period, the later ones, and its restart after a key.
INSTANTIATE_TEST_SUITE_P(Points, UploadDuringStartUp,
                         testing::Values(StartUpPoint{"WithoutTheDemo", false, 0, false},
                                         StartUpPoint{"AtTheDemosStart", true, 0, false},
                                         StartUpPoint{"BeforeTheDemosFirstPeriod", true, DemoFirstPeriod - 1, false},
                                         StartUpPoint{"AfterTheDemosFirstPeriod", true, DemoFirstPeriod, false},
                                         StartUpPoint{"BeforeTheDemosSecondPeriod", true,
                                                      DemoFirstPeriod + DemoPeriod - 1, false},
                                         StartUpPoint{"BeforeTheDemosRestart", true, 0, true}),
                         [](const testing::TestParamInfo<StartUpPoint>& info) { return info.param.name; });

// The update page is the whole display until POWER. A shallow alarm set deeper than the course's
// bottom is up, sounding, when the upload comes: the page silences it and shows nothing over
// itself. Under the page another alarm is raised and the first one leaves, as the sensor monitor
// does when the depth moves: the new head waits too, neither shown nor heard, while the page stays
// as the golden upload-complete.
TEST(UploadRun, AlarmsWaitUnseenAndUnheardWhileThePageIsShown)
{
    HeadlessSettings settings;
    SonarAlarmSettings alarms;
    alarms.shallowOn = true;
    alarms.shallowDepth = 200.0f;
    settings.alarms = alarms;
    ASSERT_TRUE(StartHeadlessRun("", settings));
    ASSERT_TRUE(RunHeadlessUntilStarted());
    ASSERT_TRUE(RunHeadlessFor(1000));
    ASSERT_EQ(HeadlessAlertState().headAlertId, AlertShallow);
    ASSERT_TRUE(HeadlessAlertState().popupShown);

    ASSERT_TRUE(HeadlessPeerSend(Upload(UploadLength)));
    ASSERT_TRUE(RunHeadlessFor(1000));
    ASSERT_EQ(GroupManager::CurrentMode(), UpdatePageMode);
    // The sound output closes as the sound is stopped, which writes the WAV's sizes.
    Samples silenced;
    EXPECT_TRUE(ReadWav(HeadlessSoundPath(), silenced)) << "the alarm still sounds under the page";

    ASSERT_TRUE(RunOnHeadlessTask([] {
        RaiseAlertById(AlertDeep);
        RemoveAlert(AlertShallow);
    }));
    ASSERT_TRUE(RunHeadlessFor(3000));
    const HeadlessAlerts alerts = HeadlessAlertState();
    EXPECT_EQ(alerts.headAlertId, AlertDeep) << "the alarm is queued all the same";
    EXPECT_FALSE(alerts.popupShown);
    EXPECT_TRUE(HeadlessOverlayKeys().empty());
    ExpectFrameAsGolden("upload-complete", HeadlessFrame());
    Samples later;
    EXPECT_TRUE(ReadWav(HeadlessSoundPath(), later)) << "an alarm sounds under the page";
    EXPECT_EQ(later.size(), silenced.size()) << "nothing more played";
    RemoveHeadlessFiles();
}

TEST(UploadRun, AChartGroupLoadedOverThePageGetsItsChartImages)
{
    Start();
    ASSERT_TRUE(HeadlessPeerSend(Upload(UploadLength)));
    ASSERT_TRUE(RunHeadlessFor(500));
    ASSERT_EQ(GroupManager::CurrentMode(), UpdatePageMode);
    SensorMonitor& monitor = EventGeneratorServer::Instance().sensorMonitor;
    // Nothing in the program does this any more; it stands for whatever still might.
    ASSERT_TRUE(RunOnHeadlessTask([] { GroupManagerClient().LoadGroup(SonarMode, 0); }));
    ASSERT_TRUE(RunHeadlessFor(500));
    EXPECT_EQ(GroupManager::CurrentMode(), SonarMode);
    bool registered = false;
    bool monitorHolds = false;
    ASSERT_TRUE(RunOnHeadlessTask([&] {
        WithFirstChartView([&registered](SonarChartView& chart) { registered = chart.registered != 0; });
        MutexGuard guard(monitor.mutex);
        // The image of the frequency in use; the other one is not made.
        monitorHolds = !monitor.fullWidthChart.IsEmpty() || !monitor.halfWidthChart.IsEmpty();
    }));
    EXPECT_TRUE(monitorHolds);
    EXPECT_TRUE(registered);
    RemoveHeadlessFiles();
}

// The tool's start on settings, its frame written to frame; with asStored the chart is left as
// the settings have it, else Stop Chart is unticked first.
int RunUploadRunTool(const std::string& settings, const std::string& frame, bool asStored = false)
{
    std::string tool = T7_UPLOAD_RUN_TOOL;
    std::string option = "--as-stored";
    char* argv[] = {tool.data(), const_cast<char*>(settings.c_str()), const_cast<char*>(frame.c_str()),
                    asStored ? option.data() : nullptr, nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// POWER held on the page, then the tool's start on the settings file that left: its frame, or an
// empty image when it wrote none.
GreyImage NextStartAfterPower(bool asStored)
{
    // Both end early, with false, at the quiet that sees the power-off.
    PressHeadlessKey(KeyPower);
    RunHeadlessFor(1500);
    EXPECT_TRUE(HeadlessPoweredOff()) << "still on at " << HeadlessTime() << " ms of virtual time";

    GreyImage image;
    char directory[] = "/tmp/t7-upload-run-XXXXXX";
    if (mkdtemp(directory) == nullptr) {
        ADD_FAILURE() << "no directory for the second start";
        return image;
    }
    const std::string settings = std::string(directory) + "/t7emu.dat";
    const std::string frame = std::string(directory) + "/frame.pgm";
    std::filesystem::copy_file(HeadlessSettingsPath(), settings);
    RemoveHeadlessFiles();
    EXPECT_EQ(RunUploadRunTool(settings, frame, asStored), 0);
    const bool read = ReadPgm(frame, image);
    std::filesystem::remove_all(directory);
    EXPECT_TRUE(read) << "the second start wrote no frame";
    return image;
}

TEST(UploadRun, AfterPowerTheNextStartChartsOnceStopChartIsUnticked)
{
    Start();
    ASSERT_TRUE(HeadlessPeerSend(Upload(UploadLength)));
    ASSERT_TRUE(RunHeadlessFor(500));
    ExpectFrameAsGolden("upload-complete", HeadlessFrame());
    const GreyImage next = NextStartAfterPower(false);
    ASSERT_FALSE(next.levels.empty());
    ExpectFrameAsGolden("upload-next-start-chart", next);
}

// Every stored record value and the current mode and group, as the store holds them, but the two
// records the sonar keeps writing as it runs: the automatic sensitivity's state (77) and the zoom
// windows that follow the bottom (14). Task only.
std::map<std::pair<int, int>, std::vector<uint8_t>> StoredSettings()
{
    std::map<std::pair<int, int>, std::vector<uint8_t>> settings;
    int16_t count = 0;
    DataStorageGetRecordCount(count);
    for (int position = 0; position < count; ++position) {
        int key = -1;
        int16_t values = 0;
        if (DataStorageGetRecordKeyAt(position, key) != DataStorageDone) continue;
        if (key == SonarSensitivityStateKey || key == ChartZoomStateKey) continue;
        DataStorageGetRecordValueCount(key, values);
        for (int sub = 0; sub < values; ++sub) {
            RecordStream stream;
            DataStorageReadRecord(key, sub, stream);
            const uint8_t* bytes = stream.RecordData();
            settings[{key, sub}] = bytes ? std::vector<uint8_t>(bytes, bytes + stream.RecordSize()) : std::vector<uint8_t>();
        }
    }
    int mode = -1;
    int group = -1;
    DataStorageGetCurrentMode(mode);
    DataStorageGetCurrentGroup(mode, group);
    settings[{-1, 0}] = {static_cast<uint8_t>(mode), static_cast<uint8_t>(group)};
    return settings;
}

// Starts the run with the automatic range off, which stores the range as the course gets deeper,
// so that only what arrives on the serial port could change the settings; before is what is stored.
void StartWithSettingsThatOnlyTheSerialPortCanChange(std::map<std::pair<int, int>, std::vector<uint8_t>>& before)
{
    Start();
    ASSERT_TRUE(RunOnHeadlessTask([] {
        SonarRangeRecord range;
        SonarGetRange(range);
        range.autoRange = false;
        SonarSetRange(range);
    }));
    ASSERT_TRUE(RunOnHeadlessTask([&before] { before = StoredSettings(); }));
    ASSERT_FALSE(before.empty());
}

// Nothing arrives after a header for another product, so it changes no setting: the chart runs on
// and is stored running, and after POWER the next start charts as it would have without it, the
// golden upload-wrong-product-next-start.
TEST(UploadRun, AnotherProductsHeaderChangesNothingStored)
{
    std::map<std::pair<int, int>, std::vector<uint8_t>> before;
    ASSERT_NO_FATAL_FAILURE(StartWithSettingsThatOnlyTheSerialPortCanChange(before));

    ASSERT_TRUE(HeadlessPeerSend(Header(1000, 1)));
    ASSERT_TRUE(RunHeadlessFor(500));
    ASSERT_EQ(GroupManager::CurrentMode(), UpdatePageMode);
    std::map<std::pair<int, int>, std::vector<uint8_t>> after;
    ASSERT_TRUE(RunOnHeadlessTask([&after] { after = StoredSettings(); }));
    // The page's mode is the current one while it shows; a start goes back to the sonar mode's
    // group from it, as the next start's frame shows.
    before.erase({-1, 0});
    after.erase({-1, 0});
    for (const auto& [where, bytes] : before) EXPECT_EQ(after[where], bytes) << "record " << where.first << "/" << where.second;
    EXPECT_EQ(after.size(), before.size());

    const GreyImage next = NextStartAfterPower(true);
    ASSERT_FALSE(next.levels.empty());
    ExpectFrameAsGolden("upload-wrong-product-next-start", next);
}

// 115,200 baud of 8N1 is 11,520 bytes a second, 230 in each 20 ms gap.
constexpr int BytesPerGap = 230;
constexpr int RandomGaps = 1500;

TEST(UploadRun, RandomBytesNeitherEndTheProgramNorChangeItsSettings)
{
    std::map<std::pair<int, int>, std::vector<uint8_t>> before;
    ASSERT_NO_FATAL_FAILURE(StartWithSettingsThatOnlyTheSerialPortCanChange(before));

    std::mt19937 random(4512);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<uint8_t> chunk(BytesPerGap);
    for (int gap = 0; gap < RandomGaps; ++gap) {
        for (uint8_t& b : chunk) b = static_cast<uint8_t>(byte(random));
        ASSERT_TRUE(HeadlessPeerSend(chunk)) << "at gap " << gap;
        ASSERT_TRUE(RunHeadlessFor(20)) << "at gap " << gap;
    }
    ASSERT_TRUE(RunHeadlessFor(2000));
    EXPECT_FALSE(HeadlessPoweredOff());
    EXPECT_EQ(GroupManager::CurrentMode(), SonarMode);
    std::map<std::pair<int, int>, std::vector<uint8_t>> after;
    ASSERT_TRUE(RunOnHeadlessTask([&after] { after = StoredSettings(); }));
    for (const auto& [where, bytes] : before) EXPECT_EQ(after[where], bytes) << "record " << where.first << "/" << where.second;
    EXPECT_EQ(after.size(), before.size());
    RemoveHeadlessFiles();
}

}  // namespace
