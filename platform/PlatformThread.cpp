#include "platform/PlatformThread.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/PlatformClock.h"
#include "platform/PlatformEvent.h"
#include "platform/ThreadGate.h"

namespace {

constexpr std::size_t MinimumStack = 256 * 1024;
// Threads that the platform did not create (the main thread, a test's helpers) take a record
// from here on first use; it is never given back. A static pool, so that the first kernel entry
// of such a thread allocates nothing.
constexpr int ForeignThreadCapacity = 64;

std::mutex gateMutex;
std::atomic<uint32_t> nextThreadId{1};
std::array<PlatformThread, ForeignThreadCapacity> foreignThreads;
std::atomic<int> foreignThreadsUsed{0};
thread_local PlatformThread* currentThread = nullptr;
// Records of ended threads, for the next PlatformCreateThread (gate lock).
PlatformThread* freeRecords = nullptr;

// Gate lock not held.
void DropReference(PlatformThread* thread, bool ending)
{
    ThreadGate::Lock lock;
    // An ended thread stays stopped: it runs no more of the caller's code, and a suspender
    // waiting for it (or coming later, while the handle is open) must not wait for ever.
    if (ending) ThreadGate::MarkStopped(lock, thread);
    if (--thread->references == 0) {
        thread->nextFree = freeRecords;
        freeRecords = thread;
    }
}

// A record in the state of a thread about to start. Gate lock not held.
PlatformThread* TakeRecord()
{
    PlatformThread* thread = nullptr;
    {
        std::lock_guard<std::mutex> lock(gateMutex);
        if (freeRecords != nullptr) {
            thread = freeRecords;
            freeRecords = thread->nextFree;
        }
    }
    if (thread == nullptr) return new PlatformThread;
    // The wake word keeps counting: a late wake-up meant for the ended thread is then only a
    // spurious one.
    thread->handle = pthread_t{};
    thread->suspendCount = 0;
    thread->stopped = false;
    thread->parked = false;
    thread->waitWakes = 0;
    thread->guardedSections = 0;
    thread->stopWaiter = nullptr;
    thread->nextFree = nullptr;
    return thread;
}

// Gate lock not held. Only the creator of a record that never ran gives it back this way.
void GiveBackRecord(PlatformThread* thread)
{
    std::lock_guard<std::mutex> lock(gateMutex);
    thread->nextFree = freeRecords;
    freeRecords = thread;
}

void FutexWake(std::atomic<uint32_t>* word)
{
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

// The one CPU of the task threads: -1 until the first is placed, -2 when they run anywhere.
std::atomic<int> taskCpu{-1};

int ChooseTaskCpu()
{
    const char* off = std::getenv("T7_TASKS_ANY_CPU");
    if (off != nullptr && off[0] != '\0' && off[0] != '0') return -2;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -2;
    int here = sched_getcpu();
    if (here >= 0 && here < CPU_SETSIZE && CPU_ISSET(here, &allowed)) return here;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) return cpu;
    return -2;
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

Lock::Lock() : lock_(gateMutex) {}

Lock::~Lock()
{
    if (lock_.owns_lock()) Unlock();
}

void Lock::Unlock()
{
    lock_.unlock();
    Flush();
}

void Lock::Relock() { lock_.lock(); }

void Lock::Wake(PlatformThread* thread)
{
    thread->wakeWord.fetch_add(1, std::memory_order_relaxed);
    for (int i = 0; i < pendingCount_; ++i)
        if (pending_[i] == thread) return;
    // More wakes than room: this one is made at once, under the gate, which costs time only.
    if (pendingCount_ == Capacity)
        FutexWake(&thread->wakeWord);
    else
        pending_[pendingCount_++] = thread;
}

void Lock::Flush()
{
    for (int i = 0; i < pendingCount_; ++i) FutexWake(&pending_[i]->wakeWord);
    pendingCount_ = 0;
}

void Sleep(Lock& lock, PlatformThread* self, const Clock::time_point* deadline)
{
    uint32_t seen = self->wakeWord.load(std::memory_order_relaxed);
    lock.Unlock();
    timespec until{};
    if (deadline != nullptr) {
        auto sinceStart = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline->time_since_epoch()).count();
        until.tv_sec = static_cast<time_t>(sinceStart / 1000000000);
        until.tv_nsec = static_cast<long>(sinceStart % 1000000000);
    }
    // An absolute time on CLOCK_MONOTONIC, the steady clock's own. Any return (a wake, a word
    // already bumped, the deadline, a signal) goes back to the caller's loop, which decides.
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&self->wakeWord), FUTEX_WAIT_BITSET_PRIVATE, seen,
            deadline != nullptr ? &until : nullptr, nullptr, FUTEX_BITSET_MATCH_ANY);
    lock.Relock();
}

