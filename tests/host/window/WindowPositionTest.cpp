// The window position as the INI file holds it, when a stored position must be centred, and how
// t7emu's shutdown writes it: through a link in the INI file's place, and a write that fails told
// on standard error without failing the end, the settings being saved.
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/MainWindow.h"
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

}  // namespace
