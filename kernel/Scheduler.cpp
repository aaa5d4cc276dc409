#include "kernel/Scheduler.h"

#include <cstdio>

#include "kernel/ContextSwitch.h"
#include "kernel/IdleTask.h"
#include "kernel/KernelFail.h"
#include "kernel/KernelLock.h"
#include "kernel/MailboxRegistry.h"
#include "kernel/Task.h"
#include "platform/PlatformThread.h"

Task* CurrentTask = nullptr;
TaskList ReadyList;
TaskList WaitingList;
TaskList DelayedList;
int16_t InterruptNesting = 0;
uint8_t TimeSliceFlag = 0;

namespace {

void MakeReady(Task* task)
{
    task->state = TaskReady;
    ReadyList.Insert(task);
}

// The current task gives way to the first ready task: it has already been put where it belongs.
void SwitchToFirstReady(Task* outgoing)
{
    Task* incoming = ReadyList.PopFirst();
    if (incoming == nullptr) KernelFail("no task is ready to run");
    incoming->state = TaskRunning;
    CurrentTask = incoming;
    IdleTaskBecameCurrent(incoming);
    SwitchTask(outgoing, incoming);
}

// The current task is pre-empted by task, which is in no list.
void PreemptBy(Task* task)
{
    Task* outgoing = CurrentTask;
    MakeReady(outgoing);
    task->state = TaskRunning;
    CurrentTask = task;
    SwitchTask(outgoing, task);
}

bool CallerIsCurrentTask() { return CurrentTask != nullptr && CurrentTask->thread == PlatformCurrentThread(); }

// Lock held, so when an interrupt is inside, the caller is that interrupt.
[[noreturn]] void FailNotATask(const char* operation)
{
    char message[200];
    std::snprintf(message, sizeof message, "%s was called %s; only the current task may call it", operation,
                  InterruptNesting > 0 ? "inside an interrupt" : "from a host thread that is not a task");
    KernelFail(message);
}

void RequireCurrentTaskThread(const char* operation)
{
    if (!CallerIsCurrentTask()) FailNotATask(operation);
}

}  // namespace

int16_t KernelTicksFromMs(int ms)
{
    int ticks = ms / 100;
    if (ticks < 0) return 0;
    return static_cast<int16_t>(ticks < MaxKernelTicks ? ticks : MaxKernelTicks);
}

bool TasksScheduled() { return KernelRunning != 0 && CurrentTask != nullptr; }

bool RequireTaskCaller(const char* operation)
{
    if (!TasksScheduled()) return false;
    RequireCurrentTaskThread(operation);
    return true;
}

void StartFirstTask(Task* task)
{
    KernelLock();
    task->state = TaskRunning;
    CurrentTask = task;
    ResumeTaskThread(task->thread);
    SwitchDoneEvent.Set();
    KernelUnlock();
}

void MakeTaskReady(Task* task)
{
    KernelLock();
    if (CurrentTask != nullptr && task->priority > CurrentTask->priority) {
        RequireCurrentTaskThread("MakeTaskReady");
        PreemptBy(task);
        return;
    }
    MakeReady(task);
    KernelUnlock();
}

void BlockCurrentTask(int waitReason)
{
    RequireCurrentTaskThread("BlockCurrentTask");
    Task* outgoing = CurrentTask;
    outgoing->waitReason = static_cast<WaitReason>(waitReason);
    outgoing->state = TaskWaiting;
    WaitingList.Insert(outgoing);
    SwitchToFirstReady(outgoing);
}

void WakeTask(Task* task)
{
    RequireCurrentTaskThread("WakeTask");
    WaitingList.Unlink(task);
    if (task->priority > CurrentTask->priority) {
        PreemptBy(task);
        return;
    }
    MakeReady(task);
    KernelUnlock();
}

void ReadyWaitingTask(Task* task)
{
    WaitingList.Unlink(task);
    MakeReady(task);
}

void Reschedule()
{
    if (InterruptNesting == 0 && TasksScheduled())
        RequireCurrentTaskThread("Reschedule (by a send or an event-group set)");
    Task* first = ReadyList.First();
    if (InterruptNesting == 0 && CurrentTask != nullptr && first != nullptr &&
        first->priority > CurrentTask->priority) {
        Task* outgoing = CurrentTask;
        MakeReady(outgoing);
        SwitchToFirstReady(outgoing);
        return;
    }
    KernelUnlock();
}

void ExitTask()
{
    KernelLock();
    RequireCurrentTaskThread("ExitTask");
    Task* ended = CurrentTask;
    ended->state = TaskEnded;
    Task* incoming = ReadyList.PopFirst();
    if (incoming == nullptr) KernelFail("no task is ready to run");
    incoming->state = TaskRunning;
    CurrentTask = incoming;
    IdleTaskBecameCurrent(incoming);
    ResumeTaskThread(incoming->thread);
    // The handle goes; the platform keeps the thread's record until the thread has ended, because
    // this thread still leaves the kernel lock after the next task was resumed.
    PlatformCloseThread(ended->thread);
    ended->thread = nullptr;
}

void DelayTask(int ms)
{
    KernelLock();
    int16_t ticks = KernelTicksFromMs(ms);
    if (ticks == 0) {
        KernelUnlock();
        return;
    }
    RequireCurrentTaskThread("DelayTask");
    Task* outgoing = CurrentTask;
    outgoing->delayTicks = ticks;
    outgoing->state = TaskDelayed;
    DelayedList.Insert(outgoing);
    SwitchToFirstReady(outgoing);
}

void DelayTick()
{
    Task* task = DelayedList.First();
    while (task != nullptr) {
        Task* following = task->next;
        if (--task->delayTicks == 0) {
            DelayedList.Unlink(task);
            MakeReady(task);
        }
        task = following;
    }
    TimeSliceFlag = 1;
}

void KernelTick()
{
    KernelLock();
    MailboxRegistry::TickTimeouts();
    DelayTick();
    KernelUnlock();
}

void InterruptEnter()
{
    KernelLock();
    // No thread switch may be half done while the interrupt looks at the current task.
    SwitchDoneEvent.Wait();
    SuspendTaskThread(CurrentTask->thread);
    ++InterruptNesting;
    TimeSliceFlag = 0;
}

void InterruptLeave()
{
    if (--InterruptNesting == 0) {
        Task* first = ReadyList.First();
        Task* current = CurrentTask;
        if (first != nullptr && (first->priority > current->priority ||
                                 (TimeSliceFlag != 0 && first->priority == current->priority))) {
            MakeReady(current);
            ReadyList.Unlink(first);
            first->state = TaskRunning;
            CurrentTask = first;
        }
    }
    // The task's thread goes on only once the lock is free: resumed before, it could run at once
    // on this CPU, only to wait for the lock this thread still holds, two thread switches more.
    // Suspensions are counted, so an interrupt that comes in between stops it once more.
    PlatformThread* resumed = CurrentTask->thread;
    KernelUnlock();
    ResumeTaskThread(resumed);
}
