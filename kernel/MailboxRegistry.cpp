/*
 * Keeps the slot table that turns mailbox addresses into mailboxes, the list of armed time-outs
 * and the delivery of messages. Add gives a mailbox a slot and a fresh generation, Remove frees
 * it, and Find checks index and generation on each send. TickTimeouts counts down what AddTimeout
 * listed, and Send delivers through a mailbox's redirect and reschedules only at the outermost
 * send.
 */
#include "kernel/MailboxRegistry.h"

#include "kernel/KernelLock.h"
#include "kernel/KernelResult.h"
#include "kernel/Mailbox.h"
#include "kernel/Scheduler.h"

int16_t MailboxRegistry::nextFreeSlot_ = 0;
MailboxRegistry::Slot MailboxRegistry::slots_[MailboxSlotCount];
int16_t MailboxRegistry::timeoutCount_ = 0;
int16_t MailboxRegistry::timeouts_[MailboxSlotCount];
int16_t MailboxRegistry::generationCounter_ = 0;
int16_t MailboxRegistry::mailboxCount_ = 0;
int16_t MailboxRegistry::peakCount_ = 0;
int16_t MailboxRegistry::sendDepth_ = 0;

namespace {

// A mailbox's queue is full at this many messages.
bool IsFull(const Mailbox* mailbox) { return mailbox->queue.Count() >= MailboxCapacity; }

}  // namespace

Mailbox* MailboxRegistry::Find(const MailboxAddress& address)
{
    // An index of -1, as Add gives when the table is full, is refused here.
    if (address.index < 0 || address.index >= MailboxSlotCount) return nullptr;
    const Slot& slot = slots_[address.index];
    if (slot.mailbox == nullptr || slot.generation != address.generation) return nullptr;
    return slot.mailbox;
}

int MailboxRegistry::Add(Mailbox* mailbox)
{
    KernelLock();
    // The count also takes in mailboxes refused a slot; Remove takes those off again.
    if (++mailboxCount_ > peakCount_) peakCount_ = mailboxCount_;
    // No slot is free: the mailbox gets default addresses, so sends to it are refused, and Add
    // returns 1.
    if (nextFreeSlot_ == -1) {
        mailbox->address = MailboxAddress();
        mailbox->redirect = MailboxAddress();
        KernelUnlock();
        return 1;
    }
    int16_t taken = nextFreeSlot_;
    slots_[taken].mailbox = mailbox;
    slots_[taken].generation = generationCounter_;
    mailbox->address = MailboxAddress(taken, generationCounter_);
    mailbox->redirect = mailbox->address;

    // Looks round robin for the next free slot after the one just taken: with taken 99 the first
    // candidate is 0. When every other slot is in use the pointer stays -1.
    nextFreeSlot_ = -1;
    for (int step = 1; step < MailboxSlotCount; ++step) {
        int16_t candidate = static_cast<int16_t>((taken + step) % MailboxSlotCount);
        if (slots_[candidate].mailbox == nullptr) {
            nextFreeSlot_ = candidate;
            break;
        }
    }
    // Adds through unsigned arithmetic, so the counter wraps from 32767 to -32768 instead of
    // overflowing a signed value.
    generationCounter_ = static_cast<int16_t>(static_cast<uint16_t>(generationCounter_) + 1u);
    KernelUnlock();
    return 0;
}

void MailboxRegistry::Remove(Mailbox* mailbox)
{
    KernelLock();
    --mailboxCount_;
    int16_t index = mailbox->address.index;
    // Only a mailbox still registered under its own slot and generation frees the slot; one that
    // was refused a slot only lowers the count.
    if (index >= 0 && index < MailboxSlotCount && slots_[index].mailbox == mailbox &&
        slots_[index].generation == mailbox->address.generation) {
        CancelTimeout(index);
        slots_[index].mailbox = nullptr;
        // A free-slot pointer already set is kept, so the round robin order goes on from there.
        if (nextFreeSlot_ == -1) nextFreeSlot_ = index;
    }
    KernelUnlock();
}

void MailboxRegistry::AddTimeout(int16_t index)
{
    KernelLock();
    // A mailbox is listed at most once, so the list can never outgrow its 100 entries.
    for (int i = 0; i < timeoutCount_; ++i) {
        if (timeouts_[i] == index) {
            KernelUnlock();
            return;
        }
    }
    if (timeoutCount_ < MailboxSlotCount) timeouts_[timeoutCount_++] = index;
    KernelUnlock();
}

