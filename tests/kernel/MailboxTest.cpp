// Mailboxes and the registry: addressing, capacity, redirection, and time-outs in virtual time.
#include <atomic>
#include <climits>

#include <gtest/gtest.h>

#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "kernel/MailboxRegistry.h"
#include "kernel/Scheduler.h"
#include "kernel/Task.h"
#include "runtime/ArenaHeap.h"
#include "tests/kernel/KernelHarness.h"

namespace {

std::atomic<int> destroyed{0};

class CountedMessage : public Message {
public:
    CountedMessage() : Message(99, 1) {}
    ~CountedMessage() override { ++destroyed; }
};

int SendNew(const MailboxAddress& to)
{
    MessageRef message = new CountedMessage;
    return MailboxRegistry::Send(to, message, 12000);
}

}  // namespace

// Without a running kernel the lock is inert and a send never switches, so the registry can be
// tested on the test thread alone.
TEST(MailboxRegistry, RefusesBadStaleAndFreedAddresses)
{
    Mailbox* live = new Mailbox;
    Mailbox* freed = new Mailbox;
    MailboxAddress freedAddress = freed->Address();
    delete freed;
    MailboxAddress stale(live->Address().index, static_cast<int16_t>(live->Address().generation - 1));

    const MailboxAddress bad[] = {MailboxAddress(), MailboxAddress(100, 0), MailboxAddress(-2, 0), freedAddress, stale};
    for (const MailboxAddress& to : bad) {
        int before = destroyed;
        EXPECT_EQ(SendNew(to), KernelBadAddress) << to.index << "/" << to.generation;
        EXPECT_EQ(destroyed, before + 1) << "a refused message is destroyed by the sender's release";
    }
    EXPECT_EQ(live->QueuedCount(), 0);
    EXPECT_EQ(SendNew(live->Address()), KernelSuccess);
    EXPECT_EQ(live->QueuedCount(), 1);
    delete live;
}

TEST(MailboxRegistry, FullMailboxRefusesThe501stMessage)
{
    Mailbox* mailbox = new Mailbox;
    for (int i = 0; i < MailboxCapacity; ++i) ASSERT_EQ(SendNew(mailbox->Address()), KernelSuccess);
    int before = destroyed;
    EXPECT_EQ(SendNew(mailbox->Address()), KernelMailboxFull);
    EXPECT_EQ(destroyed, before + 1);
    MessageRef got;
    EXPECT_EQ(mailbox->Get(got), KernelSuccess);
    got.Release();
    EXPECT_EQ(SendNew(mailbox->Address()), KernelSuccess);
    // Destroying the mailbox releases all 500 queued messages, without recursing down the queue.
    before = destroyed;
    delete mailbox;
    EXPECT_EQ(destroyed, before + MailboxCapacity);
}

TEST(MailboxRegistry, QueueKeepsOrderAndGetHandsOverTheOnlyReference)
{
    Mailbox* mailbox = new Mailbox;
    int baseline = HeapBytesInUse();
    for (int i = 0; i < 3; ++i) {
        MessageRef message = new Message(7, static_cast<int16_t>(i));
        MailboxRegistry::Send(mailbox->Address(), message, 12000);
    }
    for (int i = 0; i < 3; ++i) {
        MessageRef got;
        ASSERT_EQ(mailbox->Get(got), KernelSuccess);
        EXPECT_EQ(got->command, i);
        EXPECT_FALSE(got->next);
        EXPECT_FALSE(got->previous);
    }
    MessageRef none;
    EXPECT_EQ(mailbox->Get(none), KernelNoMessage);
    EXPECT_EQ(HeapBytesInUse(), baseline);
    delete mailbox;
}

TEST(MailboxRegistry, RedirectedMessagesLandInTheTargetWithTheirOwnIndex)
{
    Mailbox* shared = new Mailbox;
    Mailbox* server = new Mailbox;
    server->Redirect(shared->Address());
    EXPECT_EQ(SendNew(server->Address()), KernelSuccess);
    EXPECT_EQ(server->QueuedCount(), 0);
    MessageRef got;
    ASSERT_EQ(shared->Get(got), KernelSuccess);
    EXPECT_EQ(got->destinationIndex, server->Address().index);
    got.Release();
    // Once the target is gone, the redirected mailbox refuses.
    delete shared;
    EXPECT_EQ(SendNew(server->Address()), KernelBadAddress);
    delete server;
}

