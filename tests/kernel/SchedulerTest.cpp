// Scheduling in virtual time: the test thread is the only interrupt source and the only clock.
#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/KernelLock.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"
#include "kernel/Scheduler.h"
#include "kernel/Task.h"
#include "platform/PlatformThread.h"
#include "tests/kernel/KernelHarness.h"

namespace {

// What the tasks of a test share with the test thread. Tasks write only while they run, and the
// test reads only inside an interrupt, when every task is stopped.
std::atomic<int> progress[4];
std::atomic<bool> ready{false};
Task* tasks[4];
Mailbox* mailboxes[4];
std::vector<std::string> trace;

void Note(const char* what)
{
    KernelLock();
    trace.push_back(what);
    KernelUnlock();
}

// Loops for ever, entering the kernel on every round, as the tasks of a busy system do.
template <int N>
void Spinner()
{
    for (;;) {
        ++progress[N];
        KernelLock();
        KernelUnlock();
    }
}

// Waits on its mailbox and counts what arrives.
template <int N>
void Receiver()
{
    mailboxes[N] = new Mailbox;
    for (;;) {
        if (mailboxes[N]->Wait(-1) != 0) continue;
        MessageRef message;
        mailboxes[N]->Get(message);
        Note("received");
        ++progress[N];
    }
}

void Send(int n)
{
    MessageRef message = new Message(99, 1);
    MailboxRegistry::Send(mailboxes[n]->Address(), message, 12000);
}

bool Running(const Task* task) { return CurrentTask == task; }

}  // namespace

// A low task's message readies a high task, which runs before the send returns.
void PreemptBody()
{
    tasks[0] = StartTask(20, Receiver<0>, "High");
    tasks[1] = StartTask(10, [] {
        while (mailboxes[0] == nullptr) PlatformYieldPoint();
        Note("sending");
        Send(0);
        Note("sent");
        ready = true;
        WaitForever();
    }, "Low");
    WaitForever();
}

TEST(Scheduler, MessageToHigherTaskPreemptsAtOnce)
{
    BootKernel(PreemptBody);
    ASSERT_TRUE(WaitUntil([] { return ready.load(); }));
    AsInterrupt([] { EXPECT_EQ(trace, (std::vector<std::string>{"sending", "received", "sent"})); });
}

void EqualBody()
{
    tasks[0] = StartTask(10, Spinner<0>, "SpinA");
    tasks[1] = StartTask(10, Spinner<1>, "SpinB");
    ready = true;
    WaitForever();
}

TEST(Scheduler, EqualPrioritiesAlternateOncePerKernelTick)
{
    BootKernel(EqualBody);
    ASSERT_TRUE(WaitUntil([] { return ready && Running(tasks[0]); }));
    for (int round = 0; round < 6; ++round) {
        int on = round % 2, off = 1 - on;
        int before[2];
        // Interrupts without a kernel tick never rotate; only the current task makes progress.
        AsInterrupt([&] {
            EXPECT_TRUE(Running(tasks[on]));
            before[0] = progress[0];
            before[1] = progress[1];
        });
        ASSERT_TRUE(WaitUntil([&] { return progress[on] > before[on] + 3; }));
        AsInterrupt([&] {
            EXPECT_TRUE(Running(tasks[on]));
            EXPECT_EQ(progress[off], before[off]);
            KernelTick();
        });
        AsInterrupt([&] { EXPECT_TRUE(Running(tasks[off])); });
    }
}

void EqualReadyBody()
{
    tasks[0] = StartTask(250, [] { Note("equal"); WaitForever(); }, "Equal");
    Note("boot");
    ready = true;
    WaitForever();
}

TEST(Scheduler, MakingAnEqualTaskReadyDoesNotSwitch)
{
    BootKernel(EqualReadyBody);
    ASSERT_TRUE(WaitUntil([] { return trace.size() == 2; }));
    AsInterrupt([] { EXPECT_EQ(trace, (std::vector<std::string>{"boot", "equal"})); });
}

void InterruptReadyBody()
{
    tasks[0] = StartTask(20, Receiver<0>, "High");
    tasks[1] = StartTask(10, Spinner<1>, "Low");
    ready = true;
    WaitForever();
}

TEST(Scheduler, TaskReadiedInsideAnInterruptRunsAfterLeave)
{
    BootKernel(InterruptReadyBody);
    ASSERT_TRUE(WaitUntil([] { return ready && mailboxes[0] != nullptr && Running(tasks[1]); }));
    InterruptEnter();
    Send(0);
    EXPECT_TRUE(Running(tasks[1]));
    EXPECT_EQ(tasks[0]->state, TaskReady);
    EXPECT_EQ(progress[0], 0);
    InterruptLeave();
    ASSERT_TRUE(WaitUntil([] { return progress[0] == 1 && Running(tasks[1]); }));
}

TEST(Scheduler, NestedInterruptsScheduleOnlyAtTheOuterLeave)
{
    BootKernel(InterruptReadyBody);
    ASSERT_TRUE(WaitUntil([] { return ready && mailboxes[0] != nullptr && Running(tasks[1]); }));
    InterruptEnter();
    InterruptEnter();
    EXPECT_EQ(InterruptNesting, 2);
    Send(0);
    InterruptLeave();
    EXPECT_EQ(InterruptNesting, 1);
    EXPECT_TRUE(Running(tasks[1]));
    EXPECT_EQ(tasks[0]->state, TaskReady);
    EXPECT_EQ(progress[0], 0);
    InterruptLeave();
    ASSERT_TRUE(WaitUntil([] { return progress[0] == 1; }));
}

