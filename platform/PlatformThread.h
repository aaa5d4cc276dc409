// Host threads with counted, synchronous suspension, and the platform sleep.
//
// A thread is never stopped by a signal. PlatformSuspendThread raises the target's suspend count
// and, on the step from 0 to 1, waits until the target is stopped: blocked inside a platform wait
// (an event, a critical section, a sleep), parked at a safe point, or ended (its entry has
// returned; it stays stopped for good). Safe points are the return of every platform wait and
// PlatformYieldPoint; a thread whose count is above 0 parks there, and a platform wait whose
// condition is met returns only once the count is 0. So a stopped thread is never inside the C
// library and holds no lock of it. A resume wakes the thread only when it is parked (its wait's
// condition or deadline has come); one still waiting for its condition sleeps on, so the kernel's
// resume of a sleeping or waiting task costs that thread no wake-up.
//
// Limits: a thread that runs a long stretch of code without reaching a safe point delays whoever
// suspends it until it does, and so does a thread blocked in a system call that is not a platform
// wait. Threads that the platform did not create are never marked ended.
#pragma once

#include <cstddef>
#include <cstdint>

class PlatformEvent;
struct PlatformThread;

using PlatformThreadEntry = void (*)(void* argument);

enum class PlatformPriority { Normal, Highest, TimeCritical };

// Creates a thread that runs entry(argument) at once, with a stack of at least stackSize bytes
// (never less than 256 KiB). Returns null when the host refuses. The handle stays valid until
// PlatformCloseThread, and the record behind it until the thread has also ended.
PlatformThread* PlatformCreateThread(std::size_t stackSize, PlatformThreadEntry entry, void* argument);
// Drops the handle. The thread itself may still be running (it keeps its own record).
void PlatformCloseThread(PlatformThread* thread);

// The calling thread's record; threads that the platform did not create get one on first use.
PlatformThread* PlatformCurrentThread();
// A small number that names the thread, never 0.
uint32_t PlatformThreadId(const PlatformThread* thread);

// Names the calling thread as the host shows it (at most 15 characters are kept).
void PlatformSetThreadName(const char* name);
// Tries to give the thread a host scheduling priority; false when the host refuses (as it does
// without privileges), in which case the thread runs at normal priority.
bool PlatformSetThreadPriority(PlatformThread* thread, PlatformPriority priority);

// Raises the suspend count; when it goes from 0 to 1, returns only once the thread is stopped.
// Returns the previous count. Never called on the calling thread itself. Takes only the gate
// lock; may be called with the kernel lock held and on an interrupt path. Its wait for the target
// is not a platform wait: the caller does not count as stopped meanwhile.
int PlatformSuspendThread(PlatformThread* thread);
// Lowers the suspend count (not below 0); at 0 the thread goes on. Returns the previous count.
// Takes only the gate lock and never waits; may be called with the kernel lock held and on an
// interrupt path.
int PlatformResumeThread(PlatformThread* thread);
// The calling thread gives way to incoming in one step of the gate: it raises its own suspend
// count, sets done, lowers incoming's count (waking it when that reaches 0) and parks until its
// own count is 0 again. So no one ever sees both threads free to run, nor the caller stopped
// with done unset. The caller must own no parkGuard section (the process aborts otherwise).
// Takes only the gate lock.
void PlatformHandOver(PlatformEvent& done, PlatformThread* incoming);
// Whether the thread is suspended and stopped: its count is above 0 and it is inside a platform
// wait or ended. For tests and diagnostics; takes the gate lock.
bool PlatformThreadHeld(const PlatformThread* thread);
// Keeps the thread on the one CPU that every thread passed here shares: the CPU the first caller
// runs on, within the process's affinity. The environment variable T7_TASKS_ANY_CPU=1 leaves
// them free. Threads that take turns, one running at a time, then hand over without waking a
// second CPU. Takes no lock.
void PlatformKeepOnTaskCpu(PlatformThread* thread);
// How many times the thread has woken inside platform waits (set, leave, deadline, resume, or a
// spurious wake of the host; a wake-up that comes after the condition was already seen counts
// too). For tests and diagnostics; takes the gate lock.
uint32_t PlatformThreadWaitWakes(const PlatformThread* thread);

// A safe point for long loops: parks here while the calling thread's suspend count is above 0.
void PlatformYieldPoint();
// Sleeps at least ms milliseconds on the monotonic clock; a platform wait.
void PlatformSleep(int ms);
// Sleeps until PlatformTickCount() first reads tick: an absolute deadline on the monotonic clock,
// so the time spent before the call does not stretch the sleep. A tick already past (by the
// signed 32-bit difference) returns at once. A platform wait.
void PlatformSleepUntilTick(uint32_t tick);
