// The GroupManager's task in virtual time: the real task with a booted kernel, the servers it
// waits for registered by a driver task, commands sent through the client, and the redraw that
// the window posts from inside an interrupt. Kernel ticks never happen; after each step the test
// waits, checking inside interrupts, until the GroupManager waits on an empty mailbox with its
// local queue empty.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/KernelLock.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"
#include "kernel/Scheduler.h"
#include "services/DataStorage.h"
#include "services/DataStorageServer.h"
#include "tests/kernel/KernelHarness.h"
#include "tests/windowing/GroupManagerFixture.h"
#include "windowing/GroupManagerClient.h"
#include "windowing/KeyEventMessage.h"

namespace {

using Strings = std::vector<std::string>;

constexpr int32_t RunCommandType = 99;

RecordingNeighbours* recorder = nullptr;
Mailbox* driver = nullptr;
std::function<void()> pending;
std::atomic<bool> driverDone{false};

void DriverTask()
{
    driver = new Mailbox;
    for (;;) {
        if (driver->Wait(-1) != 0) continue;
        MessageRef message;
        if (driver->Get(message) != 0 || !message) continue;
        if (message->type == RunCommandType) {
            pending();
            driverDone = true;
        }
    }
}

void Boot()
{
    MakeTaskReady(new Task(100, GroupManager::Task, nullptr, 10240, "GroupManager"));
    StartTask(50, DriverTask, "Driver");
    WaitForever();
}

bool Quiet()
{
    KernelLock();
    GroupManager& gm = GroupManager::Instance();
    const bool quiet = driver != nullptr && MailboxIdle(driver->Address()) && gm.ownAddress.index >= 0 &&
                       MailboxIdle(gm.ownAddress) && gm.localEvents.Count() == 0;
    KernelUnlock();
    return quiet;
}

bool OnDriver(const std::function<void()>& fn)
{
    pending = fn;
    driverDone = false;
    AsInterrupt([] { Poke(driver); });
    return WaitUntil([] { return driverDone.load() && Quiet(); });
}

template <class T>
T Read(const std::function<T()>& fn)
{
    T value{};
    AsInterrupt([&] { value = fn(); });
    return value;
}

Strings TakeEvents()
{
    Strings events;
    AsInterrupt([&] { events.swap(recorder->events); });
    return events;
}

TEST(GroupManagerTask, StartsOnceItsServersAreReadyComposesUrgentRedrawsAndDeliversKeys)
{
    DataStorageReset();
    StoreGroup(3, 0, {Key(0, 101), Key(0, 102)});
    DataStorageSetCurrentMode(3);
    recorder = new RecordingNeighbours;
    recorder->bytes[102] = {0, 0, 1};
    SetGroupManagerNeighbours(recorder);
    BootKernel(Boot);
    ASSERT_TRUE(WaitUntil(Quiet));

    MailboxAddress registered;
    ASSERT_TRUE(Read<bool>([&] {
        RegistrationInfo info;
        return ComponentRegistry::LookupPrimary(ServerGroupManager, registered, info) == 0 && info.value == 1;
    }));
    EXPECT_EQ(registered.Packed(), GroupManager::Instance().ownAddress.Packed());

    Mailbox* servers[3] = {};
    ASSERT_TRUE(OnDriver([&] {
        const int ids[3] = {ServerKeyServer, ServerModeServer, ServerDataStorage};
        for (int i = 0; i < 3; ++i) {
            servers[i] = new Mailbox;
            ComponentRegistry::Register(ids[i], RegistrationPriority, servers[i]->Address(), {2, 0});
        }
    }));
    EXPECT_EQ(Read<Strings>([] { return recorder->calls; }),
              (Strings{"subscribe 0", "application 10 info 2", "application 6 info 2", "application 11 info 2"}));
    EXPECT_TRUE(TakeEvents().empty());

    ASSERT_TRUE(OnDriver([] { GroupManagerClient().Start(); }));
    EXPECT_EQ(Read<int>([] { return GroupManager::Instance().paneCount; }), 2);
    // DataStorage's ready notice marked the settings changed: the first composition tells
    // every view before it paints.
    EXPECT_EQ(TakeEvents(),
              (Strings{"101:0", "102:0", "102:38", "101:39", "102:39", "102:38", "101:29", "102:30"}));

    AsInterrupt([] { GroupManager::PostRedraw(0); });
    ASSERT_TRUE(WaitUntil(Quiet));
    EXPECT_EQ(TakeEvents(), (Strings{"101:29", "102:30"}));

    ASSERT_TRUE(OnDriver([] {
        GroupManagerClient().PushOverlay(Key(1, 10));
        MessageRef unknown = new Message(ServerGroupManager, 24);
        MailboxRegistry::Send(GroupManager::Instance().ownAddress, unknown, 0);
    }));
    EXPECT_EQ(TakeEvents(), (Strings{"10:0", "101:29", "102:32", "10:30"}));

    // Key events as the KeyServer publishes them, inside an interrupt: ENTER's codes reach the
    // overlay, the top view.
    AsInterrupt([] {
        for (int16_t command : {KeyPressMessage, KeyReleaseMessage}) {
            MessageRef key = new KeyEventMessage(command, 0, KeyEnter);
            MailboxRegistry::Send(GroupManager::Instance().ownAddress, key, 0);
        }
    });
    ASSERT_TRUE(WaitUntil(Quiet));
    EXPECT_EQ(TakeEvents(), (Strings{"10:9", "10:10"}));
}

}  // namespace
