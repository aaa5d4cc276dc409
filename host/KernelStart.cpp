#include "host/KernelStart.h"

#include "kernel/ContextSwitch.h"
#include "kernel/KernelLock.h"
#include "kernel/Scheduler.h"

void StartKernel(TaskEntry initialization)
{
    KernelRunning = 1;
    Task* first = new Task(250, initialization, nullptr, 10240, "Initialization");
    StartFirstTask(first);
    StartContextSwitchThread();
}
