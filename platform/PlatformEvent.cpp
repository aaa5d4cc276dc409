/*
 * Keeps each event's flag and waiter list under the gate lock. Set marks every waiter satisfied,
 * so its wait ends even if Reset follows.
 */
#include "platform/PlatformEvent.h"

#include "platform/ThreadGate.h"

void PlatformEvent::Set()
{
    ThreadGate::Lock lock;
    SetLocked(lock);
}

void PlatformEvent::SetLocked(ThreadGate::Lock& lock)
{
    signalled_ = true;
    ThreadGate::ReleaseAll(lock, waiters_);
}

void PlatformEvent::Reset()
{
    ThreadGate::Lock lock;
    signalled_ = false;
}

bool PlatformEvent::IsSet() const
{
    ThreadGate::Lock lock;
    return signalled_;
}

void PlatformEvent::Wait()
{
    PlatformThread* self = PlatformCurrentThread();
    ThreadGate::Lock lock;
    // A set event satisfies the node at once, so it is never put on the waiter list.
    PlatformWaitNode node{self, signalled_, nullptr};
    if (!node.satisfied) {
        node.next = waiters_;
        waiters_ = &node;
    }
    ThreadGate::Wait(lock, self, [&node] { return node.satisfied; });
    ThreadGate::Unlink(waiters_, &node);
}
