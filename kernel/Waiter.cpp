/*
 * Orders waiters by the priority of the task each stands for.
 */
#include "kernel/Waiter.h"

#include "kernel/Task.h"

uint8_t WaiterPriorityOf(const Waiter* waiter) { return waiter->task->priority; }
