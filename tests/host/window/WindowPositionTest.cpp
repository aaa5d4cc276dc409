// The window position as the INI file holds it, when a stored position must be centred, and how
// t7emu's shutdown writes it: through a link in the INI file's place, a write that fails told on
// standard error without failing the end, the settings being saved, a node that is no file left
// as it is, another program's write waited for only briefly, and nothing left beside the INI file.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/MainWindow.h"
#include "tests/FileNodes.h"
#include "tests/host/window/WindowDriver.h"

namespace {

TEST(WindowPosition, CoordinatesReadAsDecimalAndWhatDoesNotFitIsOffEveryScreen)
{
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"100", 100},          {"-35", -35},          {" +7", 7},   {"12a4", 12},
        {"", 0},               {"x", 0},              {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        // The default of a missing key.
        {"2147483648", INT_MIN}, {"-2147483649", INT_MIN}, {"99999999999999999999", INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseWindowCoordinate(c.text), c.value) << '"' << c.text << '"';
}

TEST(WindowPosition, OnlyAFaceplateWhollyOffTheWorkAreaIsCentred)
{
    const ScreenArea work{0, 0, 1280, 1024};
    struct Case {
        int x, y;
        bool off;
    };
    const Case cases[] = {
        {100, 120, false}, {-671, 0, false}, {-672, 0, true},  {1280, 0, false}, {1281, 0, true},
        {0, -504, false},  {0, -505, true},  {0, 1024, false}, {0, 1025, true},
        {INT_MIN, 120, true}, {100, INT_MIN, true}, {INT_MAX, 120, true}, {100, INT_MAX, true},
    };
    for (const Case& c : cases) EXPECT_EQ(FaceplateOffWorkArea(c.x, c.y, work), c.off) << c.x << "," << c.y;
    EXPECT_TRUE(FaceplateOffWorkArea(100, 120, {2000, 0, 1280, 1024})) << "a work area of its own origin";
}

// Runs t7emu in a folder whose t7emu.ini make has set up, and ends it with SIGTERM, which must end
// it with 0 after its shutdown.
void RunAndEnd(Emulator& emulator, void (*make)(const std::string& ini))
{
    emulator.CaptureErrors();
    make(emulator.File("t7emu.ini"));
    ASSERT_TRUE(emulator.Start());
    kill(emulator.Pid(), SIGTERM);
    int status = 0;
    ASSERT_TRUE(emulator.WaitForEnd(status)) << "still running after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

TEST(WindowPosition, TheShutdownWritesItThroughALinkInTheIniFilesPlace)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    Emulator emulator;
    RunAndEnd(emulator, [](const std::string& ini) {
        std::filesystem::create_directory(ini + ".d");
        std::ofstream(ini + ".d/position.ini") << "[MINE]\nkept=1\n";
        symlink("t7emu.ini.d/position.ini", ini.c_str());
    });
    const std::string ini = emulator.File("t7emu.ini");
    EXPECT_TRUE(std::filesystem::is_symlink(ini)) << "the link was replaced";
    std::ifstream linked(ini + ".d/position.ini");
    std::stringstream text;
    text << linked.rdbuf();
    EXPECT_NE(text.str().find("[WINDOW POSITION]"), std::string::npos) << "linked file: " << text.str();
    EXPECT_NE(text.str().find("kept=1"), std::string::npos) << "linked file: " << text.str();
    EXPECT_EQ(emulator.Errors().find("t7emu: the window position"), std::string::npos) << emulator.Errors();
}

TEST(WindowPosition, AWriteThatFailsIsToldWithTheFileAndTheReasonAndTheEmulatorEndsWith0)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    Emulator emulator;
    RunAndEnd(emulator, [](const std::string& ini) { mkdir(ini.c_str(), 0700); });
    EXPECT_EQ(emulator.Errors(),
              "t7emu: the window position was not saved to " + emulator.File("t7emu.ini") + ": Is a directory\n");
}

