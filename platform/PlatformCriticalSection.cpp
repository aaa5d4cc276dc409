#include "platform/PlatformCriticalSection.h"

#include "platform/ThreadGate.h"

void PlatformCriticalSection::Enter()
{
    PlatformThread* self = PlatformCurrentThread();
    ThreadGate::Lock lock;
    if (owner_ == self) {
        ++recursion_;
        return;
    }
    if (owner_ != nullptr || self->suspendCount > 0) {
        PlatformWaitNode node{self, false, waiters_};
        waiters_ = &node;
        ThreadGate::Wait(lock, self, [this] { return owner_ == nullptr; });
        ThreadGate::Unlink(waiters_, &node);
    }
    owner_ = self;
    recursion_ = 1;
    if (parkGuard_) ++self->guardedSections;
}

void PlatformCriticalSection::Leave()
{
    ThreadGate::Lock lock;
    if (owner_ != PlatformCurrentThread()) ThreadGate::Fail("a critical section was left by a thread that does not own it");
    if (--recursion_ > 0) return;
    if (parkGuard_) --owner_->guardedSections;
    owner_ = nullptr;
    // Every waiter free to run is woken, not only the first: it may be suspended and unable to
    // take the section.
    ThreadGate::NotifyAll(lock, waiters_);
}

bool PlatformCriticalSection::OwnedByCurrentThread() const
{
    ThreadGate::Lock lock;
    return owner_ == PlatformCurrentThread();
}
