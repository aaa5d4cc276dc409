// The mailbox registry: 100 slots that give mailboxes their addresses, the delivery of messages
// and the time-outs of waiting mailboxes.
//
// Slots are handed out round robin and each registration takes a new generation, so a stale
// address never reaches a newer mailbox in the same slot. Addresses are checked by index and
// generation, without a search. All state is kernel state, guarded by the kernel lock.
#pragma once

#include <cstdint>

#include "kernel/MailboxAddress.h"
#include "kernel/Message.h"

class Mailbox;

constexpr int MailboxSlotCount = 100;

class MailboxRegistry {
public:
    // Queues msg in the addressed mailbox; the sender keeps its reference and releases it
    // afterwards (a refused message is then destroyed). A synchronous request then waits up to
    // timeoutMs for its reply mailbox. Returns 0 or a kernel result code. Lock not held (or held
    // once by an interrupt path); may switch to a woken task of higher priority before it returns
    // unless an interrupt is inside; safe on an interrupt path.
    static int Send(const MailboxAddress& to, MessageRef& msg, int timeoutMs);

    // The registry side of a mailbox's life. Each takes the kernel lock itself; never switches.
    static int Add(Mailbox* mailbox);
    static void Remove(Mailbox* mailbox);
    static void AddTimeout(int16_t index);
    static void CancelTimeout(int16_t index);
    // Counts down the armed time-outs; from KernelTick, inside the tick interrupt.
    static void TickTimeouts();

    // The mailbox an address names now, or null. Lock held.
    static Mailbox* Find(const MailboxAddress& address);

    static int MailboxCount();
    static int PeakMailboxCount();
    static int TimeoutListCount();

private:
    struct Slot {
        Mailbox* mailbox = nullptr;
        int16_t generation = 0;
    };

    static int16_t nextFreeSlot_;
    static Slot slots_[MailboxSlotCount];
    static int16_t timeoutCount_;
    static int16_t timeouts_[MailboxSlotCount];
    static int16_t generationCounter_;
    static int16_t mailboxCount_;
    static int16_t peakCount_;
    static int16_t sendDepth_;
};
