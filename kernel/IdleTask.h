// The "Idle" task: runs when nothing else can, marks that it ran, and on request signals an event
// group, so that a task can wait until the system is idle.
//
// Its host thread costs nothing while the system idles: the scheduler calls IdleTaskBecameCurrent
// whenever it hands the processor to a task, and when that is the Idle task (priority 0, which
// no other task of the firmware has) the round's mark is made right there, under the kernel lock.
// The thread itself waits in a platform wait (a safe point) and is woken only when IdleRequest
// asks for the event group, which only a task may set. It never blocks in the kernel, so the
// ready list is never empty.
#pragma once

#include <cstdint>

#include "kernel/EventGroup.h"

class Task;

// Required mask 1; set by the idle task while IdleRequest is set.
extern EventGroup IdleEventGroup;
extern uint8_t IdleRequest;
// Set each time the Idle task becomes current; the event generator reads and clears it to
// estimate the load.
extern uint8_t IdleRan;

// When set, called each time the Idle task becomes current. Since the scheduler hands over to
// the first ready task, nothing but Idle can run at that moment: a host that steps the firmware
// in virtual time learns from it that the tasks have gone quiet. Kernel lock held; must neither
// wait nor enter the kernel.
extern void (*IdleQuietHook)();

// The scheduler's call each time task has just become current, before its thread runs. Kernel
// lock held; never waits or switches; any context.
void IdleTaskBecameCurrent(const Task* task);

// The body of the Idle task.
void Idle();
