/*
 * Implements the message queue and the mailbox operations over the kernel lock. Get pops under the
 * lock. ClearQueue pops under the lock and releases outside it. WaitLocked blocks the owning task,
 * arming a time-out through the MailboxRegistry when needed, and on waking turns a status message
 * or an empty queue into its result. Reset re-registers the mailbox to get a new address.
 */
#include "kernel/Mailbox.h"

#include "kernel/KernelLock.h"
#include "kernel/KernelResult.h"
#include "kernel/MailboxRegistry.h"
#include "kernel/Scheduler.h"
#include "kernel/Task.h"

void DestroyMailbox(void* p) { DestroyCounted<Mailbox>(p); }

void MessageQueue::Append(Message* message)
{
    if (tail_) {
        tail_->next = message;
        message->previous = tail_.Get();
    } else {
        head_ = message;
    }
    tail_ = message;
    ++count_;
}

bool MessageQueue::PopHead(MessageRef& out)
{
    // Detach and Adopt move references without touching counts: the head's reference passes to
    // out. Release drops the back reference held by the successor or by the tail.
    Message* head = head_.Detach();
    if (head == nullptr) return false;
    Message* following = head->next.Detach();
    head_.Adopt(following);
    if (following != nullptr)
        following->previous.Release();
    else
        tail_.Release();
    out.Adopt(head);
    --count_;
    return true;
}

Mailbox::Mailbox()
{
    MailboxRegistry::Add(this);
}

Mailbox::~Mailbox()
{
    MailboxRegistry::Remove(this);
    ClearQueue();
}

void Mailbox::ClearQueue()
{
    // One message at a time, so that releasing a long queue never recurses down its links.
    for (;;) {
        MessageRef message;
        KernelLock();
        bool got = queue.PopHead(message);
        KernelUnlock();
        if (!got) return;
    }
}

int Mailbox::Get(MessageRef& out)
{
    out.Release();
    KernelLock();
    bool got = queue.PopHead(out);
    KernelUnlock();
    return got ? KernelSuccess : KernelNoMessage;
}

int Mailbox::Wait(int timeoutMs, const WaitFilter& waitFilter)
{
    KernelLock();
    return WaitLocked(timeoutMs, waitFilter);
}

int Mailbox::WaitLocked(int timeoutMs, const WaitFilter& waitFilter)
{
    if (queue.Count() > 0) {
        KernelUnlock();
        return KernelSuccess;
    }
    filter = waitFilter;
    // Only a non-zero filter or a finite time-out puts the mailbox on the registry's time-out
    // list. For example, Wait(-1) with a zero filter blocks with no expiry.
    if (!waitFilter.IsZero() || timeoutMs != -1) {
        // A wait with a filter only leaves timeoutTicks as it was.
        if (timeoutMs != -1) timeoutTicks = KernelTicksFromMs(timeoutMs);
        MailboxRegistry::AddTimeout(address.index);
    }
    waitingTask = CurrentTask;
    BlockCurrentTask(WaitMailbox);
    // The lock is taken again to read the queue after waking.
    KernelLock();
    int result = KernelSuccess;
    Message* head = queue.Head();
    if (head == nullptr) {
        // Woken with nothing queued: the time-out passed but there was no room for its status
        // message. Reporting 0 would tell the caller a message is waiting.
        result = KernelTimeout;
    } else if (StatusMessage::Is(head)) {
        MessageRef status;
        queue.PopHead(status);
        // The status message is consumed and its code returned. A data message at the head stays
        // queued for Get.
        result = static_cast<StatusMessage*>(status.Get())->code;
        KernelUnlock();
        return result;
    }
    KernelUnlock();
    return result;
}

void Mailbox::Redirect(const MailboxAddress& target)
{
    KernelLock();
    // Ignored for an unregistered mailbox or for a target the registry cannot find, so redirect
    // keeps its previous value.
    if (address.index != -1 && MailboxRegistry::Find(target) != nullptr) redirect = target;
    KernelUnlock();
}

void Mailbox::Reset()
{
    KernelLock();
    // Leaving and rejoining the registry gives a new slot and generation. The queue is cleared in
    // between with the lock released, because ClearQueue takes the lock for each message.
    MailboxRegistry::Remove(this);
    timeoutTicks = -1;
    filter = WaitFilter();
    KernelUnlock();
    ClearQueue();
    KernelLock();
    MailboxRegistry::Add(this);
    KernelUnlock();
}
