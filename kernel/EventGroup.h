// The kernel event group: tasks wait until every bit of a fixed mask is set.
//
// A wait that finds the mask complete consumes all flags; a set that completes the mask while
// tasks wait wakes every waiter and consumes the flags itself. Bits set while the mask is
// incomplete, or with nobody waiting, stay set for the next wait. Tasks only: once the first task
// is current, Wait or Set from any other thread (an interrupt, a plain host thread) stops the
// process with KernelFail, since a wait that returned there would claim a mask that is not
// complete. Before that, the start-up thread's Wait consumes a complete mask and otherwise passes
// through.
#pragma once

#include <cstdint>

#include "kernel/Waiter.h"
#include "runtime/CountedBlock.h"

class EventGroup : public ArenaObject {
public:
    explicit EventGroup(int requiredMask) : requiredMask_(requiredMask) {}
    EventGroup(const EventGroup&) = delete;
    EventGroup& operator=(const EventGroup&) = delete;

    // Lock not held; may switch tasks; task only (fails on an interrupt path or another host
    // thread).
    void Wait();
    // Lock not held; may switch tasks (to a woken waiter of higher priority); task only (fails on
    // an interrupt path or another host thread).
    void Set(int bits);

    int Flags() const { return flags_; }
    int Waiting() const { return waiters_.Count(); }

private:
    bool Complete() const { return (flags_ & requiredMask_) == requiredMask_; }

    int requiredMask_;
    int flags_ = 0;
    WaiterList waiters_;
};

void DestroyEventGroup(void* p);
