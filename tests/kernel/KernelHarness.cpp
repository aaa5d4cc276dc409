/*
 * Boots the kernel from an initialization task that first readies a priority-0 idle task, then
 * runs the test's body. The test thread plays the interrupt source: it wraps its calls in
 * InterruptEnter and InterruptLeave, and it polls conditions from inside those interrupts. Rounds
 * of the test's own idle task reach the test thread through a host mutex and condition variable.
 * The remaining helpers wrap task creation and mailbox messaging.
 */
#include "tests/kernel/KernelHarness.h"

#include <condition_variable>
#include <mutex>

#include "kernel/ContextSwitch.h"
#include "kernel/KernelLock.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"
#include "kernel/Message.h"
#include "platform/PlatformThread.h"
#include "tests/HangWatch.h"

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
        // The notify comes after the lock is released, so the woken test thread need not contend
        // for the mutex.
        idleRoundDone.notify_all();
        PlatformSleep(1);
    }
}

void BootTask()
{
    // The idle task is readied before the body runs, so the ready list already holds a task when
    // the body blocks.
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

bool WaitUntil(const std::function<bool()>& condition, const std::source_location& where)
{
    const HangWatch watch("a condition looked at in interrupts", where);
    for (;;) {
        bool holds = false;
        // The condition runs while every task thread is stopped. The sleep happens outside the
        // interrupt, which gives the tasks time to run between looks.
        AsInterrupt([&] { holds = condition(); });
        if (holds) return true;
        PlatformSleep(1);
    }
}

bool WaitForIdleTask(const std::source_location& where)
{
    const HangWatch watch("a round of the test's idle task", where);
    std::unique_lock<std::mutex> lock(idleRoundMutex);
    // Only a round that increments past this count satisfies the wait. A round that finished
    // before the call does not count.
    const long seen = TestIdleRounds;
    idleRoundDone.wait(lock, [seen] { return TestIdleRounds > seen; });
    return true;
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
    // Any nonzero result is retried, so the call returns only after a successful wait.
    while (inbox->Wait(-1) != 0) {
    }
    MessageRef message;
    inbox->Get(message);
}
