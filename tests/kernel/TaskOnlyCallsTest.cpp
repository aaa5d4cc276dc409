// Calls that belong to tasks, made by the test thread: a plain host thread, or an interrupt once
// it has entered. While tasks run, each must stop the process with the kernel's message instead
// of returning as if it had waited or owned something; before the first task runs they pass
// through.
//
// The death tests use the "threadsafe" style: the child runs the test again from its start in a
// fresh process, so it boots a kernel of its own instead of inheriting parked task threads. Both
// wait for the boot on the idle task's first round, not by looking in on the tasks against a
// clock, so a busy machine only makes them slower.
#include <gtest/gtest.h>

#include "kernel/EventGroup.h"
#include "kernel/KernelLock.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"
#include "kernel/Mutex.h"
#include "kernel/Scheduler.h"
#include "kernel/Task.h"
#include "tests/kernel/KernelHarness.h"

namespace {

Mutex mutex;
EventGroup group(0b11);
Task* owner;
Task* receiver;
Mailbox* receiverInbox;

// Takes the mutex and keeps it while it waits: the host thread's Lock would otherwise walk into
// the critical section beside it.
void OwnerBody()
{
    mutex.Lock();
    WaitForever();
}

void ReceiverBody()
{
    receiverInbox = new Mailbox;
    for (;;) {
        receiverInbox->Wait(-1);
        MessageRef message;
        receiverInbox->Get(message);
    }
}

void Boot()
{
    owner = StartTask(20, OwnerBody, "Owner");
    receiver = StartTask(30, ReceiverBody, "Receiver");
    WaitForever();
}

void SendToReceiver()
{
    MessageRef message = new Message(99, 1);
    MailboxRegistry::Send(receiverInbox->Address(), message, 12000);
}

void WakeReceiver()
{
    KernelLock();
    WakeTask(receiver);
}

void LockInAnInterrupt()
{
    InterruptEnter();
    mutex.Lock();
}

void WaitInAnInterrupt()
{
    InterruptEnter();
    group.Wait();
}

void SetInAnInterrupt()
{
    InterruptEnter();
    group.Set(0b01);
}

}  // namespace

TEST(TaskOnlyCalls, BeforeTheFirstTaskRunsTheyPassThrough)
{
    KernelRunning = 1;
    mutex.Lock();
    EXPECT_EQ(mutex.Owner(), nullptr);
    EXPECT_EQ(mutex.Lockers(), 0);
    mutex.Unlock();
    group.Set(0b01);
    group.Wait();
    EXPECT_EQ(group.Flags(), 0b01) << "an incomplete mask is left as it is";
    group.Set(0b10);
    group.Wait();
    EXPECT_EQ(group.Flags(), 0) << "a complete mask is consumed";
    KernelRunning = 0;
}

namespace {

// Each call is a case of its own: its death test starts the program again, which boots a kernel
// of its own, so the nine in one case made it one of the longest cases.
struct TaskOnlyCall {
    const char* name;
    void (*call)();
    const char* message;
};

const TaskOnlyCall taskOnlyCalls[] = {
    {"MutexLock", [] { mutex.Lock(); }, "Mutex::Lock was called from a host thread that is not a task"},
    {"MutexUnlock", [] { mutex.Unlock(); }, "Mutex::Unlock was called from a host thread that is not a task"},
    {"EventGroupWait", [] { group.Wait(); }, "EventGroup::Wait was called from a host thread that is not a task"},
    {"EventGroupSet", [] { group.Set(0b11); }, "EventGroup::Set was called from a host thread that is not a task"},
    {"Send", SendToReceiver, "Reschedule \\(by a send or an event-group set\\) was called from a host thread"},
    {"WakeTask", WakeReceiver, "WakeTask was called from a host thread that is not a task"},
    {"MutexLockInAnInterrupt", LockInAnInterrupt, "Mutex::Lock was called inside an interrupt"},
    {"EventGroupWaitInAnInterrupt", WaitInAnInterrupt, "EventGroup::Wait was called inside an interrupt"},
    {"EventGroupSetInAnInterrupt", SetInAnInterrupt, "EventGroup::Set was called inside an interrupt"},
};

// The case's name in ctest's list, instead of the bytes of the pointers.
void PrintTo(const TaskOnlyCall& call, std::ostream* out) { *out << call.name; }

class TaskOnlyCallsDeathTest : public testing::TestWithParam<TaskOnlyCall> {};

}  // namespace

TEST_P(TaskOnlyCallsDeathTest, FailLoudlyFromAHostThreadOrAnInterrupt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    BootKernel(Boot);
    ASSERT_TRUE(WaitForIdleTask()) << "the tasks did not all come to wait";
    bool settled = false;
    AsInterrupt([&] {
        settled = owner != nullptr && mutex.Owner() == owner && owner->state == TaskWaiting && receiver != nullptr &&
                  receiverInbox != nullptr && receiver->state == TaskWaiting;
    });
    ASSERT_TRUE(settled) << "the owner holds the mutex and both tasks wait once the idle task runs";
    EXPECT_DEATH(GetParam().call(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Calls, TaskOnlyCallsDeathTest, testing::ValuesIn(taskOnlyCalls),
                         [](const testing::TestParamInfo<TaskOnlyCall>& info) { return info.param.name; });
