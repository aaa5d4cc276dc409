// How the emulator ends, and what its keys do to the display, under the tests' X server. t7emu
// itself runs from a folder of its own: POWER held, the close box and SIGTERM each run the
// shutdown, which saves both banks of the settings file before the window writes its INI file and
// the process exits with 0. The probe, whose recorder stands in the GroupManager's place, shows
// what a signal asks for and that a second one ends the process at once. The display's pixels are
// read from the window, so a picture counts only once it has reached the screen.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <source_location>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "host/Lcd.h"
#include "tests/HangWatch.h"
#include "tests/host/window/WindowDriver.h"

namespace {

// The settings file: two equal banks, each a 32-bit little-endian checksum, the complement of
// the byte sum of the rest of the bank, before its data.
constexpr std::size_t SettingsFileBytes = 32768;
constexpr std::size_t BankBytes = SettingsFileBytes / 2;
constexpr std::size_t ChecksumBytes = 4;

unsigned long long SignalBit(int signal) { return 1ULL << (signal - 1); }

bool DisplayPixels(unsigned long window, std::vector<unsigned long>& out)
{
    return WindowPixels(window, LcdLeft, LcdTop, LcdWidth, LcdHeight, out);
}

// What the file's bytes break of the checksum rule, or "" when both banks hold it.
std::string BankFaults(const std::vector<uint8_t>& file)
{
    std::string faults;
    for (std::size_t bank = 0; bank < 2; ++bank) {
        const uint8_t* bytes = file.data() + bank * BankBytes;
        uint32_t sum = 0;
        for (std::size_t i = ChecksumBytes; i < BankBytes; ++i) sum += bytes[i];
        const uint32_t stored = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
        if (stored != ~sum) faults += "bank " + std::to_string(bank) + " fails its checksum; ";
    }
    return faults;
}

// A record no part of the firmware touches, as a bank holds it: key 199 (4 bytes), sub-index 0 (2),
// length (2), then the value.
const std::vector<uint8_t> UsersRecord = {199, 0, 0, 0, 0, 0, 7, 0, 'm', 'y', ' ', 'o', 'w', 'n', '!'};

// A user's settings file: both banks with no layout (no modes, current mode -1) and UsersRecord.
std::vector<uint8_t> UsersSettings()
{
    std::vector<uint8_t> bank(BankBytes, 0xFF);
    const uint8_t layout[] = {0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    std::copy(std::begin(layout), std::end(layout), bank.begin() + ChecksumBytes);
    std::copy(UsersRecord.begin(), UsersRecord.end(), bank.begin() + ChecksumBytes + sizeof layout);
    uint32_t sum = 0;
    for (std::size_t i = ChecksumBytes; i < BankBytes; ++i) sum += bank[i];
    for (std::size_t i = 0; i < ChecksumBytes; ++i) bank[i] = static_cast<uint8_t>(~sum >> (8 * i));
    std::vector<uint8_t> file(2 * BankBytes);
    std::copy(bank.begin(), bank.end(), file.begin());
    std::copy(bank.begin(), bank.end(), file.begin() + BankBytes);
    return file;
}

// The emulator ended with 0 after its shutdown saved both banks and its window the position.
void ExpectEndedBySave(const Emulator& emulator, int status)
{
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    std::ifstream dat(emulator.File("t7emu.dat"), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(dat), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), SettingsFileBytes);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + BankBytes, bytes.begin() + BankBytes))
        << "the banks differ";
    EXPECT_EQ(BankFaults(bytes), "");
    std::ifstream ini(emulator.File("t7emu.ini"));
    std::stringstream text;
    text << ini.rdbuf();
    EXPECT_NE(text.str().find("[WINDOW POSITION]"), std::string::npos) << "INI file: " << text.str();
}

// As ExpectEndedBySave, and the user's record of UsersSettings is in the saved file.
void ExpectEndedByUsersSave(const Emulator& emulator, int status)
{
    ExpectEndedBySave(emulator, status);
    std::ifstream dat(emulator.File("t7emu.dat"), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(dat), std::istreambuf_iterator<char>()};
    EXPECT_NE(std::search(bytes.begin(), bytes.begin() + std::min(bytes.size(), BankBytes), UsersRecord.begin(),
                          UsersRecord.end()),
              bytes.begin() + std::min(bytes.size(), BankBytes))
        << "the user's record was lost";
}

