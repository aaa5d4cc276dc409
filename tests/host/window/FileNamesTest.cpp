// Where t7emu keeps its files when full stops lie outside its own name: a copy in
// <temporary>/.hidden/v1.2/, started from another folder with an argument that holds a full stop,
// makes its settings file beside itself and nothing anywhere else. DataStorage makes the missing
// settings file (erased) as it loads at start; the program stays up only with a window, so this
// runs under the X server.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "tests/host/window/WindowDriver.h"

namespace {

namespace fs = std::filesystem;

TEST(FileNames, TheSettingsFileGoesBesideTheProgramWhateverFullStopsItsPathHolds)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    TemporaryFolder root;
    const fs::path folder = fs::path(root.Path()) / ".hidden" / "v1.2";
    const fs::path elsewhere = fs::path(root.Path()) / "elsewhere";
    fs::create_directories(folder);
    fs::create_directories(elsewhere);
    const fs::path program = folder / "t7emu";
    fs::copy_file(T7EMU, program);

    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(elsewhere.c_str()) != 0) _exit(127);
        execl(program.c_str(), program.c_str(), "v1.2", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    Started started(pid);

    const fs::path settings = folder / "t7emu.dat";
    EXPECT_TRUE(PollUntil([&] {
        std::error_code error;
        return fs::file_size(settings, error) == 32768u;
    })) << settings;

    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root.Path()))
        if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), root.Path()).string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{".hidden/v1.2/t7emu", ".hidden/v1.2/t7emu.dat"}));
}

}  // namespace
