// The command-line switches and the file names derived from the program path.
#include <string>

#include <gtest/gtest.h>

#include "host/CommandLine.h"
#include "ui/AlertQueue.h"
#include "windowing/GroupManager.h"

TEST(CommandLine, SwitchesSelectTheStartModeTheLastFoundDeciding)
{
    const struct {
        const char* line;
        int mode;
    } cases[] = {
        {"\"/opt/t7/t7emu\"", 0},
        {"\"/opt/t7/t7emu\" TEST", 1},
        {"\"/opt/t7/t7emu\" LCDTEST", 2},
        {"\"/opt/t7/t7emu\" TUNINGTEST", 3},
        {"\"/opt/t7/t7emu\" TUNINGTEST LCDTEST", 3},
        {"\"/opt/t7/t7emu\" xTESTx", 1},
        {"\"/opt/t7/t7emu\" test", 0},
        {"\"/opt/TEST/t7emu\"", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(StartModeFromCommandLine(c.line), c.mode) << c.line;

    ASSERT_TRUE(AlertQueue::Enabled());
    ApplyCommandLineSwitches("\"/opt/t7/t7emu\"");
    EXPECT_TRUE(AlertQueue::Enabled());
    EXPECT_EQ(GroupManager::StartMode(), 0);
    ApplyCommandLineSwitches("\"/opt/t7/t7emu\" LCDTEST");
    EXPECT_FALSE(AlertQueue::Enabled());
    EXPECT_EQ(GroupManager::StartMode(), 2);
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
