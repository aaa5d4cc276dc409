#include "platform/PlatformCriticalSection.h"

#include "platform/ThreadGate.h"

namespace {

uintptr_t Word(const PlatformThread* thread) { return reinterpret_cast<uintptr_t>(thread); }

}  // namespace

void PlatformCriticalSection::Enter()
{
    PlatformThread* self = PlatformCurrentThread();
    uintptr_t seen = state_.load(std::memory_order_relaxed);
    // Only this thread ever writes its own record into the word, so the test needs no lock.
    if ((seen & ~WaitingBit) == Word(self)) {
        ++recursion_;
        return;
    }
    if (seen == 0 && self->suspendCount.load(std::memory_order_relaxed) == 0 &&
        state_.compare_exchange_strong(seen, Word(self), std::memory_order_acquire, std::memory_order_relaxed)) {
        Took(self);
        return;
    }
    ThreadGate::Lock lock;
    if (TakeLocked(self)) return;
    PlatformWaitNode node{self, false, waiters_};
    waiters_ = &node;
    // The bit goes on before the waiter blocks, so the owner's leave passes the gate and wakes it.
    ThreadGate::Wait(lock, self, [this] {
        return (state_.fetch_or(WaitingBit, std::memory_order_acquire) & ~WaitingBit) == 0;
    });
    ThreadGate::Unlink(waiters_, &node);
    // With the bit set no one takes the section outside the gate, so it is still free here.
    state_.store(Word(self) | (waiters_ != nullptr ? WaitingBit : 0), std::memory_order_relaxed);
    Took(self);
}

bool PlatformCriticalSection::TakeLocked(PlatformThread* self)
{
    if (self->suspendCount > 0) return false;
    uintptr_t seen = state_.load(std::memory_order_relaxed);
    // Only a quick taker can change a free word meanwhile, and only from 0.
    while ((seen & ~WaitingBit) == 0) {
        if (state_.compare_exchange_weak(seen, Word(self) | (seen & WaitingBit), std::memory_order_acquire,
                                         std::memory_order_relaxed)) {
            Took(self);
            return true;
        }
    }
    return false;
}

void PlatformCriticalSection::Took(PlatformThread* self)
{
    recursion_ = 1;
    if (parkGuard_) ++self->guardedSections;
}

void PlatformCriticalSection::Leave()
{
    PlatformThread* self = PlatformCurrentThread();
    if ((state_.load(std::memory_order_relaxed) & ~WaitingBit) != Word(self))
        ThreadGate::Fail("a critical section was left by a thread that does not own it");
    if (--recursion_ > 0) return;
    if (parkGuard_) --self->guardedSections;
    if ((state_.exchange(0, std::memory_order_release) & WaitingBit) == 0) return;
    // Every waiter free to run is woken, not only the first: it may be suspended and unable to
    // take the section. Each sets the bit again if it has to go on waiting.
    ThreadGate::Lock lock;
    ThreadGate::NotifyAll(lock, waiters_);
}

bool PlatformCriticalSection::OwnedByCurrentThread() const
{
    return (state_.load(std::memory_order_relaxed) & ~WaitingBit) == Word(PlatformCurrentThread());
}