void MailboxRegistry::CancelTimeout(int16_t index)
{
    KernelLock();
    // Disarming marks the ticks -1 and clears the wait filter; the list entry is then shifted out,
    // keeping the order of the rest.
    if (index >= 0 && index < MailboxSlotCount && slots_[index].mailbox != nullptr) {
        slots_[index].mailbox->timeoutTicks = -1;
        slots_[index].mailbox->filter = WaitFilter();
    }
    for (int i = 0; i < timeoutCount_; ++i) {
        if (timeouts_[i] == index) {
            for (int j = i + 1; j < timeoutCount_; ++j) timeouts_[j - 1] = timeouts_[j];
            --timeoutCount_;
            break;
        }
    }
    KernelUnlock();
}

void MailboxRegistry::TickTimeouts()
{
    KernelLock();
    // Every mailbox listed when the tick begins is looked at exactly once, although expiries
    // take entries out of the list as the walk goes.
    int16_t listed[MailboxSlotCount];
    int count = timeoutCount_;
    for (int i = 0; i < count; ++i) listed[i] = timeouts_[i];

    for (int i = 0; i < count; ++i) {
        Mailbox* mailbox = slots_[listed[i]].mailbox;
        // Skips slots emptied and time-outs disarmed since the copy was made.
        if (mailbox == nullptr || mailbox->timeoutTicks == -1) continue;
        if (--mailbox->timeoutTicks != 0) continue;
        CancelTimeout(listed[i]);
        // With a full queue the time-out status is dropped, but the waiting task is still readied.
        if (!IsFull(mailbox)) {
            StatusMessage* status = new StatusMessage(KernelTimeout);
            if (status != nullptr) mailbox->queue.Append(status);
        }
        if (mailbox->waitingTask != nullptr) {
            Task* task = mailbox->waitingTask;
            mailbox->waitingTask = nullptr;
            // Readied without a switch: this runs inside the tick interrupt, and InterruptLeave
            // makes any switch.
            ReadyWaitingTask(task);
        }
    }
    KernelUnlock();
}

int MailboxRegistry::Send(const MailboxAddress& to, MessageRef& msg, int timeoutMs)
{
    KernelLock();
    // Counts nested sends; only the outermost one reschedules, so a send made inside another send
    // never switches here.
    ++sendDepth_;
    Message* message = msg.Get();

    // A synchronous request is held for the whole call, also while its sender waits for the reply.
    MessageRef request;
    if (message->IsRequest()) {
        request = message;
        // A request is refused before delivery when its reply mailbox does not exist now.
        if (Find(static_cast<RequestMessage*>(message)->replyAddress) == nullptr) {
            --sendDepth_;
            KernelUnlock();
            return KernelBadReplyAddress;
        }
    }

    int result = KernelSuccess;
    Mailbox* addressed = Find(to);
    // Delivery goes to the mailbox the addressed one redirects to; Add makes a new mailbox
    // redirect to itself.
    Mailbox* target = addressed != nullptr ? Find(addressed->redirect) : nullptr;
    if (target == nullptr) {
        result = KernelBadAddress;
    } else if (IsFull(target)) {
        result = KernelMailboxFull;
    } else {
        // A delivery disarms the target's pending time-out and wait filter.
        CancelTimeout(target->address.index);
        message->destinationIndex = to.index;
        target->queue.Append(message);
        if (target->waitingTask != nullptr) {
            Task* task = target->waitingTask;
            target->waitingTask = nullptr;
            ReadyWaitingTask(task);
        }
    }

    if (--sendDepth_ == 0) {
        Reschedule();
        // Reschedule returned without the lock, so it is taken again before the reply is waited
        // for.
        KernelLock();
        if (result == KernelSuccess && request) {
            // Found again: the reply mailbox may have gone while other tasks ran.
            Mailbox* reply = Find(static_cast<RequestMessage*>(message)->replyAddress);
            if (reply != nullptr) return reply->WaitLocked(timeoutMs, WaitFilter());
            result = KernelBadReplyAddress;
        }
    }
    KernelUnlock();
    return result;
}

int MailboxRegistry::MailboxCount() { return mailboxCount_; }
int MailboxRegistry::PeakMailboxCount() { return peakCount_; }
int MailboxRegistry::TimeoutListCount() { return timeoutCount_; }
