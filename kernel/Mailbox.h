// Mailboxes: a queue of messages that one task waits on and takes from.
//
// A mailbox is registered with the MailboxRegistry from construction to destruction (or between
// Resets), which gives it its address. Messages are linked through their own links; a queued
// message is held by two references of the queue, one from its predecessor (or the head) and one
// from its successor (or the tail). Time-outs are counted in whole 100 ms kernel ticks from the
// next tick, at most 32767 ticks (MaxKernelTicks, about 55 minutes; a longer one is cut to that);
// a time-out below 100 ms, or negative other than -1, arms no expiry. Only the task that owns a
// mailbox waits on it and gets from it.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "kernel/Message.h"

class Task;

// The queue of a mailbox. Kernel state: every operation needs the kernel lock held, never
// switches tasks and is safe on an interrupt path.
class MessageQueue {
public:
    void Append(Message* message);
    // Moves the head message into out (which must be empty); false when the queue is empty.
    bool PopHead(MessageRef& out);
    Message* Head() const { return head_.Get(); }
    int Count() const { return count_; }

private:
    int16_t count_ = 0;
    MessageRef head_;
    MessageRef tail_;
};

constexpr int MailboxCapacity = 500;

class Mailbox : public ArenaObject {
public:
    // Registers the mailbox; without a free slot it keeps the address {-1, 0}. Takes the kernel
    // lock itself; not on an interrupt path.
    Mailbox();
    // Unregisters the mailbox, then releases every queued message.
    ~Mailbox();
    Mailbox(const Mailbox&) = delete;
    Mailbox& operator=(const Mailbox&) = delete;

    // Releases what out held, then moves the head message into out. Returns 0 or
    // KernelNoMessage. Takes the kernel lock itself; never switches tasks.
    int Get(MessageRef& out);
    // Waits until a message is queued (it stays queued) or the time-out passes; timeoutMs -1 waits
    // for ever. Returns 0, KernelTimeout, or the code of a StatusMessage at the head, which it
    // consumes. Lock not held; may switch tasks; only on the owning task.
    int Wait(int timeoutMs, const WaitFilter& filter = WaitFilter());
    // As Wait, called with the kernel lock held exactly once; returns without it.
    int WaitLocked(int timeoutMs, const WaitFilter& filter);
    // From now on messages for this mailbox are queued in target's mailbox. Takes the kernel lock
    // itself; never switches tasks.
    void Redirect(const MailboxAddress& target);
    // A new slot and generation (old addresses become stale), no time-out, empty queue. Takes
    // the kernel lock itself; never switches tasks.
    void Reset();

    const MailboxAddress& Address() const { return address; }
    int QueuedCount() const { return queue.Count(); }

    MailboxAddress address;
    Task* waitingTask = nullptr;
    MessageQueue queue;
    int16_t timeoutTicks = -1;
    WaitFilter filter;
    MailboxAddress redirect;

private:
    void ClearQueue();
};

void DestroyMailbox(void* p);
using MailboxRef = CountedRef<Mailbox, DestroyMailbox>;
