// Thread switches seen from the platform: at every step of a scripted mix of blocks, wakes,
// pre-emptions and interrupts, exactly one task thread is free to run (the current task's) and
// every other one is suspended and stopped; inside an interrupt, all of them are. The script is
// driven by counts of rounds, never by time.
#include <atomic>

#include <gtest/gtest.h>

#include "kernel/KernelLock.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"
#include "kernel/Mutex.h"
#include "kernel/Scheduler.h"
#include "kernel/Task.h"
#include "platform/PlatformThread.h"
#include "tests/kernel/KernelHarness.h"

namespace {

// High, Middle, and two Low tasks of equal priority that never block.
constexpr int TaskCount = 4;
Task* tasks[TaskCount];
Mailbox* highInbox = nullptr;
Mailbox* middleInbox = nullptr;
Mutex* shared = nullptr;
std::atomic<bool> booted{false};
std::atomic<int> rounds{0};
std::atomic<long> lowRounds[2];
std::atomic<long> checks{0};
std::atomic<int> violations{0};

// Under the kernel lock, so no interrupt is inside meanwhile. self is null inside an interrupt.
void CheckOnlyRunner(const Task* self)
{
    KernelLock();
    if (self != nullptr && CurrentTask != self) ++violations;
    for (const Task* task : tasks) {
        bool held = PlatformThreadHeld(task->thread);
        if (held == (task == self)) ++violations;
    }
    ++checks;
    KernelUnlock();
}

void TakeOne(Mailbox* inbox)
{
    while (inbox->Wait(-1) != KernelSuccess) {
    }
    MessageRef message;
    inbox->Get(message);
}

// Woken by Middle's send, it pre-empts Middle, blocks on the mutex Middle holds, is handed the
// mutex (a wake that pre-empts Middle again) and blocks on its mailbox.
void High()
{
    for (;;) {
        TakeOne(highInbox);
        CheckOnlyRunner(tasks[0]);
        shared->Lock();
        CheckOnlyRunner(tasks[0]);
        shared->Unlock();
        CheckOnlyRunner(tasks[0]);
    }
}

// Readied by an interrupt, it pre-empts a Low task when the interrupt leaves.
void Middle()
{
    for (;;) {
        TakeOne(middleInbox);
        CheckOnlyRunner(tasks[1]);
        shared->Lock();
        MessageRef message = new Message(99, 1);
        MailboxRegistry::Send(highInbox->Address(), message, 12000);
        CheckOnlyRunner(tasks[1]);
        shared->Unlock();
        CheckOnlyRunner(tasks[1]);
        ++rounds;
    }
}

// Computes and checks for ever; the two take turns on the kernel tick.
template <int N>
void Low()
{
    for (;;) {
        CheckOnlyRunner(tasks[2 + N]);
        ++lowRounds[N];
    }
}

void Start()
{
    highInbox = new Mailbox;
    middleInbox = new Mailbox;
    shared = new Mutex;
    tasks[0] = StartTask(30, High, "High");
    tasks[1] = StartTask(20, Middle, "Middle");
    tasks[2] = StartTask(10, Low<0>, "Low0");
    tasks[3] = StartTask(10, Low<1>, "Low1");
    booted = true;
    WaitForever();
}

}  // namespace

TEST(ContextSwitch, OnlyTheCurrentTaskThreadRunsAtEveryStep)
{
    BootKernel(Start);
    ASSERT_TRUE(WaitUntil([] { return booted.load() && lowRounds[0] > 0; }));
    constexpr int Rounds = 300;
    int rotations = 0;
    for (int round = 0; round < Rounds; ++round) {
        AsInterrupt([] {
            CheckOnlyRunner(nullptr);
            MessageRef message = new Message(99, 1);
            MailboxRegistry::Send(middleInbox->Address(), message, 12000);
        });
        ASSERT_TRUE(WaitUntil([round] {
            return rounds == round + 1 && tasks[0]->state == TaskWaiting && tasks[1]->state == TaskWaiting;
        })) << "round " << round;
        // With High and Middle waiting, a Low task runs; a tick makes it give way to the other
        // one when the interrupt leaves.
        const Task* ticked = nullptr;
        AsInterrupt([&ticked] {
            CheckOnlyRunner(nullptr);
            ticked = CurrentTask;
            KernelTick();
        });
        AsInterrupt([&ticked, &rotations] {
            CheckOnlyRunner(nullptr);
            if ((ticked == tasks[2] && CurrentTask == tasks[3]) || (ticked == tasks[3] && CurrentTask == tasks[2]))
                ++rotations;
        });
    }
    AsInterrupt([] { CheckOnlyRunner(nullptr); });
    EXPECT_EQ(violations, 0);
    // Each round: two blocks of High and one of Middle, a mutex hand-over, two pre-emptions
    // between tasks and one by an interrupt, and a rotation of the Low tasks.
    EXPECT_GT(checks, 6L * Rounds);
    EXPECT_EQ(rotations, Rounds);
    EXPECT_GT(lowRounds[0], 0);
    EXPECT_GT(lowRounds[1], 0);
}
