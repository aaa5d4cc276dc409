// Load on the kernel: many interrupt-path sends, and tasks switching among themselves while
// interrupts come from two host threads. Every task checks on every round that it is the only
// task thread running.
#include <atomic>

#include <gtest/gtest.h>

#include "kernel/KernelLock.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"
#include "kernel/Scheduler.h"
#include "kernel/Task.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformThread.h"
#include "runtime/ArenaHeap.h"
#include "tests/kernel/KernelHarness.h"

namespace {

constexpr int Receivers = 3;
Mailbox* inboxes[Receivers];
Task* receivers[Receivers];
std::atomic<int> received{0};
std::atomic<int> running{0};
std::atomic<int> violations{0};
std::atomic<bool> booted{false};

// Work that enters no kernel call and reaches no safe point.
void Spin(int rounds)
{
    static std::atomic<unsigned> sink{0};
    for (int i = 0; i < rounds; ++i) sink.fetch_add(static_cast<unsigned>(i), std::memory_order_relaxed);
}

// Called by a task between kernel calls: no other task thread may run meanwhile, and the kernel
// must agree that this task is the current one. The first part contains no safe point, so a
// task cannot be stopped inside it and leave the count raised.
void CheckAlone(Task* self)
{
    if (++running != 1) ++violations;
    Spin(50);
    --running;
    KernelLock();
    if (CurrentTask != self) ++violations;
    KernelUnlock();
}

template <int N>
void Receive()
{
    inboxes[N] = new Mailbox;
    for (;;) {
        if (inboxes[N]->Wait(-1) != KernelSuccess) continue;
        MessageRef message;
        while (inboxes[N]->Get(message) == KernelSuccess) {
            CheckAlone(receivers[N]);
            ++received;
        }
    }
}

bool Running(const Task* task) { return CurrentTask == task; }

void StartReceivers()
{
    receivers[0] = StartTask(30, Receive<0>, "Recv30");
    receivers[1] = StartTask(20, Receive<1>, "Recv20");
    receivers[2] = StartTask(10, Receive<2>, "Recv10");
    booted = true;
    WaitForever();
}

}  // namespace

TEST(KernelStress, TenThousandInterruptSendsAreAllAccountedFor)
{
    BootKernel(StartReceivers);
    ASSERT_TRUE(WaitUntil([] { return booted && inboxes[0] && inboxes[1] && inboxes[2] && Running(TestIdleTask); }));
    int baseline = 0;
    AsInterrupt([&] { baseline = HeapBytesInUse(); });

    int sent = 0, refused = 0;
    for (int i = 0; i < 10000; ++i) {
        AsInterrupt([&] {
            MessageRef message = new Message(99, 1);
            int result = MailboxRegistry::Send(inboxes[i % Receivers]->Address(), message, 12000);
            ++sent;
            if (result == KernelMailboxFull) ++refused;
            else EXPECT_EQ(result, KernelSuccess);
            if (i % 97 == 0) KernelTick();
        });
    }
    ASSERT_TRUE(WaitUntil([&] { return received + refused == sent; }));
    AsInterrupt([&] {
        EXPECT_EQ(sent, 10000);
        EXPECT_EQ(received + refused, sent);
        EXPECT_EQ(violations, 0);
        for (Mailbox* inbox : inboxes) EXPECT_EQ(inbox->QueuedCount(), 0);
        EXPECT_EQ(HeapBytesInUse(), baseline);
    });
}

namespace {

// A ring of tasks of mixed priorities that pass a token and compute between kernel calls.
constexpr int RingSize = 4;
Mailbox* ring[RingSize];
Task* ringTasks[RingSize];
std::atomic<long> hops{0};
std::atomic<bool> stopInterrupts{false};


template <int N>
void RingMember()
{
    ring[N] = new Mailbox;
    for (;;) {
        if (ring[N]->Wait(-1) != KernelSuccess) continue;
        MessageRef token;
        if (ring[N]->Get(token) != KernelSuccess) continue;
        CheckAlone(ringTasks[N]);
        Spin(2000);
        ++hops;
        MailboxRegistry::Send(ring[(N + 1) % RingSize]->Address(), token, 12000);
    }
}

void StartRing()
{
    ringTasks[0] = StartTask(40, RingMember<0>, "Ring40");
    ringTasks[1] = StartTask(10, RingMember<1>, "Ring10");
    ringTasks[2] = StartTask(30, RingMember<2>, "Ring30");
    ringTasks[3] = StartTask(10, RingMember<3>, "Ring10b");
    booted = true;
    WaitForever();
}

}  // namespace

TEST(KernelStress, TaskSwitchesUnderInterruptsFromTwoThreads)
{
    BootKernel(StartRing);
    ASSERT_TRUE(WaitUntil([] {
        for (Mailbox* m : ring)
            if (m == nullptr) return false;
        return booted.load();
    }));
    AsInterrupt([] {
        for (int t = 0; t < 2; ++t) {
            MessageRef token = new Message(99, 2);
            MailboxRegistry::Send(ring[t * 2]->Address(), token, 12000);
        }
    });

    // A second interrupt source beside the test thread, as the window and tick threads are.
    PlatformThread* other = PlatformCreateThread(0, [](void*) {
        while (!stopInterrupts) {
            InterruptEnter();
            KernelTick();
            InterruptLeave();
            PlatformSleep(1);
        }
    }, nullptr);
    ASSERT_NE(other, nullptr);

    uint32_t start = PlatformTickCount();
    long interrupts = 0;
    while (PlatformTickCount() - start < 2000) {
        AsInterrupt([] {});
        ++interrupts;
    }
    stopInterrupts = true;
    long total = hops;
    uint32_t elapsed = PlatformTickCount() - start;
    std::printf("%ld token hops and %ld interrupts in %u ms (%ld hops a second)\n", total, interrupts, elapsed,
                total * 1000 / static_cast<long>(elapsed));
    AsInterrupt([] { EXPECT_EQ(violations, 0); });
    EXPECT_GT(total, 1000);
}