int ResumeLocked(Lock& lock, PlatformThread* thread)
{
    int previous = thread->suspendCount;
    // A waiter whose condition does not hold yet is woken by whatever makes it hold.
    if (previous > 0 && --thread->suspendCount == 0 && thread->parked) lock.Wake(thread);
    return previous;
}

void MarkStopped(Lock& lock, PlatformThread* self)
{
    self->stopped = true;
    if (self->stopWaiter != nullptr) lock.Wake(self->stopWaiter);
}

// A waiter whose condition has come true. A suspended one would only block again, which on the
// one task CPU costs the running thread a switch there and back: it is marked parked instead, so
// that the resume that lets it go on wakes it.
void WakeWaiter(Lock& lock, PlatformThread* thread)
{
    if (thread->suspendCount > 0)
        thread->parked = true;
    else
        lock.Wake(thread);
}

void ReleaseAll(Lock& lock, PlatformWaitNode*& waiters)
{
    for (PlatformWaitNode* node = waiters; node != nullptr; node = node->next) {
        node->satisfied = true;
        WakeWaiter(lock, node->thread);
    }
    waiters = nullptr;
}

void NotifyAll(Lock& lock, PlatformWaitNode* waiters)
{
    for (PlatformWaitNode* node = waiters; node != nullptr; node = node->next) WakeWaiter(lock, node->thread);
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
    PlatformThread* thread = TakeRecord();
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
        GiveBackRecord(thread);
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
    PlatformThread* self = PlatformCurrentThread();
    ThreadGate::Lock lock;
    int previous = thread->suspendCount++;
    if (previous == 0) {
        // Only the step from 0 waits, and the count stays above 0 meanwhile: one waiter at most.
        thread->stopWaiter = self;
        while (!thread->stopped) ThreadGate::Sleep(lock, self, nullptr);
        thread->stopWaiter = nullptr;
        if (thread->guardedSections > 0) ThreadGate::Fail("a thread was stopped holding the kernel lock");
    }
    return previous;
}

int PlatformResumeThread(PlatformThread* thread)
{
    ThreadGate::Lock lock;
    return ThreadGate::ResumeLocked(lock, thread);
}

void PlatformHandOver(PlatformEvent& done, PlatformThread* incoming)
{
    PlatformThread* self = PlatformCurrentThread();
    ThreadGate::Lock lock;
    if (self->guardedSections > 0) ThreadGate::Fail("a thread handed over holding the kernel lock");
    // All in one step: no one sees the caller running with its count raised and not yet parked,
    // or the incoming thread released while the caller still runs outside a wait.
    ++self->suspendCount;
    done.SetLocked(lock);
    ThreadGate::ResumeLocked(lock, incoming);
    ThreadGate::Wait(lock, self, [] { return true; });
}

bool PlatformThreadHeld(const PlatformThread* thread)
{
    std::lock_guard<std::mutex> lock(gateMutex);
    return thread->suspendCount > 0 && thread->stopped;
}

void PlatformKeepOnTaskCpu(PlatformThread* thread)
{
    int cpu = taskCpu.load();
    if (cpu == -1) {
        int chosen = ChooseTaskCpu();
        taskCpu.compare_exchange_strong(cpu, chosen);
        cpu = taskCpu.load();
    }
    if (cpu < 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    pthread_setaffinity_np(thread->handle, sizeof one, &one);
}

uint32_t PlatformThreadWaitWakes(const PlatformThread* thread)
{
    std::lock_guard<std::mutex> lock(gateMutex);
    return thread->waitWakes;
}

void PlatformYieldPoint()
{
    PlatformThread* self = PlatformCurrentThread();
    ThreadGate::Lock lock;
    if (self->suspendCount == 0) return;
    if (self->guardedSections > 0) ThreadGate::Fail("a thread parked holding the kernel lock");
    ThreadGate::Wait(lock, self, [] { return true; });
}

void PlatformSleep(int ms)
{
    PlatformThread* self = PlatformCurrentThread();
    auto deadline = ThreadGate::Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    ThreadGate::Lock lock;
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
    ThreadGate::Lock lock;
    ThreadGate::WaitUntil(lock, self, deadline, [] { return false; });
}
