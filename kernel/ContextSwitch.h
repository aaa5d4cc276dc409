// Thread switches between tasks: the outgoing task's own thread hands over.
//
// A task that gives way resets SwitchDoneEvent, leaves the kernel lock and, in one step of the
// platform's gate, marks its thread suspended, sets SwitchDoneEvent, resumes the incoming thread
// and parks. Nothing wakes it until it is current again and resumed. Interrupts wait for
// SwitchDoneEvent, so none enters while a switch is half done: between the leave of the lock and
// the hand-over, CurrentTask already names the incoming task while its thread is still parked.
#pragma once

#include "platform/PlatformEvent.h"

class Task;
struct PlatformThread;

extern PlatformEvent SwitchDoneEvent;

// Switches from outgoing (the caller's own task) to incoming, which is already current. Lock held
// exactly once; returns without it when outgoing runs again. Not on an interrupt path.
void SwitchTask(Task* outgoing, Task* incoming);

// Host-thread plumbing of the scheduler: counted and synchronous.
void SuspendTaskThread(PlatformThread* thread);
void ResumeTaskThread(PlatformThread* thread);
