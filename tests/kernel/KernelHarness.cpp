#include "tests/kernel/KernelHarness.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "kernel/ContextSwitch.h"
#include "kernel/KernelLock.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"
#include "kernel/Message.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformThread.h"

Task* TestIdleTask = nullptr;
std::atomic<long> TestIdleRounds{0};

namespace {

TaskEntry bootBody = nullptr;
TaskEntry idleEntry = nullptr;

// Each round of the test's idle task, for WaitForIdleTask. A plain host mutex: no task ever
// waits on it, and the idle task holds it for an increment.
std::mutex idleRoundMutex;
std::condition_variable idleRoundDone;

void TestIdle()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(idleRoundMutex);
            ++TestIdleRounds;
        }
        idleRoundDone.notify_all();
        PlatformSleep(1);
    }
}

void BootTask()
{
    TestIdleTask = new Task(0, idleEntry, nullptr, 3000, "Idle");
    MakeTaskReady(TestIdleTask);
    bootBody();
}

}  // namespace

void BootKernel(TaskEntry body, TaskEntry idleBody)
{
    bootBody = body;
    idleEntry = idleBody != nullptr ? idleBody : TestIdle;
    KernelRunning = 1;
    Task* first = new Task(250, BootTask, nullptr, 10240, "Initialization");
    StartFirstTask(first);
}

void AsInterrupt(const std::function<void()>& fn)
{
    InterruptEnter();
    fn();
    InterruptLeave();
}

void TickKernel(int count)
{
    for (int i = 0; i < count; ++i) AsInterrupt(KernelTick);
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    uint32_t start = PlatformTickCount();
    for (;;) {
        bool holds = false;
        AsInterrupt([&] { holds = condition(); });
        if (holds) return true;
        if (PlatformTickCount() - start > static_cast<uint32_t>(timeoutMs)) return false;
        PlatformSleep(1);
    }
}

bool WaitForIdleTask(int guardMs)
{
    std::unique_lock<std::mutex> lock(idleRoundMutex);
    const long seen = TestIdleRounds;
    return idleRoundDone.wait_for(lock, std::chrono::milliseconds(guardMs), [seen] { return TestIdleRounds > seen; });
}

Task* StartTask(int priority, TaskEntry entry, const char* name)
{
    Task* task = new Task(priority, entry, nullptr, 4096, name);
    MakeTaskReady(task);
    return task;
}

void WaitForever()
{
    Mailbox* mailbox = new Mailbox;
    for (;;) mailbox->Wait(-1);
}

bool MailboxIdle(const MailboxAddress& address)
{
    KernelLock();
    const Mailbox* mailbox = MailboxRegistry::Find(address);
    const bool idle = mailbox != nullptr && mailbox->waitingTask != nullptr && mailbox->QueuedCount() == 0;
    KernelUnlock();
    return idle;
}

void Poke(Mailbox* inbox)
{
    MessageRef message = new Message(99, 1);
    MailboxRegistry::Send(inbox->Address(), message, 12000);
}

void WaitForMessage(Mailbox* inbox)
{
    while (inbox->Wait(-1) != 0) {
    }
    MessageRef message;
    inbox->Get(message);
}
