// The "Idle" task: runs when nothing else can, marks that it ran, and on request signals an event
// group, so that a task can wait until the system is idle.
//
// It sleeps on the host between rounds (a platform wait, so a safe point), never in the kernel:
// it never blocks, so the ready list is never empty.
#pragma once

#include <cstdint>

#include "kernel/EventGroup.h"

// Required mask 1; set by the idle task while IdleRequest is set.
extern EventGroup IdleEventGroup;
extern uint8_t IdleRequest;
// Set on every round; the event generator reads and clears it to estimate the load.
extern uint8_t IdleRan;

// The body of the Idle task.
void Idle();
