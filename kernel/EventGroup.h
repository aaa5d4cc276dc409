// The kernel event group: tasks wait until every bit of a fixed mask is set.
//
// A wait that finds the mask complete consumes all flags; a set that completes the mask while
// tasks wait wakes every waiter and consumes the flags itself. Bits set while the mask is
// incomplete, or with nobody waiting, stay set for the next wait. A thread that is not the
// current task passes through Wait without effect.
#pragma once

#include <cstdint>

#include "kernel/Waiter.h"
#include "runtime/CountedBlock.h"

class EventGroup : public ArenaObject {
public:
    explicit EventGroup(int requiredMask) : requiredMask_(requiredMask) {}
    EventGroup(const EventGroup&) = delete;
    EventGroup& operator=(const EventGroup&) = delete;

    // Lock not held; may switch tasks; not on an interrupt path.
    void Wait();
    // Lock not held; may switch tasks (to a woken waiter of higher priority); not on an interrupt
    // path.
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
