// Kernel tasks and their host threads.
//
// Every task runs on a host thread of its own, but only the current task's thread is ever
// resumed. A new task's thread starts at once, tells its maker it has started, and is suspended
// while it waits for its go event, so it first runs when the scheduler makes it current. A task
// is made on the heap and never freed. Thread stacks are at least 256 KiB, whatever size the task
// asks for; the size asked for is only kept.
#pragma once

#include <cstdint>

#include "platform/PlatformEvent.h"
#include "runtime/CountedBlock.h"

struct PlatformThread;

enum TaskState : int32_t {
    TaskCreated = 0,
    TaskReady = 1,
    TaskRunning = 2,
    TaskWaiting = 3,
    TaskDelayed = 4,
    TaskEnded = 5,
};

// Why a task waits; kept for inspection only.
enum WaitReason : int32_t {
    WaitNone = 0,
    WaitMailbox = 1,
    WaitMutex = 2,
    WaitEventGroup = 3,
};

using TaskEntry = void (*)();

// Handed to a new task thread; made once per task and kept.
struct ThreadStartRecord : ArenaObject {
    TaskEntry entry;
    void (*exitRoutine)();
    int argument;
    PlatformEvent go;
    PlatformEvent started;
    const char* name;
};

class Task : public ArenaObject {
public:
    // Makes a task in state TaskCreated with its thread created and suspended. Call without the
    // kernel lock (it waits for the new thread); never switches tasks; not on an interrupt path.
    // Aborts the process with a message when the host cannot create the thread: the system cannot
    // run without its task threads.
    Task(int priority, TaskEntry entry, const void* stackBase, int stackSize, const char* name);
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    uint32_t threadId = 0;
    PlatformThread* thread = nullptr;
    TaskState state = TaskCreated;
    WaitReason waitReason = WaitNone;
    uint8_t priority;
    int16_t delayTicks = 0;
    Task* next = nullptr;
    Task* previous = nullptr;
    const char* name;
    int stackSize;
};

// Gives the calling thread the name the host shows for it (it stands in for the hidden window
// titled with the thread's name). Takes the kernel lock itself; never switches tasks.
void CreateThreadNameWindow(const char* name);
