// The scheduler: which task is current, the ready, waiting and delayed lists, and the entry of
// host threads into the kernel as interrupts.
//
// Higher priority numbers run first. A task of higher priority that becomes ready pre-empts at
// once; tasks of equal priority rotate only when a kernel tick ran inside an interrupt. Host
// threads that are not tasks (window, tick, serial) bracket every entry with InterruptEnter and
// InterruptLeave: the current task's thread is stopped meanwhile, and any switch the interrupt
// causes happens when it leaves. Limit: a task stops only at a safe point (a kernel or platform
// wait, the entry of the kernel lock, PlatformYieldPoint), so a loop that never enters the kernel
// delays interrupts until it does.
//
// Every operation that may switch tasks leaves exactly one level of the kernel lock on the way:
// those marked "lock held once" must be called with the lock held exactly once, those marked
// "lock not held" take it themselves. Once the first task is current, the calls that belong to
// tasks (blocking, delaying, waking, mutexes, event groups) stop the process with KernelFail when
// another thread makes them: an interrupt or a plain host thread that went on as if it had waited
// or owned something would corrupt what it guards without a trace. Before that the start-up
// thread runs alone, and the blocking primitives let it pass through.
#pragma once

#include <cstdint>

#include "kernel/TaskList.h"

class Task;

extern Task* CurrentTask;
extern TaskList ReadyList;
extern TaskList WaitingList;
extern TaskList DelayedList;
extern int16_t InterruptNesting;
extern uint8_t TimeSliceFlag;

// The largest count the 16-bit tick fields hold (a task's delay, a mailbox's time-out): 32767
// ticks of 100 ms, about 55 minutes.
constexpr int MaxKernelTicks = 32767;

// ms as whole kernel ticks, truncated and clamped to 0 .. MaxKernelTicks (a negative ms gives 0).
// Any context.
int16_t KernelTicksFromMs(int ms);

// Whether the start-up has made the first task current; until then only the start-up thread runs
// kernel code. Any context.
bool TasksScheduled();

// The check of every call that only tasks may make: once tasks are scheduled, stops the process
// with a message that names operation unless the caller is the current task's thread. Returns
// false before that (the caller then passes through), true otherwise. Lock held; never switches.
bool RequireTaskCaller(const char* operation);

// Makes the first task current and lets its thread run. Used once by the start-up; lock not
// held.
void StartFirstTask(Task* task);

// A new task becomes ready; pre-empts the caller at once when its priority is higher. Lock not
// held; may switch tasks; not on an interrupt path.
void MakeTaskReady(Task* task);

// The current task waits; returns without the lock when it runs again. Lock held once; switches
// tasks; current task only (fails otherwise).
void BlockCurrentTask(int waitReason);

// A waiting task becomes ready and runs at once when its priority is higher than the caller's;
// returns without the lock. Lock held once; may switch tasks; current task only (fails on an
// interrupt path or another host thread).
void WakeTask(Task* task);

// A waiting task leaves the waiting list and joins the ready list; no switch yet. Lock held;
// never switches tasks; safe on an interrupt path.
void ReadyWaitingTask(Task* task);

// Switches to the first ready task when its priority is higher and no interrupt is inside;
// returns without the lock. Lock held once; may switch tasks; safe on an interrupt path (it never
// switches there). Once tasks are scheduled, a host thread that is neither the current task nor
// inside an interrupt fails here: it cannot give way, and tasks it readied would wait behind a
// lower one.
void Reschedule();

// Ends the current task and lets the first ready task run; returns with the kernel lock held,
// which the ended thread leaves as its last act. Lock not held.
void ExitTask();

// Puts the current task to sleep for ms / 100 kernel ticks, at most MaxKernelTicks; 0 ticks (or a
// negative ms) returns at once. Lock not held; may switch tasks; current task only (fails
// otherwise).
void DelayTask(int ms);

// Counts down the delayed tasks and marks the time slice. Lock held; never switches; interrupt
// path only (inside KernelTick).
void DelayTick();

// The 100 ms kernel tick: mailbox time-outs, then task delays. Interrupt path only (between
// InterruptEnter and InterruptLeave); never switches tasks.
void KernelTick();

// Brackets the entry of a host thread that is not a task. InterruptEnter takes the kernel lock
// and holds it until InterruptLeave, stops the current task's thread and may nest on the same
// thread. InterruptLeave makes the switch the interrupt caused, if any, at the outer leave, and
// lets the current task's thread go on only after it has left the lock.
void InterruptEnter();
void InterruptLeave();
