/*
 * Implements the recursive mailbox-free kernel mutex: lockers_ counts the owner, its recursive
 * locks and every waiter, so Unlock can tell a free mutex from one with tasks queued.
 */
#include "kernel/Mutex.h"

#include "kernel/KernelFail.h"
#include "kernel/KernelLock.h"
#include "kernel/Scheduler.h"
#include "kernel/Task.h"

void DestroyMutex(void* p) { DestroyCounted<Mutex>(p); }

namespace {

// The list a task that is not running sits in.
TaskList* ListOf(const Task* task)
{
    switch (task->state) {
    case TaskReady:
        return &ReadyList;
    case TaskWaiting:
        return &WaitingList;
    case TaskDelayed:
        return &DelayedList;
    default:
        return nullptr;
    }
}

}  // namespace

void Mutex::Lock()
{
    KernelLock();
    if (!RequireTaskCaller("Mutex::Lock")) {
        KernelUnlock();
        return;
    }
    Task* self = CurrentTask;
    // The first locker owns it at once; its priority is saved for restoring at the hand-over.
    if (++lockers_ == 1) {
        owner_ = self;
        savedPriority_ = self->priority;
        KernelUnlock();
        return;
    }
    if (owner_ == self) {
        ++depth_;
        KernelUnlock();
        return;
    }
    if (owner_->priority < self->priority) {
        owner_->priority = self->priority;
        // Unlinking and inserting again re-sorts the owner by its raised priority; a running owner
        // is in no list, so ListOf gives null.
        if (TaskList* list = ListOf(owner_)) {
            list->Unlink(owner_);
            list->Insert(owner_);
        }
    }
    Waiter waiter(self);
    waiters_.Insert(&waiter);
    BlockCurrentTask(WaitMutex);
    // Unlock handed the mutex to this task and took the waiter out of the list.
}

void Mutex::Unlock()
{
    KernelLock();
    if (!RequireTaskCaller("Mutex::Unlock") || lockers_ == 0) {
        KernelUnlock();
        return;
    }
    if (owner_ != CurrentTask) KernelFail("a mutex was unlocked by a task that does not own it");
    // No other locker: the mutex becomes free.
    if (--lockers_ == 0) {
        owner_ = nullptr;
        KernelUnlock();
        return;
    }
    // A recursive lock is undone first, before any hand-over.
    if (depth_ > 0) {
        --depth_;
        KernelUnlock();
        return;
    }
    // The owner gets back the priority saved when it took the mutex; the first waiter, the highest
    // in priority, becomes owner, and WakeTask leaves the lock and may switch to it.
    CurrentTask->priority = savedPriority_;
    Waiter* first = waiters_.PopFirst();
    if (first == nullptr) KernelFail("a mutex counts lockers that are not waiting");
    owner_ = first->task;
    savedPriority_ = owner_->priority;
    WakeTask(owner_);
}
