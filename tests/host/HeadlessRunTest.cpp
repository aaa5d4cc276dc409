// The headless run's frame after 300 pings against its golden, from two processes of
// HeadlessRunTool started side by side: each boots its own firmware on its own fresh settings
// file, and both frames must equal the golden byte for byte, however the host shares its cores
// between them. On a difference the frame and a difference image are written beside the test
// program; replace the golden only on purpose, with HeadlessRunTool --write-golden.
// The run's own cases, each in a process of its own: the power-off ends the run where it is seen,
// and the echoing peer writes the device's loop-back frame back at the next grid point.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "kernel/KernelLock.h"
#include "screens/frmSerialPortTest.h"
#include "services/EventGeneratorServer.h"
#include "services/SerialLinks.h"
#include "services/SystemMonitor.h"
#include "tests/graphics/Pgm.h"
#include "tests/host/HeadlessRun.h"
#include "windowing/KeyEventMessage.h"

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

TEST(HeadlessRun, APowerOffEndsTheRunAtTheQuietThatSeesIt)
{
    ASSERT_TRUE(StartHeadlessRun(""));
    ASSERT_TRUE(RunHeadlessUntilStarted());
    ASSERT_TRUE(RunHeadlessFor(100));
    EXPECT_FALSE(HeadlessPoweredOff());
    const bool powerOffReturned = RunOnHeadlessTask([] { SystemMonitor::PowerOff(); });
    const bool poweredOff = HeadlessPoweredOff();
    const uint32_t time = HeadlessTime();
    const uint32_t ticks = HeadlessEventTicks();
    bool workRan = false;
    const HeadlessKeyStep key[] = {{KeyPages}};
    const bool ranOn[] = {RunHeadlessFor(1000), RunHeadlessTicks(ticks + 10), RunHeadlessKeys(key),
                          RunOnHeadlessTask([&workRan] { workRan = true; })};
    const uint32_t timeAfter = HeadlessTime();
    const uint32_t ticksAfter = HeadlessEventTicks();
    RemoveHeadlessFiles();

    EXPECT_FALSE(powerOffReturned);
    EXPECT_TRUE(poweredOff);
    for (const bool ran : ranOn) EXPECT_FALSE(ran);
    EXPECT_FALSE(workRan);
    EXPECT_EQ(timeAfter, time);
    EXPECT_EQ(ticksAfter, ticks);
}

// The upload receiver's loop-back flag. Task only (the kernel lock).
bool LoopBackSeen()
{
    KernelLock();
    const bool seen = EventGeneratorServer::Instance().upload.loopBackSeen != 0;
    KernelUnlock();
    return seen;
}

TEST(HeadlessRun, AnEchoingPeerWritesTheLoopBackFrameBackAtTheNextGridPoint)
{
    HeadlessSettings settings;
    settings.peerEcho = true;
    ASSERT_TRUE(StartHeadlessRun("", settings));
    ASSERT_TRUE(RunHeadlessUntilStarted());
    // Past the port's reopens at start; what they wrote is read and echoed by then.
    ASSERT_TRUE(RunHeadlessFor(1000));
    HeadlessPeerReceived();
    uint8_t frame[SerialLoopBackFrameLength];
    SerialLoopBackFrame(frame);
    bool sent = false;
    bool seenAtSend = true;
    bool seenAfterPoint = false;
    ASSERT_TRUE(RunOnHeadlessTask([&] {
        sent = SerialSend(SerialLoopBackSlot, frame, SerialLoopBackFrameLength);
        seenAtSend = LoopBackSeen();
    }));
    const uint32_t sentAt = HeadlessTime();
    ASSERT_TRUE(RunOnHeadlessTask([&seenAtSend] { seenAtSend = seenAtSend || LoopBackSeen(); }));
    ASSERT_TRUE(RunHeadlessFor(20));
    ASSERT_TRUE(RunOnHeadlessTask([&seenAfterPoint] { seenAfterPoint = LoopBackSeen(); }));
    const uint32_t seenAt = HeadlessTime();
    const std::vector<uint8_t> received = HeadlessPeerReceived();
    RemoveHeadlessFiles();

    EXPECT_TRUE(sent);
    EXPECT_FALSE(seenAtSend) << "back before a grid point";
    EXPECT_TRUE(seenAfterPoint);
    EXPECT_EQ(seenAt - sentAt, 20u);
    EXPECT_EQ(received, std::vector<uint8_t>(frame, frame + SerialLoopBackFrameLength));
}

}  // namespace
