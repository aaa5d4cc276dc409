// The kernel mutex: recursive, owned by the task that locked it, waiters in priority order, with
// priority inheritance.
//
// A waiter of higher priority lends the owner its priority at once (the owner is re-sorted in the
// list it is in), so the owner runs ahead of tasks of intermediate priority. Inheritance is one
// level deep: an owner that is itself waiting for another mutex does not pass the raise on. When
// the owner hands the mutex on it gets back the priority it had when it took the mutex. A thread
// that is not the current task (before the kernel runs, or a host thread inside an interrupt,
// while no task can run anyway) passes through Lock and Unlock without effect.
#pragma once

#include <cstdint>

#include "kernel/Waiter.h"
#include "runtime/CountedBlock.h"

class Task;

class Mutex : public ArenaObject {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Lock not held; may switch tasks (when another task owns it); not on an interrupt path.
    void Lock();
    // Lock not held; may switch tasks (to a waiter of higher priority); not on an interrupt path.
    // Called by the owner.
    void Unlock();

    Task* Owner() const { return owner_; }
    int Lockers() const { return lockers_; }
    int Depth() const { return depth_; }

private:
    int16_t lockers_ = 0;
    int16_t depth_ = 0;
    Task* owner_ = nullptr;
    uint8_t savedPriority_ = 0;
    WaiterList waiters_;
};

void DestroyMutex(void* p);

// Holds a mutex locked for the life of a scope.
class MutexGuard {
public:
    explicit MutexGuard(Mutex& mutex) : mutex_(mutex) { mutex_.Lock(); }
    ~MutexGuard() { mutex_.Unlock(); }
    MutexGuard(const MutexGuard&) = delete;
    MutexGuard& operator=(const MutexGuard&) = delete;

private:
    Mutex& mutex_;
};
