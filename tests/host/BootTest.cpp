// The firmware's own task table, started as the program starts it.
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "host/KernelStart.h"
#include "host/TaskTable.h"
#include "kernel/ComponentRegistry.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "kernel/Scheduler.h"
#include "kernel/Task.h"
#include "platform/PlatformClock.h"
#include "tests/kernel/KernelHarness.h"

TEST(Boot, ServersRegisterInTheOrderOfTheTaskTable)
{
    const std::vector<int> expected = {1, 3, 12, 22, 10, 14, 13, 2, 20, 6, 25, 11};
    // Watching before the kernel runs: the notices queue here in the order of registration.
    Mailbox* watcher = new Mailbox;
    for (int id : expected) ComponentRegistry::WatchRegistered(id, watcher->Address());

    uint32_t start = PlatformTickCount();
    // The settings file goes beside a program path of the test's own.
    char directory[] = "/tmp/t7-boot-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    std::string program = std::string(directory) + "/t7emu";
    StartKernel("\"" + program + "\"", Initialization);
    // Done when every server has registered and everything has blocked but the idle task.
    ASSERT_TRUE(WaitUntil([&] {
        return watcher->QueuedCount() == static_cast<int>(expected.size()) && std::string(CurrentTask->name) == "Idle";
    }, 2000));
    EXPECT_LT(PlatformTickCount() - start, 2000u);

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