class Shutdown : public testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
        ASSERT_TRUE(emulator_.Start(Argument()));
        // Black until the GroupManager has composed the first group.
        ASSERT_TRUE(PollUntil([&] {
            return DisplayPixels(emulator_.Window(), start_) &&
                   std::count(start_.begin(), start_.end(), start_.front()) != static_cast<long>(start_.size());
        })) << "the start frame never showed";
        // Erased under the running emulator: only the shutdown's save can make the banks valid.
        std::FILE* settings = std::fopen(emulator_.File("t7emu.dat").c_str(), "r+b");
        ASSERT_NE(settings, nullptr);
        const std::vector<uint8_t> erased(SettingsFileBytes, 0xFF);
        EXPECT_EQ(std::fwrite(erased.data(), 1, erased.size(), settings), erased.size());
        EXPECT_EQ(std::fclose(settings), 0);
    }

    // The command line's argument: none, a normal start on the live sonar chart.
    virtual std::string Argument() const { return ""; }

    void Focus() { RunCommand("xdotool windowfocus --sync " + std::to_string(emulator_.Window())); }

    // Presses and releases keys at once, one after the other, into the focused window.
    void Keys(const std::string& keys)
    {
        Focus();
        RunCommand("xdotool key " + keys);
    }

    // Waits until the display shows what condition wants.
    bool DisplayShows(const std::function<bool(const std::vector<unsigned long>&)>& condition)
    {
        std::vector<unsigned long> pixels;
        return PollUntil([&] { return DisplayPixels(emulator_.Window(), pixels) && condition(pixels); });
    }

    void ExpectExitedAndSaved(int status) { ExpectEndedBySave(emulator_, status); }

    Emulator emulator_;
    std::vector<unsigned long> start_;
};

TEST_F(Shutdown, PowerHeldEndsTheEmulatorWithTheSettingsAndThePositionSaved)
{
    Focus();
    RunCommand("xdotool keydown End");
    int status = 0;
    const bool ended = emulator_.WaitForEnd(status);
    RunCommand("xdotool keyup End");
    ASSERT_TRUE(ended) << "still running with POWER held";
    ExpectExitedAndSaved(status);
}

TEST_F(Shutdown, TheCloseBoxEndsTheEmulatorWithTheSettingsAndThePositionSaved)
{
    ASSERT_TRUE(SendCloseRequest(emulator_.Window()));
    int status = 0;
    ASSERT_TRUE(emulator_.WaitForEnd(status)) << "still running after the close request";
    ExpectExitedAndSaved(status);
}

TEST_F(Shutdown, SigtermEndsTheEmulatorWithTheSettingsAndThePositionSaved)
{
    kill(emulator_.Pid(), SIGTERM);
    int status = 0;
    ASSERT_TRUE(emulator_.WaitForEnd(status)) << "still running after SIGTERM";
    ExpectExitedAndSaved(status);
}

// Sent at the exec, before the window or any of its GLib sources exist, the signal waits, blocked,
// until the window loop takes it, and then ends the emulator as one sent later does.
TEST(ShutdownSignals, OneSentAtTheStartEndsTheEmulatorWithTheSettingsAndThePositionSaved)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE("signal " + std::to_string(signal));
        Emulator emulator;
        ASSERT_TRUE(emulator.StartWithPendingSignal(signal));
        int status = 0;
        ASSERT_TRUE(emulator.WaitForEnd(status)) << "still running after the signal";
        ExpectEndedBySave(emulator, status);
    }
}

// Sent after the exec, before any static constructor of t7emu has run, the signal waits as well:
// the emulator loads the user's settings, shuts down and saves them.
TEST(ShutdownSignals, OneSentBeforeTheStaticConstructorsEndsTheEmulatorWithTheUsersSettingsSaved)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE("signal " + std::to_string(signal));
        Emulator emulator;
        const std::vector<uint8_t> users = UsersSettings();
        {
            std::ofstream dat(emulator.File("t7emu.dat"), std::ios::binary);
            dat.write(reinterpret_cast<const char*>(users.data()), static_cast<std::streamsize>(users.size()));
        }
        ASSERT_TRUE(emulator.StartWithEarlySignal(signal));
        int status = 0;
        ASSERT_TRUE(emulator.WaitForEnd(status)) << "still running after the signal";
        ExpectEndedByUsersSave(emulator, status);
    }
}

// The program a process runs, as the kernel names it, or "" once the process is gone.
std::string ExePath(pid_t pid)
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    return error ? "" : path.string();
}

