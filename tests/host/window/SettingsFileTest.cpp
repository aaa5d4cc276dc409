// The settings file as t7emu meets it in a user's folder: one it cannot open, or can only read, is
// told on standard error at the start and again when the shutdown cannot save, which then ends
// with a failure; a node that is no regular file is not opened at all; a second t7emu in the
// folder of a running one ends at once with code 1 and leaves the file alone; a link in its place
// leads to the file that keeps the settings.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/FileNodes.h"
#include "tests/host/window/WindowDriver.h"

namespace {

std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool SameModificationTime(const struct stat& a, const struct stat& b)
{
    return a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

TEST(SettingsFile, OneThatCannotBeOpenedIsToldAtTheStartAndTheShutdownThatCannotSaveItFails)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    Emulator emulator;
    emulator.CaptureErrors();
    // A directory in the file's place: no open succeeds, for root neither.
    const std::string settings = emulator.File("t7emu.dat");
    ASSERT_EQ(mkdir(settings.c_str(), 0700), 0);
    ASSERT_TRUE(emulator.Start()) << "the device does not run on without its settings file";
    EXPECT_TRUE(emulator.WaitForErrors("t7emu: settings will not be saved: cannot open " + settings +
                                       ": Is a directory\n"))
        << "standard error: " << emulator.Errors();

    kill(emulator.Pid(), SIGTERM);
    int status = 0;
    ASSERT_TRUE(emulator.WaitForEnd(status)) << "still running after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status;
    EXPECT_NE(emulator.Errors().find("t7emu: the settings were not saved to " + settings + ": "), std::string::npos)
        << "standard error: " << emulator.Errors();
    EXPECT_EQ(rmdir(settings.c_str()), 0) << "the directory did not stay as it was";
}

// Runs t7emu with node, a file of its folder that make has made, in the settings file's place or
// where its link leads: the start says the settings will not be saved and why, the window runs,
// and SIGTERM ends it with code 1, as a shutdown that could not save does. Nothing opens the node
// (a pipe would take the erased flash, a device the saves), which stays what it was.
void RunOnNode(Emulator& emulator, const std::string& node)
{
    const std::string settings = emulator.File("t7emu.dat");
    const unsigned type = NodeType(node);
    NamedPipeReader reader(node);
    NodeOpenWatch watch(node);
    ASSERT_TRUE(watch.Watching());
    const std::string reason = std::strerror(ENOTSUP);
    emulator.CaptureErrors();
    ASSERT_TRUE(emulator.Start()) << "the window does not run without its settings file";
    // Its whole line, whatever reason it gives.
    ASSERT_TRUE(PollUntil([&] {
        const std::string errors = emulator.Errors();
        const std::size_t told = errors.find("t7emu: settings will not be saved: ");
        return told != std::string::npos && errors.find('\n', told) != std::string::npos;
    }));
    EXPECT_NE(emulator.Errors().find("t7emu: settings will not be saved: cannot open " + settings + ": " + reason + "\n"),
              std::string::npos)
        << "standard error: " << emulator.Errors();
    EXPECT_TRUE(emulator.Running());

    kill(emulator.Pid(), SIGTERM);
    int status = 0;
    ASSERT_TRUE(emulator.WaitForEnd(status)) << "still running after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status;
    EXPECT_NE(emulator.Errors().find("t7emu: the settings were not saved to " + settings +
                                     ": it could not be read at the start (" + reason + ")\n"),
              std::string::npos)
        << "standard error: " << emulator.Errors();
    EXPECT_EQ(watch.Opens(), 0) << "the node was opened";
    EXPECT_EQ(reader.Bytes(), 0) << "bytes were written into the pipe";
    EXPECT_EQ(NodeType(node), type) << "the node was replaced";
}

TEST(SettingsFile, ANamedPipeOrSocketInItsPlaceIsToldAtTheStartAndNeverOpened)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    struct Case {
        const char* name;
        bool (*make)(const std::string& path);
    };
    for (const Case& c : {Case{"a named pipe", MakeNamedPipe}, Case{"a socket", MakeSocket}}) {
        SCOPED_TRACE(c.name);
        Emulator emulator;
        ASSERT_TRUE(c.make(emulator.File("t7emu.dat")));
        RunOnNode(emulator, emulator.File("t7emu.dat"));
    }
}

// A device of the null device's numbers, so that nothing is lost where the old code wrote into it.
TEST(SettingsFile, ALinkToADeviceIsToldAtTheStartAndTheDeviceNeverOpened)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    Emulator emulator;
    const std::string device = emulator.File("device");
    if (!MakeCharacterDevice(device)) GTEST_SKIP() << "this process may not make devices: " << std::strerror(errno);
    ASSERT_EQ(symlink("device", emulator.File("t7emu.dat").c_str()), 0);
    RunOnNode(emulator, device);
    struct stat info{};
    EXPECT_TRUE(lstat(emulator.File("t7emu.dat").c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        << "the link was replaced";
}

TEST(SettingsFile, ASecondEmulatorInTheFolderEndsWithCode1BeforeItTouchesTheFile)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    Emulator first;
    ASSERT_TRUE(first.Start());
    const std::string settings = first.File("t7emu.dat");
    const std::vector<char> before = FileBytes(settings);
    struct stat beforeInfo{};
    ASSERT_EQ(stat(settings.c_str(), &beforeInfo), 0);

    Emulator second;
    second.ShareFolderOf(first);
    second.CaptureErrors();
    ASSERT_TRUE(second.Launch());
    int status = 0;
    ASSERT_TRUE(second.WaitForEnd(status)) << "the second emulator runs beside the first";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status;
    EXPECT_EQ(second.Errors(), "t7emu: another t7emu is running with the settings file " + settings + "; this one ends\n");
    struct stat afterInfo{};
    ASSERT_EQ(stat(settings.c_str(), &afterInfo), 0);
    EXPECT_TRUE(SameModificationTime(beforeInfo, afterInfo)) << "the second emulator wrote the file";
    EXPECT_EQ(FileBytes(settings), before);

    EXPECT_TRUE(first.Running());
    kill(first.Pid(), SIGTERM);
    ASSERT_TRUE(first.WaitForEnd(status)) << "still running after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
}