TEST(MailboxRegistry, SlotsAreHandedOutRoundRobinWithNewGenerations)
{
    Mailbox* a = new Mailbox;
    Mailbox* b = new Mailbox;
    MailboxAddress first = a->Address();
    delete a;
    Mailbox* c = new Mailbox;
    EXPECT_EQ(c->Address().index, b->Address().index + 1);
    EXPECT_GT(c->Address().generation, b->Address().generation);
    c->Reset();
    EXPECT_EQ(c->Address().index, b->Address().index + 2);
    EXPECT_EQ(SendNew(MailboxAddress(static_cast<int16_t>(b->Address().index + 1), c->Address().generation)), KernelBadAddress);
    EXPECT_NE(c->Address().index, first.index);

    // With every slot taken a new mailbox gets no address and cannot be reached.
    Mailbox* all[MailboxSlotCount];
    int made = 0;
    while (MailboxRegistry::MailboxCount() < MailboxSlotCount) all[made++] = new Mailbox;
    Mailbox* extra = new Mailbox;
    EXPECT_EQ(extra->Address().index, -1);
    EXPECT_EQ(SendNew(extra->Address()), KernelBadAddress);
    delete extra;
    // Freeing one slot makes it the next one handed out.
    MailboxAddress freedSlot = all[made / 2]->Address();
    delete all[made / 2];
    Mailbox* again = new Mailbox;
    EXPECT_EQ(again->Address().index, freedSlot.index);
    EXPECT_NE(again->Address().generation, freedSlot.generation);
    EXPECT_EQ(MailboxRegistry::PeakMailboxCount(), MailboxSlotCount + 1);
}

TEST(MailboxRegistry, RequestWithAStaleReplyAddressIsRefusedUnqueued)
{
    Mailbox* server = new Mailbox;
    Mailbox* reply = new Mailbox;
    MailboxAddress replyAddress = reply->Address();
    delete reply;
    MessageRef request = new RequestMessage(99, 10000, replyAddress);
    EXPECT_EQ(MailboxRegistry::Send(server->Address(), request, 12000), KernelBadReplyAddress);
    EXPECT_EQ(server->QueuedCount(), 0);
    delete server;
}

TEST(MailboxAddress, PackedFormHoldsIndexLowAndGenerationHigh)
{
    MailboxAddress address(static_cast<int32_t>(0xFFFE0005u));
    EXPECT_EQ(address.index, 5);
    EXPECT_EQ(address.generation, -2);
    EXPECT_EQ(static_cast<uint32_t>(address.Packed()), 0xFFFE0005u);
    EXPECT_TRUE(MailboxAddress(-1, 0).Equals(MailboxAddress()));
    EXPECT_TRUE(MailboxAddress(3, 1).NotEquals(MailboxAddress(3, 2)));
}

namespace {

struct Waiter {
    Mailbox* mailbox = nullptr;
    Task* task = nullptr;
    std::atomic<int> result{-1};
};
Waiter waiters[3];
int waitMs[3];
std::atomic<bool> booted{false};

template <int N>
void WaitOnce()
{
    waiters[N].mailbox = new Mailbox;
    waiters[N].result = waiters[N].mailbox->Wait(waitMs[N]);
    WaitForever();
}

void StartWaiters()
{
    waiters[0].task = StartTask(20, WaitOnce<0>, "Wait0");
    waiters[1].task = StartTask(20, WaitOnce<1>, "Wait1");
    waiters[2].task = StartTask(20, WaitOnce<2>, "Wait2");
    booted = true;
    WaitForever();
}

bool AllWaiting()
{
    for (Waiter& w : waiters)
        if (w.task == nullptr || w.task->state != TaskWaiting || w.result != -1) return false;
    return booted;
}

void BootWaiters(int a, int b, int c)
{
    waitMs[0] = a;
    waitMs[1] = b;
    waitMs[2] = c;
    BootKernel(StartWaiters);
    ASSERT_TRUE(WaitUntil(AllWaiting));
}

// Inside an interrupt, the picture of one waiter. A woken task runs as soon as the interrupt
// leaves, so these check what the tick itself changed, never the result the task stores later.
void ExpectStillWaiting(int n, int ticksLeft)
{
    EXPECT_EQ(waiters[n].task->state, TaskWaiting) << "waiter " << n;
    EXPECT_EQ(waiters[n].mailbox->waitingTask, waiters[n].task) << "waiter " << n;
    EXPECT_EQ(waiters[n].mailbox->timeoutTicks, ticksLeft) << "waiter " << n;
    EXPECT_EQ(waiters[n].mailbox->QueuedCount(), 0) << "waiter " << n;
}

void ExpectJustTimedOut(int n)
{
    EXPECT_EQ(waiters[n].task->state, TaskReady) << "waiter " << n;
    EXPECT_EQ(waiters[n].mailbox->waitingTask, nullptr) << "waiter " << n;
    EXPECT_EQ(waiters[n].mailbox->QueuedCount(), 1) << "waiter " << n << ": the status message";
    EXPECT_EQ(waiters[n].result, -1) << "waiter " << n;
}

bool AllResultsIn() { return waiters[0].result != -1 && waiters[1].result != -1 && waiters[2].result != -1; }

}  // namespace

