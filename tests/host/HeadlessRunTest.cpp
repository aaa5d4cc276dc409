// The headless run's frame after 300 pings against its golden, from two processes of
// HeadlessRunTool started side by side: each boots its own firmware on its own fresh settings
// file, and both frames must equal the golden byte for byte, however the host shares its cores
// between them. On a difference the frame and a difference image are written beside the test
// program; replace the golden only on purpose, with HeadlessRunTool --write-golden.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/graphics/Pgm.h"

extern char** environ;

namespace {

std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

pid_t SpawnTool(const std::string& output)
{
    std::string tool = T7_HEADLESS_TOOL;
    std::string pings = "300";
    char* argv[] = {tool.data(), const_cast<char*>(output.c_str()), pings.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    return pid;
}

int ExitStatus(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HeadlessRun, TwoProcessesGiveTheGoldenFrameAfter300Pings)
{
    char directory[] = "/tmp/t7-headless-test-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string outputs[2] = {std::string(directory) + "/first.pgm", std::string(directory) + "/second.pgm"};
    const pid_t first = SpawnTool(outputs[0]);
    const pid_t second = SpawnTool(outputs[1]);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(ExitStatus(first), 0);
    EXPECT_EQ(ExitStatus(second), 0);

    const std::string goldenPath = std::string(T7_GOLDEN_DIR) + "/headless-300.pgm";
    const std::vector<char> golden = FileBytes(goldenPath);
    ASSERT_FALSE(golden.empty()) << "cannot read " << goldenPath;
    GreyImage goldenImage;
    ASSERT_TRUE(ReadPgm(goldenPath, goldenImage));
    for (int run = 0; run < 2; ++run) {
        if (FileBytes(outputs[run]) == golden) continue;
        const std::string stem = std::string(T7_FRAME_OUTPUT_DIR) + "/headless-300-run" + std::to_string(run + 1);
        GreyImage image;
        if (!ReadPgm(outputs[run], image)) {
            ADD_FAILURE() << "run " << run + 1 << " wrote no frame";
            continue;
        }
        const std::string failure = CompareWithGoldenFile(goldenPath, image, stem);
        ADD_FAILURE() << "run " << run + 1 << ": " << (failure.empty() ? "its file differs from " + goldenPath : failure);
    }
    for (const std::string& output : outputs) unlink(output.c_str());
    rmdir(directory);
}

}  // namespace
