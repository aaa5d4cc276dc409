// The kernel mutex: recursive, owned by the task that locked it, waiters in priority order, with
// priority inheritance.
//
// A waiter of higher priority lends the owner its priority at once (the owner is re-sorted in the
// list it is in), so the owner runs ahead of tasks of intermediate priority. When the owner hands
// the mutex on it gets back the priority it had when it took the mutex.
//
// Tasks only: once the first task is current, Lock or Unlock from any other thread (an interrupt,
// a plain host thread) stops the process with KernelFail; there is no owner to give it, and going
// on would let it into the critical section beside the parked owner. Before that, the start-up
// thread passes through both without effect.
//
// Known limits of the inheritance:
// - It is one level deep: an owner that is itself waiting for another mutex does not pass the
//   raise on to that mutex's owner.
// - The hand-over restores the priority saved when the owner took this mutex, whatever else it
//   still holds. A task that holds an outer and an inner mutex and hands the inner one on first
//   drops to the priority it had when it took the inner one, though a higher task may still wait
//   for the outer one; that waiter then waits behind any task of intermediate priority.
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

    // Lock not held; may switch tasks (when another task owns it); task only (fails on an
    // interrupt path or another host thread).
    void Lock();
    // Lock not held; may switch tasks (to a waiter of higher priority); task only (fails on an
    // interrupt path or another host thread). Called by the owner.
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
