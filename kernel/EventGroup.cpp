/*
 * Wait and Set work under the kernel lock. Set readies every waiter and reschedules. The blocking
 * and rescheduling paths end without a KernelUnlock of their own.
 */
#include "kernel/EventGroup.h"

#include "kernel/KernelLock.h"
#include "kernel/Scheduler.h"
#include "kernel/Task.h"

void DestroyEventGroup(void* p) { DestroyCounted<EventGroup>(p); }

void EventGroup::Wait()
{
    KernelLock();
    // Checked before the mask, so a start-up caller still consumes a complete mask.
    bool task = RequireTaskCaller("EventGroup::Wait");
    if (Complete()) {
        flags_ = 0;
        KernelUnlock();
        return;
    }
    if (!task) {
        KernelUnlock();
        return;
    }
    Waiter waiter(CurrentTask);
    waiters_.Insert(&waiter);
    BlockCurrentTask(WaitEventGroup);
}

void EventGroup::Set(int bits)
{
    KernelLock();
    RequireTaskCaller("EventGroup::Set");
    flags_ |= bits;
    if (!Complete() || waiters_.Count() == 0) {
        KernelUnlock();
        return;
    }
    // Walks from the last waiter back, then empties the list and consumes the flags.
    for (Waiter* waiter = waiters_.Last(); waiter != nullptr; waiter = waiter->previous) ReadyWaitingTask(waiter->task);
    waiters_.Clear();
    flags_ = 0;
    Reschedule();
}
