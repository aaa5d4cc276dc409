// The firmware's own task table, and what exists when the first task runs, started as the
// program starts them (without a window).
#include <atomic>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "host/KernelStart.h"
#include "host/Lcd.h"
#include "host/TaskTable.h"
#include "kernel/ComponentRegistry.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "kernel/Scheduler.h"
#include "kernel/Task.h"
#include "platform/PlatformThread.h"
#include "tests/kernel/KernelHarness.h"

TEST(Boot, ServersRegisterInTheOrderOfTheTaskTable)
{
    const std::vector<int> expected = {1, 3, 12, 22, 10, 14, 13, 2, 20, 6, 25, 11};
    // Watching before the kernel runs: the notices queue here in the order of registration.
    Mailbox* watcher = new Mailbox;
    for (int id : expected) ComponentRegistry::WatchRegistered(id, watcher->Address());

    // The settings file goes beside a program path of the test's own.
    char directory[] = "/tmp/t7-boot-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    std::string program = std::string(directory) + "/t7emu";
    StartKernel("\"" + program + "\"", Initialization);
    // Done when every server has registered, however long a loaded machine takes; the sonar pings
    // on the real clock meanwhile.
    ASSERT_TRUE(WaitUntil([&] { return watcher->QueuedCount() == static_cast<int>(expected.size()); }));

    std::vector<int> order;
    AsInterrupt([&] {
        MessageRef message;
        while (watcher->Get(message) == KernelSuccess) order.push_back(static_cast<RegistryNotice*>(message.Get())->serverId);
    });
    EXPECT_EQ(order, expected);

    // DataStorage registered after loading: the missing settings file was made, erased.
    struct stat info{};
    ASSERT_EQ(stat((program + ".dat").c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 32768);
    unlink((program + ".dat").c_str());
    rmdir(directory);
}

namespace {

std::atomic<bool> firstTaskRan{false};
std::atomic<uint8_t*> displayAtFirstTask{nullptr};

// Stands for the task table: a canvas of memory kind 4 made by a server's start takes the
// display's address as this does.
void LookAtTheDisplay()
{
    uint8_t* bits = nullptr;
    LcdGetFrameBits(bits);
    displayAtFirstTask = bits;
    firstTaskRan = true;
    for (;;) PlatformSleep(1000);
}

}  // namespace

TEST(Boot, TheDisplayExistsWhenTheFirstTaskRunsThoughNoWindowDoes)
{
    StartKernel("\"/nonexistent/t7emu\"", LookAtTheDisplay);
    ASSERT_TRUE(WaitUntil([] { return firstTaskRan.load(); }));
    ASSERT_NE(displayAtFirstTask.load(), nullptr);
    uint8_t* bits = nullptr;
    LcdGetFrameBits(bits);
    EXPECT_EQ(bits, displayAtFirstTask.load()) << "one picture for the whole run";
    LcdPicture picture;
    ASSERT_TRUE(LcdCopyPicture(picture));
    EXPECT_EQ(picture.pixels[0], 0) << "blank";
}