std::atomic<int> delayPhase{0};

void DelayBody()
{
    tasks[0] = StartTask(20, [] {
        DelayTask(50);
        delayPhase = 1;
        DelayTask(250);
        delayPhase = 2;
        WaitForever();
    }, "Sleeper");
    tasks[1] = StartTask(20, [] {
        DelayTask(200);
        ++progress[1];
        WaitForever();
    }, "Sleeper2");
    ready = true;
    WaitForever();
}

TEST(Scheduler, DelayTaskCountsWholeTicks)
{
    BootKernel(DelayBody);
    // 50 ms is no tick at all: the task goes straight on to its second delay.
    ASSERT_TRUE(WaitUntil([] { return delayPhase == 1 && tasks[0]->state == TaskDelayed; }));
    ASSERT_TRUE(WaitUntil([] { return tasks[1]->state == TaskDelayed; }));
    TickKernel();
    AsInterrupt([] {
        EXPECT_EQ(tasks[0]->state, TaskDelayed);
        EXPECT_EQ(tasks[1]->state, TaskDelayed);
    });
    // Both expire on the second tick and become ready on it.
    AsInterrupt([] {
        KernelTick();
        EXPECT_EQ(tasks[0]->state, TaskReady);
        EXPECT_EQ(tasks[1]->state, TaskReady);
        EXPECT_EQ(DelayedList.Count(), 0);
    });
    ASSERT_TRUE(WaitUntil([] { return delayPhase == 2 && progress[1] == 1; }));
}

void LongDelayBody()
{
    tasks[0] = StartTask(20, [] {
        // A negative delay is no delay, as 50 ms is.
        DelayTask(-500);
        delayPhase = 1;
        DelayTask(6553600);
        delayPhase = 2;
        WaitForever();
    }, "Sleeper");
    tasks[1] = StartTask(20, [] {
        DelayTask(INT_MAX);
        ++progress[1];
        WaitForever();
    }, "Sleeper2");
    ready = true;
    WaitForever();
}

// The delay is a 16-bit count: 6553600 ms is 65536 ticks, which would wrap to 0 and sleep for
// ever. Both delays are cut to the largest count it holds; the 32767 ticks run inside one
// interrupt.
TEST(Scheduler, ADelayBeyond32767TicksIsClampedToThem)
{
    BootKernel(LongDelayBody);
    ASSERT_TRUE(WaitUntil([] {
        return delayPhase == 1 && tasks[0]->state == TaskDelayed && tasks[1]->state == TaskDelayed;
    }));
    AsInterrupt([] {
        EXPECT_EQ(tasks[0]->delayTicks, MaxKernelTicks);
        EXPECT_EQ(tasks[1]->delayTicks, MaxKernelTicks);
        for (int tick = 1; tick < MaxKernelTicks; ++tick) KernelTick();
        EXPECT_EQ(DelayedList.Count(), 2);
        KernelTick();
        EXPECT_EQ(tasks[0]->state, TaskReady);
        EXPECT_EQ(tasks[1]->state, TaskReady);
        EXPECT_EQ(DelayedList.Count(), 0);
    });
    ASSERT_TRUE(WaitUntil([] { return delayPhase == 2 && progress[1] == 1; }));
}

void EndingBody()
{
    tasks[0] = StartTask(10, [] { ++progress[0]; }, "Short");
    tasks[1] = StartTask(10, Spinner<1>, "SpinA");
    tasks[2] = StartTask(10, Spinner<2>, "SpinB");
    ready = true;
    WaitForever();
}

TEST(Scheduler, EndedTaskIsNeverChosenAgain)
{
    BootKernel(EndingBody);
    ASSERT_TRUE(WaitUntil([] { return ready && tasks[0]->state == TaskEnded; }));
    for (int i = 0; i < 10; ++i) {
        // Let the current spinner show it runs, then rotate.
        int spinner = 0, before = 0;
        AsInterrupt([&] {
            spinner = Running(tasks[1]) ? 1 : 2;
            before = progress[spinner];
        });
        ASSERT_TRUE(WaitUntil([&] { return progress[spinner] > before; }));
        AsInterrupt([] {
            EXPECT_FALSE(Running(tasks[0]));
            EXPECT_FALSE(ReadyList.Contains(tasks[0]));
            KernelTick();
        });
    }
    AsInterrupt([] {
        EXPECT_EQ(tasks[0]->state, TaskEnded);
        EXPECT_EQ(progress[0], 1);
        EXPECT_GT(progress[1], 0);
        EXPECT_GT(progress[2], 0);
    });
}

TEST(Scheduler, TaskThreadsCarryTheirNames)
{
    BootKernel(PreemptBody);
    ASSERT_TRUE(WaitUntil([] { return ready && TestIdleRounds > 0; }));
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names.insert(name);
    }
    for (const char* expected : {"Initialization", "Idle", "High", "Low"})
        EXPECT_EQ(names.count(expected), 1u) << expected;
    // Tasks hand over themselves: no helper thread performs the switches.
    EXPECT_EQ(names.count("ContextSwitchTh"), 0u);
}
