// The one lock under which the platform decides who runs: suspend counts, "stopped" flags, event
// states and critical-section waiters. Internal to platform/. Suspend counts change only under it;
// they are atomic because a critical section's quick way in reads its taker's own count without
// it (PlatformCriticalSection.h).
//
// Every platform wait goes through ThreadGate::Wait, which marks the caller stopped for as long
// as it blocks and lets it go only when its condition holds and its suspend count is 0, both
// decided under the gate lock together with clearing "stopped". PlatformSuspendThread reads
// "stopped" under the same lock, so it can never return while its target is leaving a wait.
//
// Before each block the waiter records whether its condition held ("parked"): then only the
// suspend count keeps it, and PlatformResumeThread must wake it. A waiter whose condition does
// not hold is left asleep by a resume; whatever makes the condition true wakes it. A set or a
// leave wakes only a waiter whose count is 0 and marks a suspended one parked in its place, so
// that the resume wakes it (a task thread that waits for the kernel lock while another task runs
// costs that task no thread switch at each leave); a deadline wakes it, and if it is suspended by
// then it records "parked" itself before it blocks again.
//
// A blocked thread sleeps on a futex word of its own, and so does a suspender waiting for its
// target to stop. A waker bumps the word under the gate lock and makes the wake-up call only once
// it has released the lock, so the woken thread finds the gate free instead of blocking on it at
// once. The word is read under the lock before the sleeper lets go of it, so a bump that comes
// in between makes the sleep return at once and no wake is lost. Records of ended threads are
// kept for reuse, never freed, so a wake-up that reaches a record after its thread has gone is at
// worst a spurious wake of the next owner.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <pthread.h>

#include "platform/PlatformThread.h"

struct PlatformThread {
    std::atomic<uint32_t> wakeWord{0};  // the futex the thread sleeps on, bumped by each wake
    pthread_t handle{};
    uint32_t id = 0;
    std::atomic<int> suspendCount{0};
    bool stopped = false;  // inside a platform wait (a safe point included), or ended
    bool parked = false;   // inside a platform wait whose condition held when it blocked
    uint32_t waitWakes = 0;  // returns from the futex sleep, for diagnostics
    int guardedSections = 0;  // parkGuard critical sections it owns
    int references = 0;       // the handle and the running thread
    PlatformThreadEntry entry = nullptr;
    void* argument = nullptr;
    PlatformThread* stopWaiter = nullptr;  // the suspender waiting for this thread to stop
    PlatformThread* nextFree = nullptr;    // while the record waits for reuse
};

// A thread waiting on an event or a critical section; lives on the waiter's stack.
struct PlatformWaitNode {
    PlatformThread* thread;
    bool satisfied;
    PlatformWaitNode* next;
};

namespace ThreadGate {

using Clock = std::chrono::steady_clock;

// The gate lock, held from construction, with the wake-ups owed to the threads it woke: they
// are made when it is released (Unlock or the end of its scope).
class Lock {
public:
    Lock();
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // Releases the gate, then wakes the threads that Wake named meanwhile.
    void Unlock();
    void Relock();
    // Bumps thread's wake word now and wakes it when the gate is released (gate lock held).
    void Wake(PlatformThread* thread);

private:
    static constexpr int Capacity = 16;
    void Flush();

    std::unique_lock<std::mutex> lock_;
    PlatformThread* pending_[Capacity];
    int pendingCount_ = 0;
};

// Called with the gate lock held when self stops: wakes the suspender waiting for it.
void MarkStopped(Lock& lock, PlatformThread* self);

// Sleeps on self's wake word, with the gate released meanwhile, until a wake or until deadline
// (none when deadline is null); may return early, so callers loop on their condition. Gate lock
// held on entry and on return.
void Sleep(Lock& lock, PlatformThread* self, const Clock::time_point* deadline);

// Lowers the suspend count (not below 0) and wakes the thread when it is parked and the count
// reaches 0. Returns the previous count. Gate lock held.
int ResumeLocked(Lock& lock, PlatformThread* thread);

// Blocks the calling thread, counted as stopped, until done() holds and its suspend count is 0.
// done() is evaluated under the gate lock.
template <class Done>
void Wait(Lock& lock, PlatformThread* self, Done done)
{
    MarkStopped(lock, self);
    for (;;) {
        bool met = done();
        if (met && self->suspendCount == 0) break;
        self->parked = met;
        Sleep(lock, self, nullptr);
        ++self->waitWakes;
    }
    self->parked = false;
    self->stopped = false;
}

// As Wait, for a condition that also becomes true at deadline.
template <class Done>
void WaitUntil(Lock& lock, PlatformThread* self, Clock::time_point deadline, Done done)
{
    MarkStopped(lock, self);
    for (;;) {
        bool timeUp = Clock::now() >= deadline;
        bool met = timeUp || done();
        if (met && self->suspendCount == 0) break;
        self->parked = met;
        Sleep(lock, self, timeUp ? nullptr : &deadline);
        ++self->waitWakes;
    }
    self->parked = false;
    self->stopped = false;
}

// Satisfies every waiter of a wait list and empties it; wakes those whose suspend count is 0 and
// marks the others parked (gate lock held).
void ReleaseAll(Lock& lock, PlatformWaitNode*& waiters);
// Wakes every waiter of a wait list whose suspend count is 0, marks the others parked, and leaves
// the list as it is (gate lock held).
void NotifyAll(Lock& lock, PlatformWaitNode* waiters);
// Removes node from a wait list if it is still there (gate lock held).
void Unlink(PlatformWaitNode*& waiters, PlatformWaitNode* node);

// Aborts the process with a message on stderr.
[[noreturn]] void Fail(const char* message);

}  // namespace ThreadGate
