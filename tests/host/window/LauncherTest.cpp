// Which window program t7emu runs and where its files go, for each way a build can sit: copied,
// moved (MOVED_BUILD_LAUNCHER is the launcher of a build folder that is gone), a launcher copied
// alone, reached through a symbolic link, and the window program started directly; and that the
// start switches come from the arguments alone, whatever word its path holds. Each layout
// is made in a temporary folder and started from another folder; the settings file, which
// DataStorage makes at start, shows where the files go. The program stays up only with a window,
// so this runs under the X server.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "host/Lcd.h"
#include "services/FlashImage.h"
#include "services/RecordStore.h"
#include "sonar/SonarRecords.h"
#include "tests/host/window/WindowDriver.h"

namespace {

namespace fs = std::filesystem;

// The program a process runs, as the kernel names it, or "" once the process is gone.
std::string ExePath(pid_t pid)
{
    std::error_code error;
    const fs::path path = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    return error ? "" : path.string();
}

// Every file and link under root, relative to it, in order.
std::vector<std::string> FilesUnder(const fs::path& root)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_directory() || entry.is_symlink()) files.push_back(entry.path().lexically_relative(root).string());
    std::sort(files.begin(), files.end());
    return files;
}

using Copies = std::vector<std::pair<std::string, std::string>>;

// Copies each file to its place under folder, and makes link pointing at linkTarget when link is
// not empty.
void MakeLayout(const fs::path& folder, const Copies& copies, const std::string& link, const std::string& linkTarget)
{
    for (const auto& [from, to] : copies) {
        fs::create_directories((folder / to).parent_path());
        fs::copy_file(from, folder / to);
    }
    if (!link.empty()) {
        fs::create_directories((folder / link).parent_path());
        fs::create_symlink(linkTarget, folder / link);
    }
}

struct Layout {
    const char* name;
    // What is copied where, relative to the layout's folder.
    Copies copies;
    // A symbolic link and what it points at, when not empty.
    std::string link;
    std::string linkTarget;
    // What is started, relative to the layout's folder.
    std::string start;
    // The window program that must run: relative to the layout's folder, or the build's own when empty.
    std::string windowProgram;
    // Where the settings file must appear, and every file under the folder once it has.
    std::string settings;
    std::vector<std::string> files;
};

const std::vector<Layout>& Layouts()
{
    static const std::vector<Layout> layouts = {
        {"a copied build runs its own window program",
         {{T7EMU, "build/host/t7emu"}, {T7EMU_WINDOW, "build/host/libexec/t7emu-window"}},
         "",
         "",
         "build/host/t7emu",
         "build/host/libexec/t7emu-window",
         "build/host/t7emu.dat",
         {"build/host/libexec/t7emu-window", "build/host/t7emu", "build/host/t7emu.dat"}},
        {"a moved build runs its own window program",
         {{MOVED_BUILD_LAUNCHER, "build/host/t7emu"}, {T7EMU_WINDOW, "build/host/libexec/t7emu-window"}},
         "",
         "",
         "build/host/t7emu",
         "build/host/libexec/t7emu-window",
         "build/host/t7emu.dat",
         {"build/host/libexec/t7emu-window", "build/host/t7emu", "build/host/t7emu.dat"}},
        {"a launcher copied alone runs its build's, its files beside the copy",
         {{T7EMU, "t7emu"}},
         "",
         "",
         "t7emu",
         "",
         "t7emu.dat",
         {"t7emu", "t7emu.dat"}},
        {"a symbolic link runs the window program beside the launcher, its files beside the launcher",
         {{T7EMU, "build/host/t7emu"}, {T7EMU_WINDOW, "build/host/libexec/t7emu-window"}},
         "bin/t7emu",
         "../build/host/t7emu",
         "bin/t7emu",
         "build/host/libexec/t7emu-window",
         "build/host/t7emu.dat",
         {"bin/t7emu", "build/host/libexec/t7emu-window", "build/host/t7emu", "build/host/t7emu.dat"}},
        {"the window program started directly keeps the files above libexec/",
         {{T7EMU_WINDOW, "build/host/libexec/t7emu-window"}},
         "",
         "",
         "build/host/libexec/t7emu-window",
         "build/host/libexec/t7emu-window",
         "build/host/t7emu.dat",
         {"build/host/libexec/t7emu-window", "build/host/t7emu.dat"}},
    };
    return layouts;
}