// A named pipe, a socket or a device in the INI file's place, or where its link leads: the start
// reads no position from it (a pipe would keep it waiting for a writer), the shutdown does not
// replace it and says so, and the emulator ends with 0. So too with a named pipe in the place of
// the temporary file that the write goes to first, which the message names.
TEST(WindowPosition, ANodeThatIsNoFileIsLeftAsItIsAndToldAndTheEmulatorEndsWith0)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    struct Case {
        const char* name;
        const char* node;  // beside t7emu.ini, which links to it, or t7emu.ini itself
        unsigned type;
        void (*make)(const std::string& ini);
    };
    const Case cases[] = {
        {"a named pipe", "t7emu.ini", S_IFIFO, [](const std::string& ini) { MakeNamedPipe(ini); }},
        {"a socket", "t7emu.ini", S_IFSOCK, [](const std::string& ini) { MakeSocket(ini); }},
        {"a link to a character device", "device", S_IFCHR,
         [](const std::string& ini) {
             MakeCharacterDevice(ini.substr(0, ini.rfind('/')) + "/device");
             symlink("device", ini.c_str());
         }},
        {"a named pipe as the temporary file", "t7emu.ini.new", S_IFIFO,
         [](const std::string& ini) { MakeNamedPipe(ini + ".new"); }},
    };
    const TemporaryFolder trial;
    const bool devices = MakeCharacterDevice(trial.Path() + "/device");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.type == S_IFCHR && !devices) {
            std::printf("%s: left out, this process may not make devices\n", c.name);
            continue;
        }
        Emulator emulator;
        RunAndEnd(emulator, c.make);
        EXPECT_EQ(NodeType(emulator.File(c.node)), c.type) << "the node was replaced";
        const std::string inTheWay = std::string(c.node) == "t7emu.ini.new" ? emulator.File(c.node) + ": " : "";
        EXPECT_EQ(emulator.Errors(), "t7emu: the window position was not saved to " + emulator.File("t7emu.ini") +
                                         ": " + inTheWay + std::strerror(ENOTSUP) + "\n");
    }
}

// Another program holds the lock on the temporary file that the write goes to first, here for
// good: the shutdown waits for it only as long as a write takes, then says which file is in the
// way and ends with 0, the settings saved and the INI file as it was.
TEST(WindowPosition, TheShutdownGivesUpOnATemporaryFileAnotherProgramHolds)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    Emulator emulator;
    const std::string ini = emulator.File("t7emu.ini");
    std::ofstream(ini) << "[MINE]\nkept=1\n";
    const int other = open((ini + ".new").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    RunAndEnd(emulator, [](const std::string&) {});
    close(other);
    EXPECT_EQ(emulator.Errors(), "t7emu: the window position was not saved to " + ini + ": " + ini +
                                     ".new: another program is writing it\n");
    std::ifstream kept(ini);
    std::stringstream text;
    text << kept.rdbuf();
    EXPECT_EQ(text.str(), "[MINE]\nkept=1\n");
    // The shutdown's save puts the layout into the erased flash the start made.
    std::ifstream settings(emulator.File("t7emu.dat"), std::ios::binary);
    const std::string flash{std::istreambuf_iterator<char>(settings), std::istreambuf_iterator<char>()};
    EXPECT_EQ(flash.size(), 32768u);
    EXPECT_NE(flash.find_first_not_of('\xFF'), std::string::npos) << "the settings were not saved";
}

// A shutdown killed while it wrote the position leaves the temporary file beside the INI file; the
// next shutdown leaves nothing there but the INI file.
TEST(WindowPosition, TheShutdownRemovesTheTemporaryFileAKilledOneLeft)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    Emulator emulator;
    RunAndEnd(emulator, [](const std::string& ini) { std::ofstream(ini + ".new") << "[WINDOW POSITION]\nX="; });
    for (const auto& entry : std::filesystem::directory_iterator(emulator.File(".")))
        EXPECT_EQ(entry.path().filename().string().rfind("t7emu.ini.", 0), std::string::npos) << entry.path();
    std::ifstream ini(emulator.File("t7emu.ini"));
    std::stringstream text;
    text << ini.rdbuf();
    EXPECT_NE(text.str().find("[WINDOW POSITION]"), std::string::npos) << text.str();
}

}  // namespace
