// Mutexes and event groups between tasks, in virtual time.
#include <atomic>
#include <string>
#include <vector>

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

std::vector<std::string> trace;
std::atomic<bool> done{false};
std::atomic<long> mediumRounds{0};
Task* low;
Task* medium;
Task* high;
Mailbox* highInbox;
Mutex mutex;
EventGroup group(0b11);

void Note(const std::string& what)
{
    KernelLock();
    trace.push_back(what);
    KernelUnlock();
}

}  // namespace

namespace {

std::atomic<bool> lowMayUnlock{false};
std::atomic<long> lowRounds{0};

void HighLocks()
{
    highInbox = new Mailbox;
    WaitForMessage(highInbox);
    Note("high locks");
    mutex.Lock();
    Note("high owns, low at " + std::to_string(low->priority));
    mutex.Unlock();
    done = true;
    WaitForever();
}

// Never blocks: once it runs, it keeps every task below it from running.
void MediumSpins()
{
    for (;;) {
        ++mediumRounds;
        KernelLock();
        KernelUnlock();
    }
}

void LowOwns()
{
    mutex.Lock();
    Note("low owns");
    // The medium task pre-empts at once; the low one runs again only when the high task's wait
    // lends it priority 30.
    MakeTaskReady(medium);
    Note("low raised to " + std::to_string(low->priority));
    while (!lowMayUnlock) {
        ++lowRounds;
        KernelLock();
        KernelUnlock();
    }
    Note("low unlocks");
    mutex.Unlock();
    WaitForever();
}

void InheritanceBody()
{
    high = StartTask(30, HighLocks, "High");
    medium = new Task(20, MediumSpins, nullptr, 4096, "Medium");
    low = StartTask(10, LowOwns, "Low");
    WaitForever();
}

}  // namespace

TEST(Mutex, OwnerInheritsTheWaitersPriorityUntilItUnlocks)
{
    BootKernel(InheritanceBody);
    // The medium task spins ahead of the low owner, which sits in the ready list behind it.
    ASSERT_TRUE(WaitUntil([] { return highInbox != nullptr && CurrentTask == medium && mediumRounds > 0; }));
    AsInterrupt([] {
        EXPECT_EQ(mutex.Owner(), low);
        EXPECT_EQ(low->state, TaskReady);
        Poke(highInbox);
    });
    // The high task's wait raised the owner and moved it ahead of the medium task in the ready
    // list, so the owner took over when the high task blocked. The picture is taken in the first
    // interrupt that finds the high task waiting: the leave of any interrupt switches to a higher
    // first ready task, so a later one would hide an owner left behind the medium task.
    Task* running = nullptr;
    Task* firstReady = nullptr;
    int lowPriority = 0;
    long mediumBefore = 0, lowBefore = 0;
    ASSERT_TRUE(WaitUntil([&] {
        if (high->state != TaskWaiting || high->waitReason != WaitMutex) return false;
        running = CurrentTask;
        firstReady = ReadyList.First();
        lowPriority = low->priority;
        mediumBefore = mediumRounds;
        lowBefore = lowRounds;
        EXPECT_TRUE(WaitingList.Contains(high));
        EXPECT_EQ(mutex.Lockers(), 2);
        return true;
    }));
    ASSERT_EQ(running, low) << "the raised owner was left behind the medium task";
    EXPECT_EQ(firstReady, medium);
    EXPECT_EQ(lowPriority, 30);

    // While it holds the raise, the owner runs and the medium task does not.
    ASSERT_TRUE(WaitUntil([&] { return lowRounds > lowBefore + 3; }));
    AsInterrupt([&] {
        EXPECT_EQ(mediumRounds, mediumBefore);
        lowMayUnlock = true;
    });

    // Done, and the high task blocked for good: the medium task runs again.
    ASSERT_TRUE(WaitUntil([] { return done && CurrentTask == medium; }));
    AsInterrupt([] {
        // Back at its own priority, the low task now waits behind the busy medium one.
        EXPECT_EQ(trace, (std::vector<std::string>{"low owns", "high locks", "low raised to 30", "low unlocks",
                                                   "high owns, low at 10"}));
        EXPECT_EQ(low->priority, 10);
        EXPECT_EQ(low->state, TaskReady);
        EXPECT_EQ(mutex.Owner(), nullptr);
        EXPECT_EQ(mutex.Lockers(), 0);
    });
}

