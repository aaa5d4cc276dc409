// Starts the kernel: the file names, the emulated display, the first task and the host tick
// thread, or, for a headless run in virtual time, everything but the
// tick thread.
#pragma once

#include <string_view>

#include "kernel/Task.h"

// Who runs the tick grid: the host tick thread on the real clock, or the caller, which then steps
// a TickGrid of its own (host/TickThread.h) with the firmware's tick targets.
enum class TickSource { HostThread, Caller };

// Sets KernelRunning, derives the file names from the command line, opens and locks the settings
// file, makes the display's picture (so that it exists before any task runs, window or not), hands
// graphics the display's sinks (frames, display memory, contrast, backlight level and switch,
// hooks), makes the "Initialization" task (priority 250) with the given body current, and starts
// the host tick thread unless the caller runs the ticks. False, with a message on standard error
// and nothing started, when another emulator holds the settings file's lock: this one must not
// read or save it. Called once, on the main thread, before any other kernel use.
bool StartKernel(std::string_view commandLine, TaskEntry initialization, TickSource ticks = TickSource::HostThread);
