// Starts the kernel: the first task and the context-switch thread.
#pragma once

#include "kernel/Task.h"

// Sets KernelRunning, makes the "Initialization" task (priority 250) with the given body current,
// and starts "ContextSwitchThread". Called once, on the main thread, before any other kernel use.
void StartKernel(TaskEntry initialization);
