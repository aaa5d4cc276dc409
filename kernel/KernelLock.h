// The kernel lock: one recursive lock over all kernel state, the heap and the reference counts.
//
// It is inert until the start-up sets KernelRunning; before that only one thread runs. Taking
// it is a safe point: a task thread that has been asked to stop parks before it enters, so no
// thread is ever stopped while it holds the lock.
#pragma once

#include <cstdint>

// Set once by the start-up before any other thread of the kernel exists.
extern uint8_t KernelRunning;

// Takes one level of the kernel lock. Never switches tasks; safe on an interrupt path.
void KernelLock();
// Leaves one level of the kernel lock. Never switches tasks; safe on an interrupt path.
void KernelUnlock();
// The nesting count of the lock when the calling thread owns it, else 0.
int KernelLockDepth();
