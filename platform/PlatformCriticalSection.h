// Recursive critical sections.
//
// Waiting to enter is a platform wait, so a waiting thread counts as stopped, and a thread whose
// suspend count is above 0 never enters: it parks first and takes the section once it is
// resumed. A section made with parkGuard must never be held by a stopped thread; the platform
// aborts with a message if that ever happens, because the thread that stopped it would wait for
// the section for ever.
//
// The section is one atomic word: the owner's record, with its low bit set while a thread may be
// waiting. A free section with no waiter is taken, and a section nobody waits for is left, with
// one atomic step and no gate lock; the thread's suspend count is read first, so a suspended
// thread still goes the slow way and parks. Everything else (waiting, taking the section while
// others wait, waking them on the leave) happens under the gate lock, where a waiter sets the bit
// before it blocks, so an owner that leaves without it has nobody to wake. While the bit is set the
// quick way is closed and every taker passes the gate.
#pragma once

#include <atomic>
#include <cstdint>

struct PlatformThread;
struct PlatformWaitNode;

class PlatformCriticalSection {
public:
    explicit PlatformCriticalSection(bool parkGuard = false) : parkGuard_(parkGuard) {}
    PlatformCriticalSection(const PlatformCriticalSection&) = delete;
    PlatformCriticalSection& operator=(const PlatformCriticalSection&) = delete;

    // A platform wait and a safe point unless the calling thread already owns the section.
    void Enter();
    void Leave();
    bool OwnedByCurrentThread() const;

private:
    static constexpr uintptr_t WaitingBit = 1;

    // Takes the free section for self when its suspend count is 0 (gate lock held).
    bool TakeLocked(PlatformThread* self);
    void Took(PlatformThread* self);

    bool parkGuard_;
    // The owner's record (null when free), or'ed with WaitingBit.
    std::atomic<uintptr_t> state_{0};
    int recursion_ = 0;
    PlatformWaitNode* waiters_ = nullptr;  // gate lock
};
