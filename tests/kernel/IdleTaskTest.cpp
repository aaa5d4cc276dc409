// The firmware's Idle task under the kernel, with the test thread as the only interrupt source.
#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/IdleTask.h"
#include "kernel/KernelLock.h"
#include "kernel/Mailbox.h"
#include "kernel/Scheduler.h"
#include "kernel/Task.h"
#include "platform/PlatformThread.h"
#include "tests/kernel/KernelHarness.h"

namespace {

// Written by tasks while they run; the test reads them inside an interrupt.
std::vector<std::string> trace;
std::atomic<bool> booted{false};
std::atomic<int> rounds{0};
Mailbox* inbox = nullptr;
std::atomic<int> quietCalls{0};

void Note(const std::string& what)
{
    KernelLock();
    trace.push_back(what);
    KernelUnlock();
}

bool IdleCurrent() { return CurrentTask == TestIdleTask; }

// Below the waiter and above Idle: ready whenever the waiter waits.
void Lower()
{
    Note("lower ran");
    WaitForever();
}

// Asks twice to learn when the system is idle, each time with a lower task still to run.
void IdleWaiter()
{
    for (int round = 1; round <= 2; ++round) {
        IdleRequest = 1;
        StartTask(90, Lower, "Lower");
        IdleEventGroup.Wait();
        IdleRequest = 0;
        Note("waiter woke " + std::to_string(round));
    }
    booted = true;
    WaitForever();
}

void BootWaiter()
{
    StartTask(100, IdleWaiter, "Waiter");
    WaitForever();
}

void Worker()
{
    inbox = new Mailbox;
    booted = true;
    for (;;) {
        WaitForMessage(inbox);
        ++rounds;
    }
}

void BootWorker()
{
    StartTask(100, Worker, "Worker");
    WaitForever();
}

void CountQuiet() { ++quietCalls; }

TEST(IdleTask, RequestWakesTheWaiterOnlyOnceNothingElseIsReady)
{
    BootKernel(BootWaiter, Idle);
    ASSERT_TRUE(WaitUntil([] { return booted && IdleCurrent(); }));
    AsInterrupt([] {
        EXPECT_EQ(trace, (std::vector<std::string>{"lower ran", "waiter woke 1", "lower ran", "waiter woke 2"}));
        EXPECT_EQ(IdleEventGroup.Flags(), 0);
        EXPECT_EQ(IdleEventGroup.Waiting(), 0);
    });
}

// One round of the worker, after which the processor goes back to Idle; true when Idle had
// marked its round at the first look that found it current again.
bool WorkerRoundMarked(int round)
{
    AsInterrupt([] {
        IdleRan = 0;
        Poke(inbox);
    });
    bool marked = false;
    EXPECT_TRUE(WaitUntil([&] {
        if (rounds != round || !IdleCurrent()) return false;
        marked = IdleRan != 0;
        return true;
    }));
    return marked;
}

// The mark and the quiet call come as the processor goes to Idle, with no round of the Idle
// thread: it stays asleep through every round that has no request.
TEST(IdleTask, BecomingCurrentMarksTheRoundWithoutWakingTheIdleThread)
{
    BootKernel(BootWorker, Idle);
    ASSERT_TRUE(WaitUntil([] { return booted && IdleCurrent() && MailboxIdle(inbox->Address()); }));
    // The Idle thread may still be on its way to its wait: every interrupt that stops it there
    // costs it a wake at its next safe point. Each round moves it past one at least, so after these
    // it is surely asleep in its wait.
    constexpr int StartRounds = 10;
    int round = 0;
    while (round < StartRounds) EXPECT_TRUE(WorkerRoundMarked(++round)) << "round " << round;
    const uint32_t wakesBefore = PlatformThreadWaitWakes(TestIdleTask->thread);
    AsInterrupt([] { IdleQuietHook = CountQuiet; });
    constexpr int CountedRounds = 20;
    while (round < StartRounds + CountedRounds) EXPECT_TRUE(WorkerRoundMarked(++round)) << "round " << round;
    AsInterrupt([] { IdleQuietHook = nullptr; });
    EXPECT_EQ(quietCalls, CountedRounds);
    EXPECT_EQ(PlatformThreadWaitWakes(TestIdleTask->thread), wakesBefore);
}

}  // namespace
