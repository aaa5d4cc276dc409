// The one lock under which the platform decides who runs: suspend counts, "stopped" flags, event
// states and critical-section owners. Internal to platform/.
//
// Every platform wait goes through ThreadGate::Wait, which marks the caller stopped for as long
// as it blocks and lets it go only when its condition holds and its suspend count is 0, both
// decided under the gate lock together with clearing "stopped". PlatformSuspendThread reads
// "stopped" under the same lock, so it can never return while its target is leaving a wait.
//
// Before each block the waiter records whether its condition held ("parked"): then only the
// suspend count keeps it, and PlatformResumeThread must wake it. A waiter whose condition does
// not hold is left asleep by a resume; whatever makes the condition true (a set, a leave, its
// deadline) wakes it, and if it is suspended by then it records "parked" before it blocks again.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <pthread.h>

#include "platform/PlatformThread.h"

struct PlatformThread {
    std::condition_variable wake;  // the thread waits only on its own condition
    pthread_t handle{};
    uint32_t id = 0;
    int suspendCount = 0;
    bool stopped = false;  // inside a platform wait (a safe point included), or ended
    bool parked = false;   // inside a platform wait whose condition held when it blocked
    uint32_t waitWakes = 0;  // returns from the condition wait, for diagnostics
    int guardedSections = 0;  // parkGuard critical sections it owns
    int references = 0;       // the handle and the running thread
    PlatformThreadEntry entry = nullptr;
    void* argument = nullptr;
};

// A thread waiting on an event or a critical section; lives on the waiter's stack.
struct PlatformWaitNode {
    PlatformThread* thread;
    bool satisfied;
    PlatformWaitNode* next;
};

namespace ThreadGate {

using Clock = std::chrono::steady_clock;

std::mutex& Mutex();
// Signalled whenever a thread with a raised suspend count becomes stopped.
std::condition_variable& Stopped();

// Called with the gate lock held when self stops: tells the suspenders.
void MarkStopped(PlatformThread* self);

// Blocks the calling thread, counted as stopped, until done() holds and its suspend count is 0.
// done() is evaluated under the gate lock.
template <class Done>
void Wait(std::unique_lock<std::mutex>& lock, PlatformThread* self, Done done)
{
    MarkStopped(self);
    for (;;) {
        bool met = done();
        if (met && self->suspendCount == 0) break;
        self->parked = met;
        self->wake.wait(lock);
        ++self->waitWakes;
    }
    self->parked = false;
    self->stopped = false;
}

// As Wait, for a condition that also becomes true at deadline.
template <class Done>
void WaitUntil(std::unique_lock<std::mutex>& lock, PlatformThread* self, Clock::time_point deadline,
               Done done)
{
    MarkStopped(self);
    for (;;) {
        bool timeUp = Clock::now() >= deadline;
        bool met = timeUp || done();
        if (met && self->suspendCount == 0) break;
        self->parked = met;
        if (timeUp)
            self->wake.wait(lock);
        else
            self->wake.wait_until(lock, deadline);
        ++self->waitWakes;
    }
    self->parked = false;
    self->stopped = false;
}

// Wakes every thread of a wait list and empties it (gate lock held).
void ReleaseAll(PlatformWaitNode*& waiters);
// Wakes every thread of a wait list and leaves the list as it is (gate lock held).
void NotifyAll(PlatformWaitNode* waiters);
// Removes node from a wait list if it is still there (gate lock held).
void Unlink(PlatformWaitNode*& waiters, PlatformWaitNode* node);

// Aborts the process with a message on stderr.
[[noreturn]] void Fail(const char* message);

}  // namespace ThreadGate
