// The command-line switches, taken from the user's arguments alone, and the file names derived
// from the program path.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/CommandLine.h"
#include "host/LauncherArgument.h"
#include "ui/AlertQueue.h"
#include "windowing/GroupManager.h"

TEST(CommandLine, SwitchesInTheArgumentsSelectTheStartModeTheLastFoundDeciding)
{
    const struct {
        const char* arguments;
        int mode;
    } cases[] = {
        {"", 0},
        {"TEST", 1},
        {"LCDTEST", 2},
        {"TUNINGTEST", 3},
        {"TUNINGTEST LCDTEST", 3},
        {"v1.2 TEST", 1},
        {"xTESTx", 1},
        {"test", 0},
        {"TE ST", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(StartModeFromArguments(c.arguments), c.mode) << c.arguments;

    ASSERT_TRUE(AlertQueue::Enabled());
    ApplyStartSwitches("");
    EXPECT_TRUE(AlertQueue::Enabled());
    EXPECT_EQ(GroupManager::StartMode(), 0);
    ApplyStartSwitches("LCDTEST");
    EXPECT_FALSE(AlertQueue::Enabled());
    EXPECT_EQ(GroupManager::StartMode(), 2);
}

// However the window program was started, the switches come only from what the user typed after
// the program: a launcher, folder or link whose path holds a switch's word starts as any other.
TEST(CommandLine, TheWindowProgramsStartTakesTheSwitchesOnlyFromTheUsersArguments)
{
    const struct {
        const char* name;
        std::vector<std::string> argv;
        // This program's real path, as /proc tells it.
        const char* ownPath;
        const char* launcher;
        const char* arguments;
        int mode;
    } cases[] = {
        {"from the launcher in LATEST", {"/home/u/LATEST/t7emu", "--t7emu-launcher=/home/u/LATEST/t7emu"},
         "/home/u/LATEST/libexec/t7emu-window", "/home/u/LATEST/t7emu", "", 0},
        {"from the launcher, a switch given", {"/opt/TESTING/t7emu", "--t7emu-launcher=/opt/TESTING/t7emu", "TEST"},
         "/opt/TESTING/libexec/t7emu-window", "/opt/TESTING/t7emu", "TEST", 1},
        {"from the launcher, two arguments",
         {"/b/build-TEST/t7emu", "--t7emu-launcher=/b/build-TEST/t7emu", "v1.2", "LCDTEST"},
         "/b/build-TEST/libexec/t7emu-window", "/b/build-TEST/t7emu", "v1.2 LCDTEST", 2},
        {"directly, from a folder that holds TEST", {"build-TEST/libexec/t7emu-window"},
         "/b/build-TEST/libexec/t7emu-window", "/b/build-TEST/t7emu", "", 0},
        {"directly, a switch given", {"t7emu-window", "TUNINGTEST"}, "/b/build/libexec/t7emu-window",
         "/b/build/t7emu", "TUNINGTEST", 3},
        // Only the first argument is the launcher's; the user's own is an argument like any other.
        {"directly, the user's launcher argument", {"t7emu-window", "v1", "--t7emu-launcher=/TEST/t7emu"},
         "/b/build/libexec/t7emu-window", "/b/build/t7emu", "v1 --t7emu-launcher=/TEST/t7emu", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> copies = c.argv;
        std::vector<char*> argv;
        for (std::string& argument : copies) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const WindowProgramStart start =
            ReadWindowProgramStart(static_cast<int>(copies.size()), argv.data(), c.ownPath);
        EXPECT_EQ(start.launcher, c.launcher);
        EXPECT_EQ(start.arguments, c.arguments);
        EXPECT_EQ(StartModeFromArguments(start.arguments), c.mode);
        // The files still go beside the launcher, whatever the arguments hold.
        const std::string settings = std::string(c.launcher) + ".dat";
        EXPECT_STREQ(DeriveFileNames(BuildCommandLine(start.launcher, start.arguments)).settings, settings.c_str());
    }
    EXPECT_EQ(BuildCommandLine("/opt/t7/t7emu", ""), "\"/opt/t7/t7emu\"");
    EXPECT_EQ(BuildCommandLine("/opt/t7/t7emu", "TEST v1.2"), "\"/opt/t7/t7emu\" TEST v1.2");
}

TEST(CommandLine, FileNamesAreTheProgramPathWithoutTheExtensionOfItsName)
{
    const struct {
        const char* line;
        const char* settings;
    } cases[] = {
        {"\"/opt/t7/t7emu\"", "/opt/t7/t7emu.dat"},
        {"\"/opt/t7/t7emu\" TEST", "/opt/t7/t7emu.dat"},
        {"\"/opt/t7/t7emu.bin\" TEST", "/opt/t7/t7emu.dat"},
        {"\"/opt/t7/t7emu.1.2\"", "/opt/t7/t7emu.dat"},
        // Full stops in directory names or in the arguments do not count.
        {"\"/a/b.c/t7emu\"", "/a/b.c/t7emu.dat"},
        {"\"/root/.local/bin/t7emu\"", "/root/.local/bin/t7emu.dat"},
        {"\"/home/u/t7-1.2/build/t7emu\" LCDTEST", "/home/u/t7-1.2/build/t7emu.dat"},
        {"\"/opt/t7/t7emu\" LCDTEST v1.2", "/opt/t7/t7emu.dat"},
        {"\"/opt/my t7/t7emu\" v1.2", "/opt/my t7/t7emu.dat"},
        // A hidden name's leading full stop is no extension.
        {"\"/opt/t7/.t7emu\"", "/opt/t7/.t7emu.dat"},
        {"\"/opt/t7/.t7emu.bin\"", "/opt/t7/.t7emu.dat"},
        {"\"t7emu\"", "t7emu.dat"},
        // Unquoted, the path runs to the first blank.
        {"/opt/t7.1/t7emu v1.2", "/opt/t7.1/t7emu.dat"},
        {"\"/opt/t7/t7emu", "/opt/t7/t7emu.dat"},
        {"\"", ".dat"},
        {"", ".dat"},
    };
    for (const auto& c : cases) {
        HostFileNames names = DeriveFileNames(c.line);
        EXPECT_STREQ(names.settings, c.settings) << c.line;
    }
    HostFileNames names = DeriveFileNames("\"/a/b.c/t7emu\" v1.2");
    EXPECT_STREQ(names.ini, "/a/b.c/t7emu.ini");
    EXPECT_STREQ(names.flash0, "/a/b.c/t7emu.fl0");

    // A path too long for the names is cut, never overrun.
    std::string longLine = "\"/" + std::string(400, 'x') + "\"";
    names = DeriveFileNames(longLine);
    EXPECT_EQ(std::string(names.settings).size(), static_cast<std::size_t>(HostFileNameSize - 1));
    EXPECT_EQ(std::string(names.settings).substr(HostFileNameSize - 5), ".dat");
}
