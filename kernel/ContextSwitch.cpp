/*
 * Performs a task switch on host threads: it checks the lock depth and the calling thread, leaves
 * the kernel lock, then hands over to the incoming thread.
 */
#include "kernel/ContextSwitch.h"

#include "kernel/KernelFail.h"
#include "kernel/KernelLock.h"
#include "kernel/Task.h"
#include "platform/PlatformThread.h"

PlatformEvent SwitchDoneEvent;

void SwitchTask(Task* outgoing, Task* incoming)
{
    if (KernelLockDepth() != 1) KernelFail("a task switch was asked for with the kernel lock held more than once");
    if (outgoing->thread != PlatformCurrentThread()) KernelFail("a task switch was asked for by another thread");
    // Reset before the lock is left, so that interrupts wait until the hand-over sets it again.
    SwitchDoneEvent.Reset();
    KernelUnlock();
    PlatformHandOver(SwitchDoneEvent, incoming->thread);
}

void SuspendTaskThread(PlatformThread* thread) { PlatformSuspendThread(thread); }

void ResumeTaskThread(PlatformThread* thread) { PlatformResumeThread(thread); }
