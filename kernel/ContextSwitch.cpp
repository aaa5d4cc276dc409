#include "kernel/ContextSwitch.h"

#include "kernel/KernelFail.h"
#include "kernel/KernelLock.h"
#include "kernel/Task.h"
#include "platform/PlatformThread.h"

PlatformEvent SwitchRequestEvent;
PlatformEvent SwitchDoneEvent;

namespace {

PlatformThread* switchOutgoing = nullptr;
PlatformThread* switchIncoming = nullptr;
PlatformEvent contextSwitchNamed;

void ContextSwitchThread(void*)
{
    CreateThreadNameWindow("ContextSwitchThread");
    contextSwitchNamed.Set();
    for (;;) {
        SwitchRequestEvent.Wait();
        // Taken at once: after SwitchDoneEvent an interrupt can let another task ask for the next
        // switch and overwrite them.
        PlatformThread* outgoing = switchOutgoing;
        PlatformThread* incoming = switchIncoming;
        SwitchRequestEvent.Reset();
        PlatformSuspendThread(outgoing);
        SwitchDoneEvent.Set();
        PlatformResumeThread(incoming);
    }
}

}  // namespace

void SwitchTask(Task* outgoing, Task* incoming)
{
    if (KernelLockDepth() != 1) KernelFail("a task switch was asked for with the kernel lock held more than once");
    switchOutgoing = outgoing->thread;
    switchIncoming = incoming->thread;
    SwitchDoneEvent.Reset();
    KernelUnlock();
    SwitchRequestEvent.Set();
    SwitchDoneEvent.Wait();
}

void StartContextSwitchThread()
{
    PlatformThread* thread = PlatformCreateThread(256, ContextSwitchThread, nullptr);
    if (thread == nullptr) KernelFail("cannot create ContextSwitchThread");
    PlatformSetThreadPriority(thread, PlatformPriority::Highest);
    // Naming takes the kernel lock. An interrupt that entered meanwhile would hold the lock while
    // it waits for a switch that only this thread can finish, so nothing may enter as an
    // interrupt before the thread is past its name.
    contextSwitchNamed.Wait();
}

void SuspendTaskThread(PlatformThread* thread) { PlatformSuspendThread(thread); }

void ResumeTaskThread(PlatformThread* thread) { PlatformResumeThread(thread); }