// Sent at two moments after the exec, with no wait between the sight and the signal: the first
// sight of the signal blocked (in t7emu, or in the window program it became), and the first sight
// of the window program, while its loader still maps the libraries. Either way the emulator loads
// the user's settings, shuts down and saves them.
TEST(ShutdownSignals, OneSentAtAnyMomentAfterTheExecEndsTheEmulatorWithTheUsersSettingsSaved)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    const std::string self = ExePath(getpid());
    for (const int signal : {SIGTERM, SIGINT}) {
        for (const bool inTheWindowProgram : {false, true}) {
            SCOPED_TRACE("signal " + std::to_string(signal) + (inTheWindowProgram ? " in the window program" : " in t7emu"));
            Emulator emulator;
            const std::vector<uint8_t> users = UsersSettings();
            {
                std::ofstream dat(emulator.File("t7emu.dat"), std::ios::binary);
                dat.write(reinterpret_cast<const char*>(users.data()), static_cast<std::streamsize>(users.size()));
            }
            ASSERT_TRUE(emulator.Launch());
            const std::string launcher = std::filesystem::canonical(emulator.File("t7emu")).string();
            {
                const HangWatch watch("the moment to send the signal", std::source_location::current());
                bool seen = false;
                while (!seen) {
                    const std::string exe = ExePath(emulator.Pid());
                    const bool execed = !exe.empty() && exe != self;
                    const bool blocked = (BlockedSignals(emulator.Pid()) & SignalBit(signal)) != 0;
                    seen = execed && (inTheWindowProgram ? exe != launcher : blocked);
                }
            }
            kill(emulator.Pid(), signal);
            int status = 0;
            ASSERT_TRUE(emulator.WaitForEnd(status)) << "still running after the signal";
            ExpectEndedByUsersSave(emulator, status);
        }
    }
}

TEST_F(Shutdown, TwoSignalsInARowEndTheEmulator)
{
    kill(emulator_.Pid(), SIGTERM);
    kill(emulator_.Pid(), SIGINT);
    int status = 0;
    EXPECT_TRUE(emulator_.WaitForEnd(status)) << "still running after two signals";
}

// The start frame shows each of its levels in a colour of its own, so the same picture through
// another colour table turns each colour of it into one colour.
bool SamePictureInOtherColours(const std::vector<unsigned long>& start, const std::vector<unsigned long>& now)
{
    if (now.size() != start.size() || now == start) return false;
    std::map<unsigned long, unsigned long> becomes;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (becomes.emplace(start[i], now[i]).first->second != now[i]) return false;
    return true;
}

// The factory test page, which opens the key test over itself: a display that stays as it is
// until a key changes it, unlike the scrolling chart.
class ShutdownOnTheTestPage : public Shutdown {
protected:
    std::string Argument() const override { return "TEST"; }
};

TEST_F(ShutdownOnTheTestPage, AShortPowerPressRepaintsTheDisplayThroughAnotherColourTable)
{
    Keys("End");
    EXPECT_TRUE(DisplayShows([&](const std::vector<unsigned long>& pixels) {
        return SamePictureInOtherColours(start_, pixels);
    })) << "the display did not change its colours";
    EXPECT_TRUE(emulator_.Running()) << "a short press is no shutdown";
}

// PAGES held lights its button on the key test and its release puts the start frame back; EXIT
// moves on to the display test, which shows neither.
TEST_F(ShutdownOnTheTestPage, PagesLightsItsButtonWhileHeldAndExitMovesOnToTheDisplayTest)
{
    Focus();
    RunCommand("xdotool keydown F1");
    std::vector<unsigned long> lit;
    const bool lights = DisplayShows([&](const std::vector<unsigned long>& pixels) {
        lit = pixels;
        return pixels != start_;
    });
    RunCommand("xdotool keyup F1");
    EXPECT_TRUE(lights) << "no button lit";
    EXPECT_TRUE(DisplayShows([&](const std::vector<unsigned long>& pixels) { return pixels == start_; }))
        << "the start frame did not come back";
    Keys("Escape");
    EXPECT_TRUE(DisplayShows([&](const std::vector<unsigned long>& pixels) {
        return pixels != start_ && pixels != lit;
    })) << "the key test did not make way for the next test";
    EXPECT_TRUE(emulator_.Running());
}

// With the recorder in the GroupManager's place nothing shuts down: the first signal shows as the
// shutdown command, and the second finds its default action again.
TEST(ShutdownSignals, TheFirstAsksForTheShutdownAndTheSecondEndsTheProcessAtOnce)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    const unsigned long long both = SignalBit(SIGINT) | SignalBit(SIGTERM);
    struct Order {
        int first, second;
    };
    for (const Order order : {Order{SIGTERM, SIGINT}, Order{SIGINT, SIGTERM}, Order{SIGINT, SIGINT}}) {
        SCOPED_TRACE("signal " + std::to_string(order.first) + " then " + std::to_string(order.second));
        TemporaryFolder folder;
        WindowProbe probe;
        ASSERT_TRUE(probe.Start(folder.Path() + "/t7probe"));
        EXPECT_EQ(CaughtSignals(probe.Pid()) & both, both) << "the window does not catch them";

        kill(probe.Pid(), order.first);
        EXPECT_TRUE(probe.WaitForEvents(1));
        EXPECT_EQ(probe.Events(), std::vector<std::string>{"message 11 18"});
        EXPECT_TRUE(PollUntil([&] { return (CaughtSignals(probe.Pid()) & both) == 0; }))
            << "still caught after the first";

        kill(probe.Pid(), order.second);
        int status = 0;
        ASSERT_TRUE(probe.WaitForEnd(status));
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == order.second) << "wait status " << status;
    }
}

}  // namespace