TEST(Launcher, EachLayoutOfABuildRunsItsOwnWindowProgramWithTheFilesBesideTheLauncher)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    const std::string self = ExePath(getpid());
    for (const Layout& layout : Layouts()) {
        SCOPED_TRACE(layout.name);
        TemporaryFolder root;
        const fs::path folder = fs::path(root.Path()) / "layout";
        const fs::path elsewhere = fs::path(root.Path()) / "elsewhere";
        fs::create_directories(elsewhere);
        MakeLayout(folder, layout.copies, layout.link, layout.linkTarget);

        const fs::path program = folder / layout.start;
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(elsewhere.c_str()) != 0) _exit(127);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        Started started(pid);

        // The window program runs, or the launcher has ended without one.
        std::string exe;
        EXPECT_TRUE(PollUntil([&] {
            exe = ExePath(pid);
            return exe.empty() || (exe != self && fs::path(exe).filename() == "t7emu-window");
        }));
        const fs::path windowProgram = layout.windowProgram.empty() ? fs::path(T7EMU_WINDOW) : folder / layout.windowProgram;
        EXPECT_EQ(exe, fs::canonical(windowProgram).string());

        const fs::path settings = folder / layout.settings;
        EXPECT_TRUE(PollUntil([&] {
            std::error_code error;
            return fs::file_size(settings, error) == 32768u || ExePath(pid).empty();
        })) << settings;
        EXPECT_EQ(FilesUnder(folder), layout.files);
    }
}

// The fish symbols' flags (record 5) that the shutdown saved in t7emu.dat at path; empty when the
// file is not two valid banks or holds no such record. The factory test stores them all off.
std::vector<uint8_t> SavedFeatureFlags(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    uint8_t bank[FlashBankSize];
    if (file.size() != 2 * FlashBankSize) return {};
    std::copy_n(file.begin(), FlashBankSize, bank);
    if (!RecordStore::BankValid(bank)) return {};
    RecordStore store;
    store.LoadBankImage(bank);
    const StoreRecord* record = store.Record(SonarFeatureFlagsKey);
    if (record == nullptr || record->valueCount < 1) return {};
    const uint8_t* bytes = record->values[0].bytes.Get();
    return std::vector<uint8_t>(bytes, bytes + record->values[0].length);
}

struct SwitchStart {
    const char* name;
    Copies copies;
    // A symbolic link and what it points at, when not empty.
    std::string link;
    std::string linkTarget;
    // What is started: relative to the layout's folder from there when relative is set, found
    // through PATH with pathFolder (relative to the layout's folder) first when that is set, else
    // by its whole path from another folder.
    std::string start;
    bool relative;
    std::string pathFolder;
    std::vector<std::string> arguments;
    std::string settings;
    bool factoryTest;
};

// The launcher and the window program as a build in folder keeps them.
Copies BuildIn(const std::string& folder)
{
    return {{T7EMU, folder + "/t7emu"}, {T7EMU_WINDOW, folder + "/libexec/t7emu-window"}};
}

