// Thread switches between tasks, done by "ContextSwitchThread".
//
// A task that gives way stores the outgoing and incoming threads, resets SwitchDoneEvent, leaves
// the kernel lock, sets SwitchRequestEvent and waits for SwitchDoneEvent. The context-switch
// thread takes the two threads as soon as its wait returns, suspends the outgoing one (which
// returns only once it is stopped in its wait), sets SwitchDoneEvent and resumes the incoming one.
// The outgoing wait returns when that task is resumed again, later. Interrupts wait for
// SwitchDoneEvent, so none enters while a switch is half done.
#pragma once

#include "platform/PlatformEvent.h"

class Task;
struct PlatformThread;

extern PlatformEvent SwitchRequestEvent;
extern PlatformEvent SwitchDoneEvent;

// Switches from outgoing (the caller's own task) to incoming, which is already current. Lock held
// exactly once; returns without it when outgoing runs again. Not on an interrupt path.
void SwitchTask(Task* outgoing, Task* incoming);

// Starts "ContextSwitchThread" at the host's highest priority and returns once it is ready to
// switch. Used once by the start-up, before any interrupt source exists.
void StartContextSwitchThread();

// Host-thread plumbing of the scheduler: counted and synchronous.
void SuspendTaskThread(PlatformThread* thread);
void ResumeTaskThread(PlatformThread* thread);
