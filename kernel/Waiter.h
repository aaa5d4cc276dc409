// Waiter lists of the blocking primitives (mutexes and event groups).
//
// A Waiter lives on the waiting task's stack for as long as it waits, so a wait never allocates
// and cannot fail for want of memory. The list is in the priority order of the waiting tasks.
#pragma once

#include <cstdint>

#include "kernel/PriorityList.h"

class Task;

struct Waiter {
    explicit Waiter(Task* task) : task(task) {}
    Task* task;
    Waiter* next = nullptr;
    Waiter* previous = nullptr;
};

uint8_t WaiterPriorityOf(const Waiter* waiter);

using WaiterList = PriorityList<Waiter, WaiterPriorityOf>;