TEST(MailboxWait, TwelveSecondsTimesOutOnExactlyThe120thTick)
{
    BootWaiters(12000, 12000, 50);
    TickKernel(118);
    AsInterrupt([] {
        KernelTick();
        ExpectStillWaiting(0, 1);
        ExpectStillWaiting(1, 1);
        KernelTick();
        ExpectJustTimedOut(0);
        ExpectJustTimedOut(1);
    });
    ASSERT_TRUE(WaitUntil([] { return waiters[0].result != -1 && waiters[1].result != -1; }));
    AsInterrupt([] {
        EXPECT_EQ(waiters[0].result, KernelTimeout);
        EXPECT_EQ(waiters[1].result, KernelTimeout);
        // The status message was consumed by the wait.
        EXPECT_EQ(waiters[0].mailbox->QueuedCount(), 0);
    });
    // A wait below 100 ms arms no expiry at all: its count ran down to "none" on the first tick.
    TickKernel(200);
    AsInterrupt([] { ExpectStillWaiting(2, -1); });
}

TEST(MailboxWait, MessageAtTick119CancelsTheTimeOut)
{
    BootWaiters(12000, -1, -1);
    TickKernel(118);
    AsInterrupt([] {
        KernelTick();
        ExpectStillWaiting(0, 1);
        EXPECT_EQ(SendNew(waiters[0].mailbox->Address()), KernelSuccess);
    });
    ASSERT_TRUE(WaitUntil([] { return waiters[0].result != -1; }));
    EXPECT_EQ(waiters[0].result, KernelSuccess);
    TickKernel(5);
    AsInterrupt([] {
        EXPECT_EQ(waiters[0].mailbox->QueuedCount(), 1);
        EXPECT_EQ(MailboxRegistry::TimeoutListCount(), 0);
    });
}

TEST(MailboxWait, AnExpiryCountsTheOthersDownExactlyOnce)
{
    BootWaiters(100, 300, 500);
    AsInterrupt([] {
        KernelTick();
        ExpectJustTimedOut(0);
        ExpectStillWaiting(1, 2);
        ExpectStillWaiting(2, 4);
        EXPECT_EQ(MailboxRegistry::TimeoutListCount(), 2);
    });
    ASSERT_TRUE(WaitUntil([] { return waiters[0].result == KernelTimeout; }));
    AsInterrupt([] {
        KernelTick();
        ExpectStillWaiting(1, 1);
        ExpectStillWaiting(2, 3);
        KernelTick();
        ExpectJustTimedOut(1);
        ExpectStillWaiting(2, 2);
    });
    ASSERT_TRUE(WaitUntil([] { return waiters[1].result == KernelTimeout; }));
    AsInterrupt([] {
        KernelTick();
        ExpectStillWaiting(2, 1);
        KernelTick();
        ExpectJustTimedOut(2);
    });
    ASSERT_TRUE(WaitUntil([] { return waiters[2].result == KernelTimeout; }));
}

// The tick count is a 16-bit field: 3276800 ms is 32768 ticks, 6553600 ms is 65536. Each is cut
// to the largest count the field holds instead of wrapping to a wait for ever (or for a negative
// count). The 32767 ticks run inside one interrupt.
TEST(MailboxWait, ATimeOutBeyond32767TicksIsClampedToThem)
{
    BootWaiters(3276800, 6553600, INT_MAX);
    AsInterrupt([] {
        for (int n = 0; n < 3; ++n) ExpectStillWaiting(n, MaxKernelTicks);
        for (int tick = 1; tick < MaxKernelTicks; ++tick) KernelTick();
        for (int n = 0; n < 3; ++n) ExpectStillWaiting(n, 1);
        KernelTick();
        for (int n = 0; n < 3; ++n) ExpectJustTimedOut(n);
    });
    ASSERT_TRUE(WaitUntil(AllResultsIn));
    for (Waiter& w : waiters) EXPECT_EQ(w.result, KernelTimeout);
}

namespace {

// Type 0, command 0, with a payload where a StatusMessage keeps its code.
class LookalikeMessage : public Message {
public:
    LookalikeMessage() : Message(0, 0) {}
    int32_t payload = 4321;
};

}  // namespace

// A wait takes only a real StatusMessage as its result. Any other message of type 0, command 0
// (a default-made Message among them) is delivered like every other: the wait returns 0 and the
// message stays queued for Get.
TEST(MailboxWait, OnlyARealStatusMessageBecomesTheResult)
{
    BootWaiters(-1, -1, -1);
    Message* sent[3];
    AsInterrupt([&] {
        sent[0] = new Message;
        sent[1] = new LookalikeMessage;
        sent[2] = new StatusMessage(4321);
        for (int n = 0; n < 3; ++n) {
            MessageRef message = sent[n];
            EXPECT_EQ(MailboxRegistry::Send(waiters[n].mailbox->Address(), message, 12000), KernelSuccess);
        }
    });
    ASSERT_TRUE(WaitUntil(AllResultsIn));
    AsInterrupt([&] {
        const struct {
            int result;
            Message* head;
        } expected[] = {{KernelSuccess, sent[0]}, {KernelSuccess, sent[1]}, {4321, nullptr}};
        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(waiters[n].result, expected[n].result) << "waiter " << n;
            EXPECT_EQ(waiters[n].mailbox->queue.Head(), expected[n].head) << "waiter " << n;
        }
    });
}