// A file whose rights let t7emu only read it: the start loads it and says the settings will not be
// saved, and the shutdown says it did not save them and ends with code 1, the file as it was.
TEST(SettingsFile, OneThatCanOnlyBeReadIsLoadedAndTheShutdownLeavesItAsItWas)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    Emulator first;
    ASSERT_TRUE(first.Start());
    kill(first.Pid(), SIGTERM);
    int status = 0;
    ASSERT_TRUE(first.WaitForEnd(status)) << "still running after SIGTERM";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    const std::string settings = first.File("t7emu.dat");
    const std::vector<char> before = FileBytes(settings);
    ASSERT_EQ(before.size(), 32768u);
    ASSERT_EQ(chmod(settings.c_str(), 0400), 0);

    Emulator second;
    second.ShareFolderOf(first);
    second.CaptureErrors();
    second.WithoutRightsOverride();
    ASSERT_TRUE(second.Start());
    const std::string reason = std::strerror(EACCES);
    EXPECT_TRUE(
        second.WaitForErrors("t7emu: settings will not be saved: cannot write " + settings + ": " + reason + "\n"))
        << "standard error: " << second.Errors();
    kill(second.Pid(), SIGTERM);
    ASSERT_TRUE(second.WaitForEnd(status)) << "still running after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status;
    EXPECT_NE(second.Errors().find("t7emu: the settings were not saved to " + settings +
                                   ": it could only be opened for reading at the start (" + reason + ")\n"),
              std::string::npos)
        << "standard error: " << second.Errors();
    EXPECT_EQ(FileBytes(settings), before);
}

// On a disk too full for the erased flash, which fills up after two of its sectors, the start
// says so at once and no settings file is left, while the emulator runs or after; through a link
// to no file, the link stays and the file it names is not made.
TEST(SettingsFile, AStartOnAFullDiskSaysSoAtOnceAndLeavesNoSettingsFile)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a link to no file" : "no file");
        Emulator emulator;
        emulator.CaptureErrors();
        emulator.LimitFileSize(8192);
        const std::string settings = emulator.File("t7emu.dat");
        const std::string file = linked ? emulator.File("settings.dat") : settings;
        if (linked) {
            ASSERT_EQ(symlink("settings.dat", settings.c_str()), 0);
        }
        ASSERT_TRUE(emulator.Start());
        EXPECT_TRUE(emulator.WaitForErrors("t7emu: settings will not be saved: cannot open " + settings + ": " +
                                           std::strerror(EFBIG) + "\n"))
            << "standard error: " << emulator.Errors();
        struct stat info{};
        EXPECT_NE(stat(file.c_str(), &info), 0) << "a settings file of " << info.st_size << " bytes is there";
        kill(emulator.Pid(), SIGTERM);
        int status = 0;
        ASSERT_TRUE(emulator.WaitForEnd(status)) << "still running after SIGTERM";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "wait status " << status;
        EXPECT_NE(stat(file.c_str(), &info), 0) << "a settings file of " << info.st_size << " bytes is there";
        EXPECT_EQ(lstat(settings.c_str(), &info) == 0 && S_ISLNK(info.st_mode), linked) << "the link is not as it was";
    }
}

// t7emu.dat as a relative link to a file not yet there: the start makes the file the link names,
// the shutdown saves the settings there, and the next start loads them, the link still a link.
TEST(SettingsFile, ALinkInItsPlaceLeadsToTheFileThatKeepsTheSettings)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    Emulator first;
    const std::string settings = first.File("t7emu.dat");
    const std::string file = first.File("kept/settings.dat");
    ASSERT_EQ(mkdir(first.File("kept").c_str(), 0700), 0);
    ASSERT_EQ(symlink("kept/settings.dat", settings.c_str()), 0);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "the first start" : "the next start");
        Emulator emulator;
        emulator.ShareFolderOf(first);
        emulator.CaptureErrors();
        ASSERT_TRUE(emulator.Start());
        kill(emulator.Pid(), SIGTERM);
        int status = 0;
        ASSERT_TRUE(emulator.WaitForEnd(status)) << "still running after SIGTERM";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
        EXPECT_EQ(emulator.Errors(), "");
        struct stat info{};
        EXPECT_TRUE(lstat(settings.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) << "the link was replaced";
        EXPECT_EQ(FileBytes(file).size(), 32768u);
    }
}

}  // namespace
