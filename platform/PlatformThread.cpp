#include "platform/PlatformThread.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "platform/PlatformClock.h"
#include "platform/ThreadGate.h"

namespace {

constexpr std::size_t MinimumStack = 256 * 1024;
// Threads that the platform did not create (the main thread, a test's helpers) take a record
// from here on first use; it is never given back. A static pool, so that the first kernel entry
// of such a thread allocates nothing.
constexpr int ForeignThreadCapacity = 64;

std::mutex gateMutex;
std::condition_variable stoppedCondition;
std::atomic<uint32_t> nextThreadId{1};
std::array<PlatformThread, ForeignThreadCapacity> foreignThreads;
std::atomic<int> foreignThreadsUsed{0};
thread_local PlatformThread* currentThread = nullptr;

// Gate lock not held.
void DropReference(PlatformThread* thread, bool ending)
{
    bool last;
    {
        std::lock_guard<std::mutex> lock(gateMutex);
        // An ended thread stays stopped: it runs no more of the caller's code, and a suspender
        // waiting for it (or coming later, while the handle is open) must not wait for ever.
        if (ending) ThreadGate::MarkStopped(thread);
        last = --thread->references == 0;
    }
    if (last) delete thread;
}

void* ThreadTrampoline(void* raw)
{
    PlatformThread* self = static_cast<PlatformThread*>(raw);
    currentThread = self;
    self->entry(self->argument);
    DropReference(self, true);
    return nullptr;
}

}  // namespace

namespace ThreadGate {

std::mutex& Mutex() { return gateMutex; }
std::condition_variable& Stopped() { return stoppedCondition; }

void MarkStopped(PlatformThread* self)
{
    self->stopped = true;
    if (self->suspendCount > 0) stoppedCondition.notify_all();
}

void ReleaseAll(PlatformWaitNode*& waiters)
{
    for (PlatformWaitNode* node = waiters; node != nullptr; node = node->next) {
        node->satisfied = true;
        node->thread->wake.notify_one();
    }
    waiters = nullptr;
}

void NotifyAll(PlatformWaitNode* waiters)
{
    for (PlatformWaitNode* node = waiters; node != nullptr; node = node->next) node->thread->wake.notify_one();
}

void Unlink(PlatformWaitNode*& waiters, PlatformWaitNode* node)
{
    for (PlatformWaitNode** link = &waiters; *link != nullptr; link = &(*link)->next) {
        if (*link == node) {
            *link = node->next;
            return;
        }
    }
}

void Fail(const char* message)
{
    std::fprintf(stderr, "t7 platform: %s\n", message);
    std::fflush(stderr);
    std::abort();
}

}  // namespace ThreadGate

PlatformThread* PlatformCreateThread(std::size_t stackSize, PlatformThreadEntry entry, void* argument)
{
    PlatformThread* thread = new PlatformThread;
    thread->id = nextThreadId++;
    thread->references = 2;
    thread->entry = entry;
    thread->argument = argument;

    long page = sysconf(_SC_PAGESIZE);
    std::size_t stack = std::max(stackSize, MinimumStack);
    stack = (stack + page - 1) / page * page;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attributes, stack);
    pthread_t handle;
    int failed = pthread_create(&handle, &attributes, ThreadTrampoline, thread);
    pthread_attr_destroy(&attributes);
    if (failed != 0) {
        delete thread;
        return nullptr;
    }
    thread->handle = handle;
    return thread;
}

void PlatformCloseThread(PlatformThread* thread)
{
    if (thread != nullptr) DropReference(thread, false);
}

PlatformThread* PlatformCurrentThread()
{
    if (currentThread == nullptr) {
        int slot = foreignThreadsUsed++;
        if (slot >= ForeignThreadCapacity) ThreadGate::Fail("too many threads not made by the platform");
        PlatformThread* record = &foreignThreads[slot];
        record->id = nextThreadId++;
        record->references = 1;
        record->handle = pthread_self();
        currentThread = record;
    }
    return currentThread;
}

uint32_t PlatformThreadId(const PlatformThread* thread) { return thread->id; }

void PlatformSetThreadName(const char* name)
{
    char shortName[16];
    std::snprintf(shortName, sizeof shortName, "%s", name);
    pthread_setname_np(pthread_self(), shortName);
}

bool PlatformSetThreadPriority(PlatformThread* thread, PlatformPriority priority)
{
    if (priority == PlatformPriority::Normal) return true;
    sched_param parameters{};
    parameters.sched_priority = priority == PlatformPriority::TimeCritical ? 3 : 2;
    return pthread_setschedparam(thread->handle, SCHED_RR, &parameters) == 0;
}

int PlatformSuspendThread(PlatformThread* thread)
{
    std::unique_lock<std::mutex> lock(gateMutex);
    int previous = thread->suspendCount++;
    if (previous == 0) {
        stoppedCondition.wait(lock, [thread] { return thread->stopped; });
        if (thread->guardedSections > 0) ThreadGate::Fail("a thread was stopped holding the kernel lock");
    }
    return previous;
}

int PlatformResumeThread(PlatformThread* thread)
{
    std::lock_guard<std::mutex> lock(gateMutex);
    int previous = thread->suspendCount;
    // A waiter whose condition does not hold yet is woken by whatever makes it hold.
    if (previous > 0 && --thread->suspendCount == 0 && thread->parked) thread->wake.notify_one();
    return previous;
}

uint32_t PlatformThreadWaitWakes(const PlatformThread* thread)
{
    std::lock_guard<std::mutex> lock(gateMutex);
    return thread->waitWakes;
}

void PlatformYieldPoint()
{
    PlatformThread* self = PlatformCurrentThread();
    std::unique_lock<std::mutex> lock(gateMutex);
    if (self->suspendCount == 0) return;
    if (self->guardedSections > 0) ThreadGate::Fail("a thread parked holding the kernel lock");
    ThreadGate::Wait(lock, self, [] { return true; });
}

void PlatformSleep(int ms)
{
    PlatformThread* self = PlatformCurrentThread();
    auto deadline = ThreadGate::Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    std::unique_lock<std::mutex> lock(gateMutex);
    ThreadGate::WaitUntil(lock, self, deadline, [] { return false; });
}

void PlatformSleepUntilTick(uint32_t tick)
{
    PlatformThread* self = PlatformCurrentThread();
    // The millisecond clock is CLOCK_MONOTONIC cut to whole milliseconds, and so is the gate's
    // steady clock; the deadline is the start of the millisecond that reads tick.
    auto now = ThreadGate::Clock::now();
    auto sinceStart = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    int32_t ahead = static_cast<int32_t>(tick - static_cast<uint32_t>(sinceStart.count()));
    auto deadline = ThreadGate::Clock::time_point(sinceStart + std::chrono::milliseconds(std::max(ahead, 0)));
    std::unique_lock<std::mutex> lock(gateMutex);
    ThreadGate::WaitUntil(lock, self, deadline, [] { return false; });
}
