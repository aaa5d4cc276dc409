#include "platform/PlatformEvent.h"

#include "platform/ThreadGate.h"

void PlatformEvent::Set()
{
    std::lock_guard<std::mutex> lock(ThreadGate::Mutex());
    signalled_ = true;
    ThreadGate::ReleaseAll(waiters_);
}

void PlatformEvent::Reset()
{
    std::lock_guard<std::mutex> lock(ThreadGate::Mutex());
    signalled_ = false;
}

bool PlatformEvent::IsSet() const
{
    std::lock_guard<std::mutex> lock(ThreadGate::Mutex());
    return signalled_;
}

void PlatformEvent::Wait()
{
    PlatformThread* self = PlatformCurrentThread();
    std::unique_lock<std::mutex> lock(ThreadGate::Mutex());
    PlatformWaitNode node{self, signalled_, nullptr};
    if (!node.satisfied) {
        node.next = waiters_;
        waiters_ = &node;
    }
    ThreadGate::Wait(lock, self, [&node] { return node.satisfied; });
    ThreadGate::Unlink(waiters_, &node);
}
