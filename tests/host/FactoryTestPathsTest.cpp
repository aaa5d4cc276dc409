// The factory test walked end to end in the headless virtual-time run of the whole firmware,
// started with "TEST", the keys as the window thread sends them and the serial peer echoing as a
// loop-back plug does:
// - the key test takes every key and lights two held keys' buttons at once; EXIT;
// - the display test: UP, DOWN (back on the first pattern, as the display test's start frame,
//   tests/host/golden/lcdtest.pgm), LEFT five times (the contrast down to 0), EXIT;
// - the backlight-audio test: LEFT, after which the key click is softer; EXIT;
// - the sonar test: DOWN to stage 5, whose digital check fails on the host's 14.70 V supply with
//   "Voltage out of spec"; EXIT closes the error, EXIT;
// - the serial port test shows "Passed" once its frame has come back; EXIT;
// - the card test: A (ZOUT) wipes the settings, saves them and powers off.
// The settings file then holds two equal, valid banks with the demo record and nothing else of
// keys 0 to 89 and no mode, and a second process (FactoryTestPathsTool) started on it without a
// switch builds the default layout and runs the demo. The frames are compared with goldens in
// tests/host/golden (T7_WRITE_GOLDEN=1 FactoryTestPathsTest replaces them, on purpose); a
// mismatch writes the frame and a difference image beside the test program.
// A settings file whose current mode is the test page's (a file from another build, say) opens
// the test page only with "TEST": without a switch the start shows the chart, each other switch
// its own test over it, and after POWER the next start, without a switch, charts again, with what
// that test stored: the test page a stopped chart of 0 to 52 ft without fish symbols, the sonar
// test alone a running one of 0 to 52 ft with the automatic sensitivity off, the display test
// alone nothing.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "kernel/Mutex.h"
#include "screens/frmBacklightAudioTest.h"
#include "screens/frmCardTest.h"
#include "screens/frmDisplayTest.h"
#include "screens/frmKeyTest.h"
#include "screens/frmSerialPortTest.h"
#include "screens/frmSonarTest.h"
#include "services/FlashImage.h"
#include "services/RecordStore.h"
#include "services/SharedHandle.h"
#include "sonar/SonarDefaultLayout.h"
#include "tests/graphics/Pgm.h"
#include "tests/host/FactoryTestPaths.h"
#include "tests/host/FrameGolden.h"
#include "tests/host/HeadlessRun.h"
#include "tests/host/TopScreen.h"
#include "tests/services/AudioRender.h"
#include "ui/AlertQueue.h"
#include "ui/ChoiceDialog.h"
#include "ui/Screen.h"
#include "windowing/GroupManager.h"
#include "windowing/KeyEventMessage.h"

extern char** environ;

void PrintTo(const ViewKey& key, std::ostream* out)
{
    *out << "{" << key.type << ", " << key.middle << ", " << key.id << "}";
}

