// Recursive critical sections.
//
// Waiting to enter is a platform wait, so a waiting thread counts as stopped, and a thread whose
// suspend count is above 0 never enters: it parks first and takes the section once it is
// resumed. A section made with parkGuard must never be held by a stopped thread; the platform
// aborts with a message if that ever happens, because the thread that stopped it would wait for
// the section for ever.
#pragma once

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
    bool parkGuard_;
    PlatformThread* owner_ = nullptr;
    int recursion_ = 0;
    PlatformWaitNode* waiters_ = nullptr;
};
