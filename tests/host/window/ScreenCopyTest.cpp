// t7emu itself from a fresh settings file, started on the factory test page with its key test
// (whose display stays still, unlike the scrolling chart of a normal start): the Screen Copy of
// its display, once the GroupManager has composed the first group, is the golden start frame of
// that start (tests/host/golden/test.pgm) seen through the display's colour table: every level of
// the golden shows as one colour, and two levels never as the same one.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/graphics/Pgm.h"
#include "tests/host/window/WindowDriver.h"

namespace {

namespace fs = std::filesystem;

// Whether picture shows golden through one colour table: a colour for each level, distinct
// levels in distinct colours.
bool ShowsThroughAColourTable(const GreyImage& golden, const ClipboardPicture& picture)
{
    if (picture.width != golden.width || picture.height != golden.height) return false;
    std::map<uint8_t, uint32_t> colourOfLevel;
    std::map<uint32_t, uint8_t> levelOfColour;
    for (int y = 0; y < golden.height; ++y) {
        for (int x = 0; x < golden.width; ++x) {
            const uint8_t level = golden.levels[static_cast<size_t>(y * golden.width + x)];
            const uint32_t colour = picture.At(x, y);
            const auto [byLevel, newLevel] = colourOfLevel.emplace(level, colour);
            const auto [byColour, newColour] = levelOfColour.emplace(colour, level);
            if (byLevel->second != colour || byColour->second != level) return false;
        }
    }
    return colourOfLevel.size() > 1;
}

TEST(ScreenCopy, TheTestPageStartShowsTheGoldenStartFrame)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (test.sh starts Xvfb)";
    GreyImage golden;
    ASSERT_TRUE(ReadPgm(std::string(T7_HOST_GOLDEN_DIR) + "/test.pgm", golden));
    TemporaryFolder folder;
    const fs::path program = fs::path(folder.Path()) / "t7emu";
    fs::copy_file(T7EMU, program);
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program.c_str(), program.c_str(), "TEST", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);

    unsigned long window = 0;
    const std::string search = "xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null";
    EXPECT_TRUE(PollUntil([&] {
        const CommandResult result = RunCommand(search);
        window = result.status == 0 ? std::strtoul(result.output.c_str(), nullptr, 10) : 0;
        return window != 0;
    }));
    // Copies until the first group has been composed; the picture before it is black.
    ClipboardPicture picture;
    bool shown = false;
    if (window != 0) {
        shown = PollUntil([&] {
            RunCommand("xdotool windowfocus --sync " + std::to_string(window) + " key ctrl+c");
            return ReadClipboardPicture(picture) && ShowsThroughAColourTable(golden, picture);
        });
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(shown) << "the copy never showed the golden start frame";
}

}  // namespace