namespace {

Task* waiters[3];
Mailbox* inboxes[3];

template <int N>
void QueueForMutex()
{
    inboxes[N] = new Mailbox;
    WaitForMessage(inboxes[N]);
    Note("asks " + std::string(waiters[N]->name));
    mutex.Lock();
    Note("gets " + std::string(waiters[N]->name));
    mutex.Unlock();
    WaitForever();
}

}  // namespace

Task* owner;
Mailbox* ownerInbox;

void OrderBody()
{
    waiters[0] = StartTask(20, QueueForMutex<0>, "W1");
    waiters[1] = StartTask(20, QueueForMutex<1>, "W2");
    waiters[2] = StartTask(25, QueueForMutex<2>, "W3");
    owner = StartTask(10, [] {
        ownerInbox = new Mailbox;
        mutex.Lock();
        mutex.Lock();
        mutex.Lock();
        mutex.Unlock();
        mutex.Unlock();
        // Holds the mutex while it waits for the test to line the waiters up.
        WaitForMessage(ownerInbox);
        Note("owner unlocks");
        mutex.Unlock();
        done = true;
        WaitForever();
    }, "Owner");
    WaitForever();
}

TEST(Mutex, WaitersGetItByPriorityThenInOrder)
{
    BootKernel(OrderBody);
    ASSERT_TRUE(WaitUntil([] { return ownerInbox != nullptr && owner->state == TaskWaiting; }));
    AsInterrupt([] {
        EXPECT_EQ(mutex.Owner(), owner);
        EXPECT_EQ(mutex.Lockers(), 1);
        EXPECT_EQ(mutex.Depth(), 0);
    });
    // Equal waiters in the order they ask; a later, higher one ahead of both.
    for (int n : {0, 1, 2}) {
        AsInterrupt([n] { Poke(inboxes[n]); });
        ASSERT_TRUE(WaitUntil([n] { return waiters[n]->state == TaskWaiting && waiters[n]->waitReason == WaitMutex; }));
    }
    AsInterrupt([] {
        EXPECT_EQ(owner->priority, 25);
        Poke(ownerInbox);
    });
    ASSERT_TRUE(WaitUntil([] { return done && trace.size() == 7; }));
    AsInterrupt([] {
        EXPECT_EQ(trace, (std::vector<std::string>{"asks W1", "asks W2", "asks W3", "owner unlocks", "gets W3",
                                                   "gets W1", "gets W2"}));
        EXPECT_EQ(owner->priority, 10);
        EXPECT_EQ(mutex.Lockers(), 0);
        EXPECT_EQ(mutex.Depth(), 0);
    });
}

namespace {

template <int N>
void WaitForGroup()
{
    inboxes[N] = new Mailbox;
    WaitForMessage(inboxes[N]);
    group.Wait();
    Note("woke " + std::string(waiters[N]->name));
    WaitForever();
}

}  // namespace

void GroupBody()
{
    waiters[0] = StartTask(15, WaitForGroup<0>, "G15");
    waiters[1] = StartTask(25, WaitForGroup<1>, "G25");
    waiters[2] = StartTask(20, WaitForGroup<2>, "G20");
    StartTask(10, [] {
        // A bit outside the mask stays, and the next complete wait clears it too.
        group.Set(0b100);
        group.Set(0b11);
        EXPECT_EQ(group.Flags(), 0b111);
        group.Wait();
        EXPECT_EQ(group.Flags(), 0);
        // Completing the mask with nobody waiting leaves the flags for the next wait.
        group.Set(0b01);
        group.Set(0b10);
        EXPECT_EQ(group.Flags(), 0b11);
        group.Wait();
        EXPECT_EQ(group.Flags(), 0);
        Note("no wait");

        for (Mailbox* inbox : inboxes) Poke(inbox);
        group.Set(0b01);
        EXPECT_EQ(group.Waiting(), 3);
        Note("completing");
        group.Set(0b10);
        EXPECT_EQ(group.Flags(), 0);
        done = true;
        WaitForever();
    }, "Setter");
    WaitForever();
}

TEST(EventGroup, WaitConsumesFlagsAndSetWakesEveryWaiter)
{
    BootKernel(GroupBody);
    ASSERT_TRUE(WaitUntil([] { return done && trace.size() == 5; }));
    AsInterrupt([] {
        EXPECT_EQ(trace, (std::vector<std::string>{"no wait", "completing", "woke G25", "woke G20", "woke G15"}));
        EXPECT_EQ(group.Waiting(), 0);
    });
}