namespace {

namespace fs = std::filesystem;

// The keys the card test's ZOUT wipes, and the demo record it leaves set.
constexpr int LastWipedKey = 89;
constexpr int DemoRecordKey = 85;
constexpr int32_t DemoModeAlertId = 9;
// Long enough for a key click (1440 bytes, 180 ms) to end and the sound output to close, so the
// WAV's sizes are written.
constexpr uint32_t SoundEndMs = 500;
// An unsigned 8-bit sample at the middle level.
constexpr int SilentSample = 128;
// The test page's volume, and the backlight-audio test's one step below it; a click at the lower
// volume is the full one scaled, give or take the rounding of its 8-bit samples.
constexpr double FullVolume = 1024;
constexpr double SteppedVolume = 922;
constexpr double ScaledRounding = 2;
// More than the serial test's redraws need: the blink redraws it every 0.4 to 0.8 s.
constexpr uint32_t SerialPassMs = 1500;

// The cells of a page-0 text as characters.
std::string Characters(const TextString& text)
{
    std::string out;
    for (int i = 0; i < text.Length(); ++i) out += static_cast<char>(CellCharacter(*text.CellAt(i)));
    return out;
}

// How far, in levels, samples are from golden's with their distance from the middle level scaled.
double FarthestFromScaled(const Samples& samples, const Samples& golden, double scale)
{
    double farthest = 0;
    for (std::size_t i = 0; i < samples.size() && i < golden.size(); ++i) {
        const double expected = (golden[i] - SilentSample) * scale;
        farthest = std::max(farthest, std::abs(samples[i] - SilentSample - expected));
    }
    return farthest;
}

// The WAV's samples once every sound so far has ended; empty when none has been written.
Samples SoundSoFar()
{
    Samples samples;
    if (!RunHeadlessFor(SoundEndMs) || !ReadWav(HeadlessSoundPath(), samples)) samples.clear();
    return samples;
}

// What bank (0 or 1) of the settings file holds; false when the file is not two banks.
bool ReadBank(const std::vector<uint8_t>& file, int bank, uint8_t (&image)[FlashBankSize])
{
    if (file.size() != 2 * FlashBankSize) return false;
    std::copy_n(file.begin() + bank * FlashBankSize, FlashBankSize, image);
    return true;
}

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int RunTool(const std::string& settings, const std::string& report)
{
    std::string tool = T7_FACTORY_TEST_PATHS_TOOL;
    char* argv[] = {tool.data(), const_cast<char*>(settings.c_str()), const_cast<char*>(report.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Press(int32_t key, int times = 1)
{
    const std::vector<HeadlessKeyStep> steps(times, HeadlessKeyStep{key});
    ASSERT_TRUE(RunHeadlessKeys(steps)) << "stopped at " << HeadlessTime() << " ms of virtual time";
}

// The key test: every key but EXIT changes the picture while it is held (its button lights) and
// its release puts the start frame back; UP and ENTER held together light both buttons, and UP
// stays lit once ENTER is released.
void WalkTheKeyTest()
{
    const GreyImage start = HeadlessFrame();
    for (const int32_t key : {KeyUpArrow, KeyDownArrow, KeyLeftArrow, KeyRightArrow, KeyEnter, KeyPages, KeyMenu,
                              KeyZoomIn, KeyZoomOut, KeyWaypoint, KeyPower}) {
        ASSERT_TRUE(PressHeadlessKey(key));
        ASSERT_TRUE(RunHeadlessFor(60));
        EXPECT_NE(CountDifferences(start, HeadlessFrame()), 0) << "key " << key << " lit nothing";
        ASSERT_TRUE(ReleaseHeadlessKey(key));
        ASSERT_TRUE(RunHeadlessFor(60));
        EXPECT_EQ(CountDifferences(start, HeadlessFrame()), 0) << "key " << key << " stayed lit";
        EXPECT_EQ(TopOverlay(), KeyTestKey) << "after key " << key;
    }
    ASSERT_TRUE(PressHeadlessKey(KeyUpArrow));
    ASSERT_TRUE(RunHeadlessFor(60));
    ASSERT_TRUE(PressHeadlessKey(KeyEnter));
    ASSERT_TRUE(RunHeadlessFor(60));
    ExpectFrameAsGolden("factory-key-test-two-held", HeadlessFrame());
    ASSERT_TRUE(ReleaseHeadlessKey(KeyEnter));
    ASSERT_TRUE(RunHeadlessFor(60));
    EXPECT_NE(CountDifferences(start, HeadlessFrame()), 0) << "UP went out with ENTER";
    ASSERT_TRUE(ReleaseHeadlessKey(KeyUpArrow));
    ASSERT_TRUE(RunHeadlessFor(60));
    Press(KeyExit);
}

struct DisplayTestState {
    int pattern = 0;
    int contrast = -1;
};

// The display test's pattern and contrast; false when it is not on top.
bool ReadDisplayTest(DisplayTestState& state)
{
    bool read = false;
    return RunOnHeadlessTask([&] {
        WithTopScreen([&](Screen& screen) {
            if (auto* test = dynamic_cast<frmDisplayTest*>(&screen)) {
                state = {test->pattern, test->contrast};
                read = true;
            }
        });
    }) && read;
}

// UP goes round from the first pattern to the last, DOWN back to the first, which shows as the
// display test's start frame; five LEFTs take the contrast from 10 to 0.
void WalkTheDisplayTest()
{
    EXPECT_EQ(HeadlessOverlayKeys(), std::vector<ViewKey>{DisplayTestKey});
    DisplayTestState state;
    Press(KeyUpArrow);
    ASSERT_TRUE(ReadDisplayTest(state));
    EXPECT_EQ(state.pattern, 4);
    Press(KeyDownArrow);
    ASSERT_TRUE(ReadDisplayTest(state));
    EXPECT_EQ(state.pattern, 1);
    EXPECT_EQ(state.contrast, 10);
    const std::string golden = std::string(T7_GOLDEN_DIR) + "/lcdtest.pgm";
    const std::string failure =
        CompareWithGoldenFile(golden, HeadlessFrame(), std::string(T7_FRAME_OUTPUT_DIR) + "/factory-display-test");
    EXPECT_TRUE(failure.empty()) << failure;
    Press(KeyLeftArrow, 5);
    ASSERT_TRUE(ReadDisplayTest(state));
    EXPECT_EQ(state.contrast, 0);
    Press(KeyExit);
}

// LEFT takes the volume a step down from the full volume the test page stored: the click of the
// next key, EXIT, is the golden full-volume click at that volume.
void WalkTheBacklightAudioTest()
{
    EXPECT_EQ(HeadlessOverlayKeys(), std::vector<ViewKey>{BacklightAudioTestKey});
    Press(KeyLeftArrow);
    const Samples beforeExit = SoundSoFar();
    Press(KeyExit);
    const Samples afterExit = SoundSoFar();
    Samples golden;
    ASSERT_TRUE(ReadWav(std::string(T7_SERVICES_GOLDEN_DIR) + "/key-click.wav", golden));
    ASSERT_FALSE(beforeExit.empty()) << "no sound closed before EXIT";
    ASSERT_GE(afterExit.size(), beforeExit.size() + golden.size()) << "no click for EXIT";
    ASSERT_TRUE(std::equal(beforeExit.begin(), beforeExit.end(), afterExit.begin()));
    const Samples click(afterExit.begin() + static_cast<long>(beforeExit.size()),
                        afterExit.begin() + static_cast<long>(beforeExit.size() + golden.size()));
    EXPECT_LE(FarthestFromScaled(click, golden, SteppedVolume / FullVolume), ScaledRounding);
}

// DOWN five times from stage 0; stage 5's check fails on the voltage first.
void WalkTheSonarTest()
{
    EXPECT_EQ(HeadlessOverlayKeys(), std::vector<ViewKey>{SonarTestKey});
    Press(KeyDownArrow, 5);
    EXPECT_EQ(HeadlessOverlayKeys(), (std::vector<ViewKey>{SonarTestKey, ChoiceDialogKey}));
    std::string title;
    std::string message;
    ASSERT_TRUE(RunOnHeadlessTask([&] {
        WithTopScreen([&](Screen& screen) {
            title = Characters(screen.title);
            if (auto* dialog = dynamic_cast<ChoiceDialog*>(&screen)) message = Characters(dialog->message);
        });
    }));
    EXPECT_EQ(title, "Error");
    EXPECT_EQ(message.rfind("Voltage out of spec", 0), 0u) << message;
    // The host's supply of 14.70 V among the values.
    EXPECT_NE(message.find("\n147 Voltage\n"), std::string::npos) << message;
    Press(KeyExit);
    EXPECT_EQ(HeadlessOverlayKeys(), std::vector<ViewKey>{SonarTestKey});
    Press(KeyExit);
}

void WalkTheSerialPortTest()
{
    EXPECT_EQ(HeadlessOverlayKeys(), std::vector<ViewKey>{SerialPortTestKey});
    ASSERT_TRUE(RunHeadlessFor(SerialPassMs));
    ExpectFrameAsGolden("factory-serial-test-passed", HeadlessFrame());
    Press(KeyExit);
}

// The settings file after ZOUT: both banks equal and valid, record 85 = 1 the only one of keys 0
// to 89, no mode.
void ExpectWipedSettings(const std::vector<uint8_t>& file)
{
    uint8_t banks[2][FlashBankSize];
    ASSERT_TRUE(ReadBank(file, 0, banks[0]) && ReadBank(file, 1, banks[1])) << file.size() << " bytes";
    EXPECT_TRUE(std::equal(banks[0], banks[0] + FlashBankSize, banks[1])) << "the banks differ";
    ASSERT_TRUE(RecordStore::BankValid(banks[0]));
    RecordStore store;
    store.LoadBankImage(banks[0]);
    std::vector<int> keys;
    for (int key = 0; key <= LastWipedKey; ++key) {
        if (store.Record(key) != nullptr) keys.push_back(key);
    }
    EXPECT_EQ(keys, std::vector<int>{DemoRecordKey});
    const StoreRecord* demo = store.Record(DemoRecordKey);
    ASSERT_NE(demo, nullptr);
    ASSERT_GE(demo->valueCount, 1);
    ASSERT_GE(demo->values[0].length, 1);
    EXPECT_EQ(demo->values[0].bytes.Get()[0], 1);
    EXPECT_EQ(store.ModeCount(), 0);
}

struct StoredTestPageStart {
    const char* name;
    const char* argument;
    int mode;
    std::vector<ViewKey> overlays;
    // The next start's chart title: the test page stores its stopped chart, nothing else does.
    const char* nextTitle;
    // What else the next start shows: its depth scale (null under the automatic range, which
    // follows the bottom), automatic range, fish symbols, automatic sensitivity and keel offset
    // (FactoryTestPaths.h).
    const char* nextScale;
    const char* nextAutoRange;
    const char* nextFishSymbols;
    const char* nextAutoSensitivity;
};

void PrintTo(const StoredTestPageStart& start, std::ostream* out) { *out << start.name; }

const StoredTestPageStart StoredTestPageStarts[] = {
    {"NoSwitch", "", SonarMode, {}, "Sonar Chart", nullptr, "1", "1", "1"},
    {"Test", "TEST", TestPageMode, {KeyTestKey}, "Sonar Chart - Stopped", "0 52", "0", "0", "1"},
    {"LcdTest", "LCDTEST", SonarMode, {DisplayTestKey}, "Sonar Chart", nullptr, "1", "1", "1"},
    {"TuningTest", "TUNINGTEST", SonarMode, {SonarTestKey}, "Sonar Chart", "0 52", "0", "1", "0"},
};

class StoredTestPageMode : public testing::TestWithParam<StoredTestPageStart> {};

TEST_P(StoredTestPageMode, OnlyTheSwitchOpensTheTestPageAndTheNextStartCharts)
{
    HeadlessSettings settings;
    settings.store = [] { DataStorageSetCurrentMode(TestPageMode); };
    ASSERT_TRUE(StartHeadlessRun(GetParam().argument, settings));
    ASSERT_TRUE(RunHeadlessUntilStarted());
    EXPECT_EQ(GroupManager::CurrentMode(), GetParam().mode);
    EXPECT_EQ(HeadlessOverlayKeys(), GetParam().overlays);
    int stored = -1;
    ASSERT_TRUE(RunOnHeadlessTask([&stored] { DataStorageGetCurrentMode(stored); }));
    EXPECT_EQ(stored, SonarMode) << "the mode the shutdown saves";

    // Both end early, with false, at the quiet that sees the power-off.
    PressHeadlessKey(KeyPower);
    RunHeadlessFor(1500);
    ASSERT_TRUE(HeadlessPoweredOff()) << "still on at " << HeadlessTime() << " ms of virtual time";
    char directory[] = "/tmp/t7-test-page-mode-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string copy = std::string(directory) + "/t7emu.dat";
    const std::string reportPath = std::string(directory) + "/report.txt";
    fs::copy_file(HeadlessSettingsPath(), copy);
    RemoveHeadlessFiles();

    EXPECT_EQ(RunTool(copy, reportPath), 0);
    FactoryTestReport report = ReadFactoryTestReport(reportPath);
    fs::remove_all(directory);
    EXPECT_EQ(report[ReportCurrentMode], std::to_string(SonarMode));
    EXPECT_EQ(report[ReportOverlays], "");
    EXPECT_EQ(report[ReportChartTitle], GetParam().nextTitle);
    if (GetParam().nextScale != nullptr) {
        EXPECT_EQ(report[ReportDepthScale], GetParam().nextScale);
    }
    EXPECT_EQ(report[ReportAutoRange], GetParam().nextAutoRange);
    EXPECT_EQ(report[ReportFishSymbols], GetParam().nextFishSymbols);
    EXPECT_EQ(report[ReportAutoSensitivity], GetParam().nextAutoSensitivity);
    EXPECT_EQ(report[ReportKeelOffset], std::to_string(0.0f));
}

INSTANTIATE_TEST_SUITE_P(Starts, StoredTestPageMode, testing::ValuesIn(StoredTestPageStarts),
                         [](const testing::TestParamInfo<StoredTestPageStart>& info) { return info.param.name; });

TEST(FactoryTestPaths, TheSixTestsWalkedToTheCardTestsWipeLeaveTheDemoForTheNextStart)
{
    HeadlessSettings settings;
    settings.peerEcho = true;
    ASSERT_TRUE(StartHeadlessRun("TEST", settings));
    ASSERT_TRUE(RunHeadlessUntilStarted());
    ASSERT_EQ(HeadlessOverlayKeys(), std::vector<ViewKey>{KeyTestKey});

    ASSERT_NO_FATAL_FAILURE(WalkTheKeyTest());
    ASSERT_NO_FATAL_FAILURE(WalkTheDisplayTest());
    ASSERT_NO_FATAL_FAILURE(WalkTheBacklightAudioTest());
    ASSERT_NO_FATAL_FAILURE(WalkTheSonarTest());
    ASSERT_NO_FATAL_FAILURE(WalkTheSerialPortTest());

    ASSERT_EQ(HeadlessOverlayKeys(), std::vector<ViewKey>{CardTestKey});
    ExpectFrameAsGolden("factory-card-test", HeadlessFrame());
    EXPECT_FALSE(HeadlessPoweredOff());
    // Both end early, with false, at the quiet that sees the power-off.
    const HeadlessKeyStep zoomOut[] = {{KeyZoomOut}};
    RunHeadlessKeys(zoomOut);
    RunHeadlessFor(1000);
    ASSERT_TRUE(HeadlessPoweredOff()) << "still on at " << HeadlessTime() << " ms of virtual time";
    const std::vector<uint8_t> file = FileBytes(HeadlessSettingsPath());

    char directory[] = "/tmp/t7-factory-test-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string copy = std::string(directory) + "/t7emu.dat";
    const std::string reportPath = std::string(directory) + "/report.txt";
    {
        std::ofstream out(copy, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    RemoveHeadlessFiles();
    ExpectWipedSettings(file);

    EXPECT_EQ(RunTool(copy, reportPath), 0);
    FactoryTestReport report = ReadFactoryTestReport(reportPath);
    fs::remove_all(directory);
    EXPECT_NE(report[ReportAlertAt200], std::to_string(DemoModeAlertId));
    EXPECT_EQ(report[ReportAlertAt201], std::to_string(DemoModeAlertId));
    EXPECT_EQ(report[ReportModes], ReportNumbers({MenuMode, SonarMode, TestPageMode, UpdatePageMode}));
    std::vector<int> sonarGroups;
    for (const DefaultGroup& group : SonarDefaultGroups.groups) sonarGroups.push_back(group.group);
    EXPECT_EQ(report[ReportSonarGroups], ReportNumbers(sonarGroups));
    EXPECT_EQ(report[ReportCurrentMode], std::to_string(SonarMode));
    EXPECT_EQ(report[ReportCurrentGroup], "0");
    // The demo notice's pop-up, and nothing of the factory test.
    EXPECT_EQ(report[ReportOverlays], ReportNumbers({AlarmPopupKey.type, AlarmPopupKey.middle, AlarmPopupKey.id}));
    EXPECT_EQ(report[ReportChartTitle], "Sonar Chart - [Simulator Mode]");
}

}  // namespace
