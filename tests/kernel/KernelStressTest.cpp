// Load on the kernel: many interrupt-path sends, and tasks switching among themselves while
// interrupts come from two host threads. Every task checks on every round that it is the only
// task thread running. Both tests count work done, never time: how fast it goes is
// KernelBenchmark's figure.
#include <atomic>
#include <source_location>

#include <gtest/gtest.h>

#include "kernel/KernelLock.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"
#include "kernel/Scheduler.h"
#include "kernel/Task.h"
#include "platform/PlatformEvent.h"
#include "platform/PlatformThread.h"
#include "runtime/ArenaHeap.h"
#include "tests/HangWatch.h"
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
        for (;;) {
            MessageRef message;
            if (inboxes[N]->Get(message) != KernelSuccess) break;
            CheckAlone(receivers[N]);
            // Counted only once it is gone: the test reads the heap as soon as the count is full.
            message.Release();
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

// A ring of tasks of mixed priorities that pass tokens and compute between kernel calls. Each
// token makes a fixed number of hops and is then dropped.
constexpr int RingSize = 4;
constexpr int Tokens = 2;
constexpr int HopsPerToken = 1000;
Mailbox* ring[RingSize];
Task* ringTasks[RingSize];
std::atomic<long> hops{0};
std::atomic<int> refusedHops{0};
std::atomic<int> tokensDone{0};
std::atomic<bool> stopInterrupts{false};
PlatformEvent otherStopped;

class Token : public Message {
public:
    Token() : Message(99, 2) {}
    int hopsLeft = HopsPerToken;
};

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
        if (--static_cast<Token*>(token.Get())->hopsLeft == 0) {
            // Released before it is counted, as above.
            token.Release();
            ++tokensDone;
            continue;
        }
        if (MailboxRegistry::Send(ring[(N + 1) % RingSize]->Address(), token, 12000) != KernelSuccess) ++refusedHops;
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
        return booted && Running(TestIdleTask);
    }));
    int baseline = 0;
    AsInterrupt([&] {
        baseline = HeapBytesInUse();
        for (int t = 0; t < Tokens; ++t) {
            MessageRef token = new Token;
            MailboxRegistry::Send(ring[t * 2]->Address(), token, 12000);
        }
    });

    // A second interrupt source beside the test thread, as the window and tick threads are; its
    // ticks rotate the two ring members of equal priority.
    PlatformThread* other = PlatformCreateThread(0, [](void*) {
        while (!stopInterrupts) {
            InterruptEnter();
            KernelTick();
            InterruptLeave();
            PlatformSleep(1);
        }
        otherStopped.Set();
    }, nullptr);
    ASSERT_NE(other, nullptr);

    // Interrupts back to back from the test thread until both tokens have made all their hops,
    // however long that takes: a lost token hangs the case, and the HangWatch says so.
    {
        const HangWatch watch("both tokens' last hops", std::source_location::current());
        bool finished = false;
        while (!finished) AsInterrupt([&] { finished = tokensDone == Tokens; });
    }
    stopInterrupts = true;
    otherStopped.Wait();
    PlatformCloseThread(other);

    AsInterrupt([&] {
        EXPECT_EQ(violations, 0);
        EXPECT_EQ(hops, Tokens * HopsPerToken);
        EXPECT_EQ(refusedHops, 0);
        for (Mailbox* m : ring) EXPECT_EQ(m->QueuedCount(), 0);
        EXPECT_EQ(HeapBytesInUse(), baseline);
    });
}
