#include "kernel/Task.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "kernel/KernelLock.h"
#include "kernel/ContextSwitch.h"
#include "kernel/Scheduler.h"
#include "platform/PlatformThread.h"

namespace {

// The body of every task thread.
void TaskThreadStart(void* raw)
{
    ThreadStartRecord* start = static_cast<ThreadStartRecord*>(raw);
    start->started.Set();
    start->go.Wait();
    CreateThreadNameWindow(start->name);
    start->entry();
    start->exitRoutine();
    // The exit routine left the kernel lock held for us, so that the next task cannot run kernel
    // code before this thread is done with it.
    KernelUnlock();
}

PlatformThread* CreateTaskThread(ThreadStartRecord* start, int stackSize)
{
    PlatformThread* thread =
        PlatformCreateThread(static_cast<std::size_t>(stackSize > 0 ? stackSize : 0), TaskThreadStart, start);
    if (thread == nullptr) {
        std::fprintf(stderr, "t7 kernel: cannot create the thread of task \"%s\"\n", start->name);
        std::fflush(stderr);
        std::abort();
    }
    // Only one task thread runs at a time, so they share one CPU.
    PlatformKeepOnTaskCpu(thread);
    return thread;
}

}  // namespace

Task::Task(int priority, TaskEntry entry, const void* stackBase, int stackSize, const char* name)
    : priority(static_cast<uint8_t>(priority)), name(name), stackSize(stackSize)
{
    ThreadStartRecord* start = new ThreadStartRecord;
    if (start == nullptr) {
        std::fprintf(stderr, "t7 kernel: no memory for the start record of task \"%s\"\n", name);
        std::abort();
    }
    start->entry = entry;
    start->exitRoutine = ExitTask;
    start->argument = 0;
    start->name = name;

    int hostStack = stackSize;
    if (reinterpret_cast<uintptr_t>(stackBase) % 4 != 0) hostStack -= 4;
    thread = CreateTaskThread(start, hostStack);
    start->started.Wait();
    // Every task thread, the idle task's too, stays at the host's normal priority: suspending a
    // thread waits for its next safe point, and an idle-class thread on a busy host may not get
    // there for a long time, which would stall interrupts.
    PlatformSetThreadPriority(thread, PlatformPriority::Normal);
    SuspendTaskThread(thread);
    start->go.Set();
    threadId = PlatformThreadId(thread);
}

void CreateThreadNameWindow(const char* name)
{
    KernelLock();
    PlatformSetThreadName(name);
    KernelUnlock();
}