const std::vector<SwitchStart>& SwitchStarts()
{
    static const std::vector<SwitchStart> starts = {
        {"a build copied into LATEST", BuildIn("LATEST"),
         "", "", "LATEST/t7emu", false, "", {}, "LATEST/t7emu.dat", false},
        {"a relative path into build-TEST", BuildIn("build-TEST"),
         "", "", "./build-TEST/t7emu", true, "", {}, "build-TEST/t7emu.dat", false},
        {"a symbolic link named t7emu-TEST", BuildIn("build"),
         "bin/t7emu-TEST", "../build/t7emu", "bin/t7emu-TEST", false, "", {}, "build/t7emu.dat", false},
        {"through PATH from TESTING/bin", BuildIn("TESTING/bin"),
         "", "", "t7emu", false, "TESTING/bin", {}, "TESTING/bin/t7emu.dat", false},
        {"the window program in LATEST started directly", {{T7EMU_WINDOW, "LATEST/libexec/t7emu-window"}},
         "", "", "LATEST/libexec/t7emu-window", false, "", {}, "LATEST/t7emu.dat", false},
        {"TEST given as an argument", BuildIn("build"),
         "", "", "build/t7emu", false, "", {"v1.2", "TEST"}, "build/t7emu.dat", true},
    };
    return starts;
}

// Started so, t7emu shows its first group and is ended with SIGTERM, whose shutdown saves the
// settings: only a TEST argument runs the factory test and stores its state (every fish flag off,
// among others); a folder or link whose name holds the word changes nothing.
TEST(Launcher, OnlyAnArgumentStartsTheFactoryTestNeverAFolderOrLinkNamedLikeIt)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    const std::vector<uint8_t> defaults = {1, 0, 1, 1};
    const std::vector<uint8_t> factoryTest = {0, 0, 0, 0};
    for (const SwitchStart& c : SwitchStarts()) {
        SCOPED_TRACE(c.name);
        TemporaryFolder root;
        const fs::path folder = fs::path(root.Path()) / "layout";
        const fs::path elsewhere = fs::path(root.Path()) / "elsewhere";
        fs::create_directories(elsewhere);
        MakeLayout(folder, c.copies, c.link, c.linkTarget);
        const std::string program =
            c.relative || !c.pathFolder.empty() ? c.start : (folder / c.start).string();
        const std::string path = c.pathFolder.empty()
                                     ? std::string()
                                     : (folder / c.pathFolder).string() + ":" + std::getenv("PATH");

        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(c.relative ? folder.c_str() : elsewhere.c_str()) != 0) _exit(127);
            if (!path.empty()) setenv("PATH", path.c_str(), 1);
            std::vector<char*> argv = {const_cast<char*>(program.c_str())};
            for (const std::string& argument : c.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execvp(program.c_str(), argv.data());
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        Started started(pid);

        unsigned long window = 0;
        const std::string search =
            "xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name 'Tarnwell T7' 2>/dev/null";
        ASSERT_TRUE(PollUntil([&] {
            const CommandResult result = RunCommand(search);
            window = result.status == 0 ? std::strtoul(result.output.c_str(), nullptr, 10) : 0;
            return window != 0;
        })) << "no window";
        // Black until the GroupManager has composed the first group, whose views have loaded.
        std::vector<unsigned long> pixels;
        ASSERT_TRUE(PollUntil([&] {
            return WindowPixels(window, LcdLeft, LcdTop, LcdWidth, LcdHeight, pixels) &&
                   std::count(pixels.begin(), pixels.end(), pixels.front()) != static_cast<long>(pixels.size());
        })) << "the first group never showed";
        kill(pid, SIGTERM);
        int status = 0;
        ASSERT_TRUE(started.WaitForEnd(status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
        EXPECT_EQ(SavedFeatureFlags(folder / c.settings), c.factoryTest ? factoryTest : defaults);
    }
}

// With neither libexec/ beside it nor its build's window program, the launcher says which program
// it cannot start, and where it should be, and ends with code 1.
TEST(Launcher, WithoutAWindowProgramItSaysWhereItLookedAndEndsWithCode1)
{
    TemporaryFolder folder;
    const fs::path launcher = fs::path(folder.Path()) / "t7emu";
    fs::copy_file(MOVED_BUILD_LAUNCHER, launcher);
    const CommandResult result = RunCommand(launcher.string() + " 2>&1");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "t7emu: cannot start " + fs::canonical(folder.Path()).string() +
                                 "/libexec/t7emu-window: No such file or directory\n");
}

}  // namespace
